-- query: QZmst
SELECT PecNo, Code, Ref, Wca FROM Zmst;
