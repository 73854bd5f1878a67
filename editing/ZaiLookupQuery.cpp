/*
 * Runs the food lookups against ComboZmst and tan_m. Every query shares the same column list, and
 * foodAt converts a result row into a LookupFood. User text is passed only as a bound parameter,
 * and in LIKE patterns it goes through db::likeLiteral.
 */
#include "editing/ZaiLookupQuery.h"

namespace zz {

namespace {

// The shared column list, read by foodAt by name.
const char* const kColumns = "SELECT Code, PecNo, name, ComboTxt, ref, Wca FROM ComboZmst";

LookupFood foodAt(const db::RowSet& r, int i)
{
    LookupFood f;
    f.PecNo = qint32(r.toInt(i, QStringLiteral("PecNo")));
    f.Code = r.toText(i, QStringLiteral("Code"));
    f.Name = r.toText(i, QStringLiteral("name"));
    f.ComboTxt = r.toText(i, QStringLiteral("ComboTxt"));
    f.Ref = r.toDouble(i, QStringLiteral("ref"));
    f.Wca = r.toDouble(i, QStringLiteral("Wca"));
    return f;
}

} // namespace

// Gives the serial number of the food that CodeZaiFood finds, and leaves current unchanged when
// there is none.
qint32 ZaiLookupQuery::CodeZaiFilter(const QString& code, qint32 pecNo, qint32 current) const
{
    const auto found = CodeZaiFood(code, pecNo);
    return found ? found->PecNo : current;
}

std::optional<LookupFood> ZaiLookupQuery::CodeZaiFood(const QString& code, qint32 pecNo) const
{
    const QString base = QString::fromLatin1(kColumns);
    db::RowSet r;
    // The exact match on number and serial number is tried only for a positive pecNo.
    if (pecNo > 0)
        r = m_c.query(base + QStringLiteral(" WHERE Code = ? AND PecNo = ? ORDER BY Code"), {code, pecNo});
    // The fallback is a prefix search: the escaped code plus "%", limited to the first row by
    // number and then serial number.
    if (r.isEmpty())
        r = m_c.query(base + QStringLiteral(" WHERE Code LIKE ? ESCAPE '\\' ORDER BY Code, PecNo LIMIT 1"),
                      {db::likeLiteral(code) + QStringLiteral("%")});
    if (r.isEmpty())
        return std::nullopt;
    return foodAt(r, 0);
}

QList<LookupFood> ZaiLookupQuery::foods(const QString& word) const
{
    const QString base = QString::fromLatin1(kColumns);
    // An empty word lists every row; otherwise the escaped word is wrapped in "%" on both sides,
    // so it can match anywhere in ComboTxt.
    const db::RowSet r =
        word.isEmpty()
            ? m_c.query(base + QStringLiteral(" ORDER BY Code, PecNo"))
            : m_c.query(base + QStringLiteral(" WHERE ComboTxt LIKE ? ESCAPE '\\' ORDER BY Code, PecNo"),
                        {QStringLiteral("%") + db::likeLiteral(word) + QStringLiteral("%")});
    QList<LookupFood> out;
    out.reserve(r.count());
    for (int i = 0; i < r.count(); ++i)
        out.append(foodAt(r, i));
    return out;
}

std::optional<LookupFood> ZaiLookupQuery::food(qint32 pecNo) const
{
    const QString base = QString::fromLatin1(kColumns);
    db::RowSet r = m_c.query(base + QStringLiteral(" WHERE PecNo = ?"), {pecNo});
    // A serial number that is missing falls back to the view's first row.
    if (r.isEmpty())
        r = m_c.query(base + QStringLiteral(" LIMIT 1"));
    if (r.isEmpty())
        return std::nullopt;
    return foodAt(r, 0);
}

QList<TanniRecord> ZaiLookupQuery::LoadTanni(qint32 pecNo) const
{
    const db::RowSet r =
        m_c.query(QStringLiteral("SELECT tan_cd, tan, jyuuryou FROM tan_m WHERE PecNo = ? ORDER BY jun"), {pecNo});
    QList<TanniRecord> out;
    for (int i = 0; i < r.count(); ++i)
        out.append({qint32(r.toInt(i, QStringLiteral("tan_cd"))), r.toText(i, QStringLiteral("tan")),
                    r.toDouble(i, QStringLiteral("jyuuryou"))});
    // The closing entry has code 0, which the dish editor treats as "add a new unit".
    out.append({0, QString::fromUtf8(kNewUnit), 1.0});
    return out;
}

} // namespace zz
