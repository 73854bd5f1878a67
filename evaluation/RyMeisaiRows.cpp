/*
 * Reads the ingredient rows of the dish prints. openRyMeisai runs the saved query and logs the
 * foods missing from the master; appendRyMeisai turns each result row into a DataRec; readRyMeisai
 * chains the two.
 */
#include "evaluation/RyMeisaiRows.h"

#include "evaluation/CalcDataReader.h"
#include "platform/db/Database.h"

namespace zz::calc {

db::RowSet openRyMeisai(db::Connection& c)
{
    db::RowSet rows = c.query(QStringLiteral("SELECT * FROM P_ry_meisai"));
    // An ingredient whose food is gone is listed with nutrients 0; say which.
    logMissingFoods(QStringLiteral("TRMeisaiPrint.GetData"), readMissingFoods(c));
    return rows;
}

void appendRyMeisai(const db::RowSet& rows, const QStringList& fields, std::vector<DataRec>& out)
{
    for (int i = 0; i < rows.count(); ++i) {
        DataRec rec;
        rec.Z_sortNo = qint32(rows.toInt(i, QStringLiteral("Z_sortNo")));
        rec.Z_Code = rows.toText(i, QStringLiteral("Z_Code"));
        // The food code and name are joined by one blank, so code 01001 with name X gives "01001
        // X".
        rec.Z_Name = rec.Z_Code + QLatin1Char(' ') + rows.toText(i, QStringLiteral("Z_Name"));
        rec.syoumi = rows.toDouble(i, QStringLiteral("syoumi"));
        rec.Nutrition.reserve(size_t(fields.size()));
        for (const QString& f : fields)
            rec.Nutrition.push_back(rows.toDouble(i, f));
        out.push_back(std::move(rec));
    }
}

void readRyMeisai(db::Connection& c, const QStringList& fields, std::vector<DataRec>& out)
{
    appendRyMeisai(openRyMeisai(c), fields, out);
}

} // namespace zz::calc
