#pragma once
// The ingredient rows of the dish prints (nutrient list and dish listing): the saved
// query P_ry_meisai over w_CalcData, one row per ingredient of the serving with its net
// grams and one value per nutrient property.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace zz::db {
class Connection;
class RowSet;
} // namespace zz::db

namespace zz::calc {

// One row of the dish prints. The dish prints fill Z_sortNo, Z_Name (food number, one
// blank, name), syoumi and Nutrition; the others stay empty.
struct DataRec {
    QDateTime Date;
    QString Date_Txt;
    qint32 meal_no = 0;
    QString meal_Name;
    qint32 ry_sortNo = 0;
    QString Ry_Name;
    qint32 Z_sortNo = 0;
    QString Z_Code;
    QString Z_Name;
    double syoumi = 0;
    std::vector<double> Nutrition; // one per nutrient property, in property order
};

// Appends the rows of P_ry_meisai with the nutrient columns named by fields. A NULL
// number reads as 0. Raises zz::db::DbError when the query cannot be opened or read;
// rows read before the failure stay in out.
void readRyMeisai(zz::db::Connection& c, const QStringList& fields, std::vector<DataRec>& out);

// The two steps of readRyMeisai on their own: opening the query, and reading its rows.
// An ingredient whose food is missing from the master is a row with its weight and
// nutrients 0; opening writes one log line per such food
// ("TRMeisaiPrint.GetData-zmst[<Z_Code>]NotFound!! ...", see logMissingFoods).
zz::db::RowSet openRyMeisai(zz::db::Connection& c);
void appendRyMeisai(const zz::db::RowSet& rows, const QStringList& fields, std::vector<DataRec>& out);

} // namespace zz::calc
