-- Diary day grid: per dish of a day menu, the nutrients of one serving
-- (w_Grid_Ry_s holds grams per serving), rows of one meal together.

-- query: D_Ry_Grid
SELECT g.Diary, g.Ko, IFNULL(m.Name, '') AS MealName, IFNULL(d.Name, '') AS Name,
    {{NUTRIENTS:TOTAL(g.Syoumi * z.{col} / 100.0) AS {col}}},
    g.meal, g.Ry, MIN(g.meal_sort) AS meal_sort, MIN(g.ry_sort) AS ry_sort
FROM w_Grid_Ry_s g
LEFT JOIN D_Ry d ON d.Diary = g.Diary AND d.Ko = g.Ko AND d.Meal = g.meal AND d.Code = g.Ry
LEFT JOIN Meal m ON m.Code = g.meal
LEFT JOIN zmst z ON z.PecNo = g.PecNo
GROUP BY g.Diary, g.Ko, g.meal, g.Ry
ORDER BY g.Diary, g.Ko, MIN(g.meal_sort), g.meal, MIN(g.ry_sort), g.Ry;

-- query: w_D_Ry_Grid
SELECT g.Diary, g.Ko, IFNULL(m.Name, '') AS MealName, IFNULL(d.Name, '') AS Name,
    {{NUTRIENTS:TOTAL(g.Syoumi * z.{col} / 100.0) AS {col}}},
    g.meal, g.Ry, MIN(g.meal_sort) AS meal_sort, MIN(g.ry_sort) AS ry_sort
FROM w_Grid_Ry_s g
LEFT JOIN w_D_Ry d ON d.Diary = g.Diary AND d.Ko = g.Ko AND d.Meal = g.meal AND d.Code = g.Ry
LEFT JOIN Meal m ON m.Code = g.meal
LEFT JOIN zmst z ON z.PecNo = g.PecNo
GROUP BY g.Diary, g.Ko, g.meal, g.Ry
ORDER BY g.Diary, g.Ko, MIN(g.meal_sort), g.meal, MIN(g.ry_sort), g.Ry;
