-- Calculation and report queries over w_CalcData (net grams per person).
-- A row whose food is gone from the master is still listed, with its weight,
-- nutrients and units 0 (its values cannot be known; the reports log it) and
-- syou_cd NULL; no other column a report reads comes out NULL. The sums at
-- the end add nutrients only, to which such a row adds nothing.

-- One row per w_CalcData row; the day, meal and dish keys let the reports
-- total per day, meal and dish from the same rows.
-- query: w_CalcData_Nutrition
SELECT w.KDay, IFNULL(w.Meal, 0) AS Meal, w.RCode, z.syou_cd, w.Syoumi,
    {{NUTRIENTS:IFNULL(w.Syoumi * z.{col} / 100.0, 0.0) AS {col}}}
FROM w_CalcData w
LEFT JOIN zmst z ON z.PecNo = w.PecNo;

-- Diabetes exchange units (1 unit = 80 kcal) in the column of the food's
-- group: H1..H6, F1, F2, F4 are the first nine groups of tounyou_m by jun.
-- query: P_Tounyou
SELECT w.DCode, IFNULL(w.DName, '') AS DName, w.KCode, IFNULL(w.KName, '') AS KName, w.KDay,
       IFNULL(m.Sort_No, 0) AS Sort_no, IFNULL(w.Meal, 0) AS Meal, IFNULL(w.MealName, '') AS MealName,
       w.RSort_no AS RSort_No, w.RCode, IFNULL(w.RName, '') AS RName, w.ZSort_no, w.Z_Code,
       IFNULL(z.Name, '') AS Name, w.Syoumi,
       (CASE g.k WHEN 1 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H1,
       (CASE g.k WHEN 2 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H2,
       (CASE g.k WHEN 3 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H3,
       (CASE g.k WHEN 4 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H4,
       (CASE g.k WHEN 5 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H5,
       (CASE g.k WHEN 6 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H6,
       (CASE g.k WHEN 7 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS F1,
       (CASE g.k WHEN 8 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS F2,
       (CASE g.k WHEN 9 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS F4,
       IFNULL(w.Syoumi * z.Ene / 100.0, 0.0) AS ene,
       IFNULL(w.Syoumi * z.ESa / 100.0, 0.0) AS Esa
FROM w_CalcData w
LEFT JOIN zmst z ON z.PecNo = w.PecNo
LEFT JOIN Meal m ON m.Code = w.Meal
LEFT JOIN (SELECT t.tou_cd,
                  (SELECT count(*) FROM tounyou_m t2
                   WHERE t2.jun < t.jun OR (t2.jun = t.jun AND t2.tou_cd <= t.tou_cd)) AS k
           FROM tounyou_m t) g ON g.tou_cd = z.tou_cd
ORDER BY w.DCode, w.KDay, IFNULL(m.Sort_No, 0), IFNULL(w.Meal, 0), w.RSort_no, w.RCode, w.ZSort_no, w.rowid;

-- Kidney-diet exchange units: H1..H12 are the groups of zin_m by jun; one
-- unit is 80 kcal here and 3 g of protein in P_zinzou_pro.
-- query: P_zinzou
SELECT w.DCode, IFNULL(w.DName, '') AS DName, w.KCode, IFNULL(w.KName, '') AS KName, w.KDay,
       IFNULL(m.Sort_No, 0) AS Sort_no, IFNULL(w.Meal, 0) AS Meal, IFNULL(w.MealName, '') AS MealName,
       w.RSort_no AS RSort_No, w.RCode, IFNULL(w.RName, '') AS RName, w.ZSort_no, w.Z_Code,
       IFNULL(z.Name, '') AS Name, w.Syoumi,
       (CASE g.k WHEN 1 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H1,
       (CASE g.k WHEN 2 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H2,
       (CASE g.k WHEN 3 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H3,
       (CASE g.k WHEN 4 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H4,
       (CASE g.k WHEN 5 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H5,
       (CASE g.k WHEN 6 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H6,
       (CASE g.k WHEN 7 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H7,
       (CASE g.k WHEN 8 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H8,
       (CASE g.k WHEN 9 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H9,
       (CASE g.k WHEN 10 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H10,
       (CASE g.k WHEN 11 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H11,
       (CASE g.k WHEN 12 THEN w.Syoumi * z.Ene / 8000.0 ELSE 0.0 END) AS H12,
       (CASE WHEN z.D_S = 1 THEN w.Syoumi * z.Pro / 100.0 ELSE 0.0 END) AS ap,
       (CASE WHEN z.D_S = 1 THEN 0.0 ELSE IFNULL(w.Syoumi * z.Pro / 100.0, 0.0) END) AS pp,
       IFNULL(w.Syoumi * z.Ene / 100.0, 0.0) AS ene,
       IFNULL(w.Syoumi * z.Kal / 100.0, 0.0) AS Kal,
       IFNULL(w.Syoumi * z.Pho / 100.0, 0.0) AS Pho,
       IFNULL(w.Syoumi * z.ViC / 100.0, 0.0) AS ViC,
       IFNULL(w.Syoumi * z.Fol / 100.0, 0.0) AS Fol,
       IFNULL(w.Syoumi * z.ESa / 100.0, 0.0) AS ESa
FROM w_CalcData w
LEFT JOIN zmst z ON z.PecNo = w.PecNo
LEFT JOIN Meal m ON m.Code = w.Meal
LEFT JOIN (SELECT t.zin_cd,
                  (SELECT count(*) FROM zin_m t2
                   WHERE t2.jun < t.jun OR (t2.jun = t.jun AND t2.zin_cd <= t.zin_cd)) AS k
           FROM zin_m t) g ON g.zin_cd = z.zin_cd
ORDER BY w.DCode, w.KDay, IFNULL(m.Sort_No, 0), IFNULL(w.Meal, 0), w.RSort_no, w.RCode, w.ZSort_no, w.rowid;

-- query: P_zinzou_pro
SELECT w.DCode, IFNULL(w.DName, '') AS DName, w.KCode, IFNULL(w.KName, '') AS KName, w.KDay,
       IFNULL(m.Sort_No, 0) AS Sort_no, IFNULL(w.Meal, 0) AS Meal, IFNULL(w.MealName, '') AS MealName,
       w.RSort_no AS RSort_No, w.RCode, IFNULL(w.RName, '') AS RName, w.ZSort_no, w.Z_Code,
       IFNULL(z.Name, '') AS Name, w.Syoumi,
       (CASE g.k WHEN 1 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H1,
       (CASE g.k WHEN 2 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H2,
       (CASE g.k WHEN 3 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H3,
       (CASE g.k WHEN 4 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H4,
       (CASE g.k WHEN 5 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H5,
       (CASE g.k WHEN 6 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H6,
       (CASE g.k WHEN 7 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H7,
       (CASE g.k WHEN 8 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H8,
       (CASE g.k WHEN 9 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H9,
       (CASE g.k WHEN 10 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H10,
       (CASE g.k WHEN 11 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H11,
       (CASE g.k WHEN 12 THEN w.Syoumi * z.Pro / 300.0 ELSE 0.0 END) AS H12,
       (CASE WHEN z.D_S = 1 THEN w.Syoumi * z.Pro / 100.0 ELSE 0.0 END) AS ap,
       (CASE WHEN z.D_S = 1 THEN 0.0 ELSE IFNULL(w.Syoumi * z.Pro / 100.0, 0.0) END) AS pp,
       IFNULL(w.Syoumi * z.Ene / 100.0, 0.0) AS ene,
       IFNULL(w.Syoumi * z.Kal / 100.0, 0.0) AS Kal,
       IFNULL(w.Syoumi * z.Pho / 100.0, 0.0) AS Pho,
       IFNULL(w.Syoumi * z.ViC / 100.0, 0.0) AS ViC,
       IFNULL(w.Syoumi * z.Fol / 100.0, 0.0) AS Fol,
       IFNULL(w.Syoumi * z.ESa / 100.0, 0.0) AS ESa
FROM w_CalcData w
LEFT JOIN zmst z ON z.PecNo = w.PecNo
LEFT JOIN Meal m ON m.Code = w.Meal
LEFT JOIN (SELECT t.zin_cd,
                  (SELECT count(*) FROM zin_m t2
                   WHERE t2.jun < t.jun OR (t2.jun = t.jun AND t2.zin_cd <= t.zin_cd)) AS k
           FROM zin_m t) g ON g.zin_cd = z.zin_cd
ORDER BY w.DCode, w.KDay, IFNULL(m.Sort_No, 0), IFNULL(w.Meal, 0), w.RSort_no, w.RCode, w.ZSort_no, w.rowid;

-- Menu detail listing: by day, meal, dish (sort number, then code, so two
-- dishes with one sort number stay apart) and ingredient.
-- query: P_ko_meisai
SELECT substr(w.KDay, 1, 10) AS Date,
       CAST(substr(w.KDay, 1, 4) AS INTEGER) || '年' || CAST(substr(w.KDay, 6, 2) AS INTEGER) || '月'
           || CAST(substr(w.KDay, 9, 2) AS INTEGER) || '日' AS date_Txt,
       IFNULL(w.Meal, 0) AS meal_no, IFNULL(w.MealName, '') AS meal_Name,
       w.RSort_no AS ry_sortNo, w.RCode AS ry_Code, IFNULL(w.RName, '') AS Ry_Name,
       w.ZSort_no AS Z_sortNo, w.Z_Code, IFNULL(z.Name, '') AS Z_Name, w.Syoumi AS syoumi,
    {{NUTRIENTS:IFNULL(w.Syoumi * z.{col} / 100.0, 0.0) AS {col}}}
FROM w_CalcData w
LEFT JOIN zmst z ON z.PecNo = w.PecNo
LEFT JOIN Meal m ON m.Code = w.Meal
ORDER BY substr(w.KDay, 1, 10), IFNULL(m.Sort_No, 0), IFNULL(w.Meal, 0), w.RSort_no, w.RCode, w.ZSort_no, w.rowid;

-- query: P_ry_meisai
SELECT w.ZSort_no AS Z_sortNo, w.Z_Code, IFNULL(z.Name, '') AS Z_Name, w.Syoumi AS syoumi,
    {{NUTRIENTS:IFNULL(w.Syoumi * z.{col} / 100.0, 0.0) AS {col}}}
FROM w_CalcData w
LEFT JOIN zmst z ON z.PecNo = w.PecNo
ORDER BY w.ZSort_no, w.rowid;

-- Share of energy from cereals (food group 穀類), percent; NULL when there is
-- no energy at all (the caller then leaves its figure unchanged).
-- query: EneRate
SELECT 100.0 * TOTAL(CASE WHEN b.dai_cd = 1 THEN w.Syoumi * z.Ene / 100.0 END)
             / NULLIF(TOTAL(w.Syoumi * z.Ene / 100.0), 0) AS EneRate
FROM w_CalcData w
JOIN zmst z ON z.PecNo = w.PecNo
LEFT JOIN bun_m b ON b.syou_cd = z.syou_cd;

-- Energy shares of protein, fat and carbohydrate (factors of the energy-share
-- reference intakes) and the animal-protein share, percent.
-- query: W_EasyCalc
SELECT 100.0 * TOTAL(w.Syoumi * z.Pro / 100.0)
             * (SELECT ForEnergy FROM IBNutritionPropertysBase WHERE Col = 'ProEne')
             / NULLIF(TOTAL(w.Syoumi * z.Ene / 100.0), 0) AS P,
       100.0 * TOTAL(w.Syoumi * z.Lip / 100.0)
             * (SELECT ForEnergy FROM IBNutritionPropertysBase WHERE Col = 'Lip')
             / NULLIF(TOTAL(w.Syoumi * z.Ene / 100.0), 0) AS F,
       100.0 * TOTAL(w.Syoumi * z.Car / 100.0)
             * (SELECT ForEnergy FROM IBNutritionPropertysBase WHERE Col = 'Car')
             / NULLIF(TOTAL(w.Syoumi * z.Ene / 100.0), 0) AS C,
       100.0 * TOTAL(CASE WHEN z.D_S = 1 THEN w.Syoumi * z.Pro / 100.0 END)
             / NULLIF(TOTAL(w.Syoumi * z.Pro / 100.0), 0) AS ProRate
FROM w_CalcData w
JOIN zmst z ON z.PecNo = w.PecNo;

-- query: W_CalcPFC
SELECT TOTAL(w.Syoumi * z.Ene / 100.0) AS "Eneの合計"
FROM w_CalcData w
JOIN zmst z ON z.PecNo = w.PecNo;

-- query: SMPP63
SELECT TOTAL(w.Syoumi * z.Sat / 100.0) AS Sat,
       TOTAL(w.Syoumi * z.Mon / 100.0) AS Mon,
       TOTAL(w.Syoumi * z.Pol / 100.0) AS Pol,
       TOTAL(w.Syoumi * z.Pn6 / 100.0) AS Pn6,
       TOTAL(w.Syoumi * z.Pn3 / 100.0) AS Pn3
FROM w_CalcData w
JOIN zmst z ON z.PecNo = w.PecNo;
