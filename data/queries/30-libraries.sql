-- Library read views and the ingredient loaders.
--
-- Totals are per serving: grams = quantity in the row's unit x grams per unit
-- / servings, and a nutrient = grams x the food's value per 100 g / 100. A dish
-- of 0 servings counts as 1 (as the dish editor shows it). Loaders and trees
-- use outer joins: an ingredient whose unit or food is missing still loads
-- (with unit weight 0), so that a save does not drop it.

-- query: Ry_LibTree
SELECT r.Code, r.Name, r.Ninzu, r.Mk_Date, r.Type, r.Parent, r.Rymemo,
    {{NUTRIENTS:TOTAL(s.Syoumi * IFNULL(t.jyuuryou, 0) / (CASE WHEN r.Ninzu > 0 THEN r.Ninzu ELSE 1 END) * z.{col} / 100.0) AS {col}}}
FROM Ry_Lib r
LEFT JOIN Ry_Lib_s s ON s.Ry = r.Code
LEFT JOIN tan_m t ON t.PecNo = s.PecNo AND t.tan_cd = s.Tanni
LEFT JOIN zmst z ON z.PecNo = s.PecNo
GROUP BY r.rowid
ORDER BY r.rowid;

-- query: Ko_LibTree
SELECT Code, Name, Mk_Date, Type, Parent FROM Ko_Lib ORDER BY rowid;

-- trigger: Ko_LibTree_Insert
CREATE TEMP TRIGGER Ko_LibTree_Insert INSTEAD OF INSERT ON Ko_LibTree
BEGIN
    INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent)
    VALUES (NEW.Code, NEW.Name, NEW.Mk_Date, IFNULL(NEW.Type, 3), IFNULL(NEW.Parent, 0));
END;

-- trigger: Ko_LibTree_Update
CREATE TEMP TRIGGER Ko_LibTree_Update INSTEAD OF UPDATE ON Ko_LibTree
BEGIN
    UPDATE Ko_Lib SET Code = NEW.Code, Name = NEW.Name, Mk_Date = NEW.Mk_Date,
                      Type = IFNULL(NEW.Type, 3), Parent = IFNULL(NEW.Parent, 0)
    WHERE Code = OLD.Code;
END;

-- trigger: Ko_LibTree_Delete
CREATE TEMP TRIGGER Ko_LibTree_Delete INSTEAD OF DELETE ON Ko_LibTree
BEGIN
    DELETE FROM Ko_Lib WHERE Code = OLD.Code;
END;

-- query: CallenderTree
SELECT Code, Name, Mk_Date, Type, Parent FROM Calender ORDER BY rowid;

-- query: w_Ko_Lib_RyTree
SELECT 0 AS Ko, m.Code AS Code, m.Name AS Name, NULL AS Mk_Date, 0 AS Meal, m.Sort_No AS sort_no,
       NULL AS Rymemo, 0 AS Ninzu,
    {{NUTRIENTS:0.0 AS {col}}},
    0 AS o1, 0 AS o2, m.Sort_No AS o3, 0 AS o4
FROM Meal m
UNION ALL
SELECT w.Ko, w.Code, w.Name, w.Mk_Date, w.Meal, w.sort_no, w.Rymemo, w.Ninzu,
    {{NUTRIENTS:TOTAL(s.Syoumi * IFNULL(t.jyuuryou, 0) / (CASE WHEN w.Ninzu > 0 THEN w.Ninzu ELSE 1 END) * z.{col} / 100.0) AS {col}}},
    1 AS o1, w.Ko AS o2, IFNULL((SELECT Sort_No FROM Meal WHERE Code = w.Meal), 0) AS o3, w.sort_no AS o4
FROM w_Ko_Lib_Ry w
LEFT JOIN w_Ko_Lib_Ry_s s ON s.Ko = w.Ko AND s.Meal = w.Meal AND s.Ry = w.Code
LEFT JOIN tan_m t ON t.PecNo = s.PecNo AND t.tan_cd = s.Tanni
LEFT JOIN zmst z ON z.PecNo = s.PecNo
GROUP BY w.rowid
ORDER BY o1, o2, o3, o4;

