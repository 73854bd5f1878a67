-- Food master views.

-- query: QZmst
SELECT PecNo, Code, Ref, Wca FROM zmst;

-- query: ComboZmst
SELECT Code, PecNo, Name AS name, Code || ' ' || Name AS ComboTxt, Ref AS ref, Wca
FROM zmst
ORDER BY Code, PecNo;
