-- Nutrient property tables as the program reads them: the shipped rows with
-- the visibility the settings window stored in ColName / IBColName.

-- query: NutritionPropertys
SELECT b.Col, b.Name, b.Format, b.PName1, b.PName2, b.PName3, b.PTanni, b.Digit,
       IFNULL(c.Visible, b.Visible) AS Visible, b.Jun
FROM NutritionPropertysBase b
LEFT JOIN ColName c ON c.Col = b.Col
ORDER BY b.Jun;

-- query: IBNutritionPropertys
SELECT b.Col, b.eqNpCol, b.ForEnergy, b.Name, b.Format, b.PName1, b.PName2, b.PName3,
       b.PTanni, b.Digit, IFNULL(c.Visible, b.Visible) AS Visible,
       b.EAR, b.RDA, b.AI, b.UL, b.GoalUL, b.DG, b.PregCalc, b.Jun
FROM IBNutritionPropertysBase b
LEFT JOIN IBColName c ON c.Col = b.Col
ORDER BY b.Jun;