-- query: w_D_RyTree
SELECT 0 AS Diary, 0 AS Ko, m.Code AS Code, m.Name AS Name, NULL AS Mk_Date, 0 AS Meal,
       m.Sort_No AS sort_no, NULL AS Rymemo, 0 AS Ninzu,
    {{NUTRIENTS:0.0 AS {col}}},
    0 AS o1, 0 AS o2, 0 AS o3, m.Sort_No AS o4, 0 AS o5
FROM Meal m
UNION ALL
SELECT w.Diary, w.Ko, w.Code, w.Name, w.Mk_Date, w.Meal, w.sort_no, w.Rymemo, w.Ninzu,
    {{NUTRIENTS:TOTAL(s.Syoumi * IFNULL(t.jyuuryou, 0) / (CASE WHEN w.Ninzu > 0 THEN w.Ninzu ELSE 1 END) * z.{col} / 100.0) AS {col}}},
    1 AS o1, w.Diary AS o2, w.Ko AS o3, IFNULL((SELECT Sort_No FROM Meal WHERE Code = w.Meal), 0) AS o4,
    w.sort_no AS o5
FROM w_D_Ry w
LEFT JOIN w_D_Ry_s s ON s.Diary = w.Diary AND s.Ko = w.Ko AND s.Meal = w.Meal AND s.Ry = w.Code
LEFT JOIN tan_m t ON t.PecNo = s.PecNo AND t.tan_cd = s.Tanni
LEFT JOIN zmst z ON z.PecNo = s.PecNo
GROUP BY w.rowid
ORDER BY o1, o2, o3, o4, o5;

-- query: Load_Ry_Lib_s
SELECT s.Ry AS Code, s.Z_Code, s.PecNo, IFNULL(z.Name, '') AS Name, s.Syoumi, s.Junbi, s.Tanni,
       IFNULL(t.tan, '') AS tan, IFNULL(t.jyuuryou, 0) AS Jyuuryou,
       IFNULL(z.Ref, 0) AS Ref, IFNULL(z.Wca, 0) AS Wca, s.sort_no
FROM Ry_Lib_s s
LEFT JOIN zmst z ON z.PecNo = s.PecNo
LEFT JOIN tan_m t ON t.PecNo = s.PecNo AND t.tan_cd = s.Tanni
ORDER BY s.Ry, s.sort_no, s.rowid;

-- query: Load_w_Ko_Lib_Ry_s
SELECT s.Ko AS Code, s.Ry AS KoRyCode, s.Meal, s.Z_code AS Z_Code, s.PecNo,
       IFNULL(z.Name, '') AS Name, s.Syoumi, s.Junbi, s.Tanni,
       IFNULL(t.tan, '') AS tan, IFNULL(t.jyuuryou, 0) AS Jyuuryou,
       IFNULL(z.Ref, 0) AS Ref, IFNULL(z.Wca, 0) AS Wca, s.sort_no
FROM w_Ko_Lib_Ry_s s
LEFT JOIN zmst z ON z.PecNo = s.PecNo
LEFT JOIN tan_m t ON t.PecNo = s.PecNo AND t.tan_cd = s.Tanni
ORDER BY s.Ko, s.Meal, s.Ry, s.sort_no, s.rowid;

-- query: Load_w_D_Ry_s
SELECT s.Diary, s.Ko, s.Meal AS meal, s.Ry, s.PecNo, s.Z_code AS Z_Code,
       IFNULL(z.Name, '') AS Name, s.Syoumi, s.Junbi, s.Tanni,
       IFNULL(t.tan, '') AS tan, IFNULL(t.jyuuryou, 0) AS Jyuuryou,
       IFNULL(z.Ref, 0) AS Ref, IFNULL(z.Wca, 0) AS Wca, s.sort_no
FROM w_D_Ry_s s
LEFT JOIN zmst z ON z.PecNo = s.PecNo
LEFT JOIN tan_m t ON t.PecNo = s.PecNo AND t.tan_cd = s.Tanni
ORDER BY s.Diary, s.Ko, s.Meal, s.Ry, s.sort_no, s.rowid;
