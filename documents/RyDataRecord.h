#pragma once
// One ingredient row of a dish while it is edited. Quantities are counted in
// the row's unit (Juuryou grams each).

#include <QList>
#include <QString>

struct RyDataRecord {
    qint32 Ko = 0;      // the savers take the menu from the document
    qint32 Meal = 0;    // the savers take the meal from the document
    qint32 Code = 0;    // dish code
    qint32 PecNo = 0;
    QString ZaiCode;
    QString Name;
    double Syoumi = 0.0;
    double Junbi = 0.0;
    qint32 Tanni = 0;
    QString TanniName;
    double Juuryou = 0.0;
    double Haiki = 0.0;
    double Wca = 0.0;
};

// The row list of a dish being edited, in the editor's order.
using RyDataList = QList<RyDataRecord>;
