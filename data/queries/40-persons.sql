-- Person queries.

-- query: Load_NutritionIB
SELECT Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL FROM NutritionIB ORDER BY Parson, rowid;

-- query: Load_NutritionIS
SELECT Parson, Nutrition, IBase, ILimit FROM NutritionIS ORDER BY Parson, rowid;

-- The printable texts are composed as the person editor composes them, so a
-- person opened from the library prints like one just edited.
-- query: prtParsonalData
SELECT p.*,
       '年齢：' || (CASE WHEN p.age < 1 THEN CAST(round(p.age * 100) AS INTEGER) || 'ヶ月'
                        ELSE CAST(p.age AS INTEGER) || '歳' END) AS prtAge,
       '性別：' || (CASE WHEN p.sex = 1 THEN '女性' ELSE '男性' END) AS prtSex,
       '身長：' || printf('%.1f', p.tall) || 'cm' AS prtTall,
       '体重：' || printf('%.1f', p.weight) || 'kg' AS prtWeight,
       (CASE WHEN p.mens <> 0 THEN '(月経あり)' ELSE '' END) AS prtMens,
       (CASE p.preg WHEN 1 THEN '妊娠初期（16週未満）' WHEN 2 THEN '妊娠中期（16～27週）'
                    WHEN 3 THEN '妊娠末期（28週以降）' WHEN 4 THEN '授乳婦' ELSE '' END) AS prtPreg,
       '身体活動区分：' || IFNULL((SELECT substr(a.Combo, 1, 3) FROM ActLevel a
                                  WHERE a.ActivityLevel = p.ActivityLevel
                                    AND a.Oldermin <= round(p.age, 2) AND a.Oldermax >= round(p.age, 2)
                                  ORDER BY a.rowid LIMIT 1), '') AS prtCaption
FROM ParsonalData p;
