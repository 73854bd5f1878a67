/*
 * Builds the food list query from a condition, turns its rows into list items and runs the batch
 * deletes and reclassifications on Zmst and tan_m. Conditions are built by the static
 * wordCondition and classCondition and handed to load, whose column order follows m_columns as
 * given to the constructor (columnsOf builds it from the property table). Deletes and category
 * changes each run in one transaction over the serial numbers passed in. The connection is held by
 * reference, so it must outlive the browser; every failure is reported through log, which falls
 * back to KTErr_Write when no writer was given.
 */
#include "editing/FoodMasterBrowser.h"

#include "core/Common.h"
#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TNutritionPropertys.h"

#include <QCollator>
#include <QLocale>

namespace zz {

FoodMasterBrowser::FoodMasterBrowser(db::Connection& connection, std::vector<FoodColumn> columns,
                                     LogWriter log)
    : m_con(connection), m_columns(std::move(columns)), m_log(std::move(log))
{
}

void FoodMasterBrowser::log(const QString& line) const
{
    if (m_log)
        m_log(line);
    else
        KTErr_Write(line);
}

namespace {
// Copies every record of a loaded list; a null list gives an empty vector and null entries are
// skipped, so positions may shift.
template <typename Record, typename List>
std::vector<Record> copyOf(List* list)
{
    std::vector<Record> out;
    for (int i = 0; list && i < list->Count(); ++i)
        if (const Record* r = list->Get(i))
            out.push_back(*r);
    return out;
}
} // namespace

FoodMasterBrowser::Classifications FoodMasterBrowser::loadedClassifications()
{
    return {copyOf<GunRecord>(GunList), copyOf<TouRecord>(TouList), copyOf<ZinRecord>(ZinList)};
}

std::vector<FoodColumn> FoodMasterBrowser::columnsOf(TNutritionPropertys& properties)
{
    std::vector<FoodColumn> out;
    // Keeps the property table's order and skips null entries, so a column's position here is its
    // position in the list query.
    for (int i = 0; i < properties.Count(); ++i) {
        const NutritionProperty* p = properties.Get(i);
        if (!p)
            continue;
        out.push_back({p->FieldName, p->Name, p->Format, p->Visible});
    }
    return out;
}

FoodCondition FoodMasterBrowser::wordCondition(const QString& word)
{
    // The same escaped word is bound twice: the name must contain it, the code must start with it;
    // "12" binds "%12%" and "12%".
    const QString w = db::likeLiteral(word);
    return {QStringLiteral("(Name LIKE ? ESCAPE '\\' OR Code LIKE ? ESCAPE '\\')"),
            {QVariant(QStringLiteral("%") + w + QStringLiteral("%")), QVariant(w + QStringLiteral("%"))}};
}

FoodCondition FoodMasterBrowser::classCondition(FoodClassKind kind, const std::vector<int>& codes,
                                                const QString& word)
{
    QString cls;
    switch (kind) {
    // The root adds no class part, so only the word (if any) narrows the list.
    case FoodClassKind::Root:
        break;
    case FoodClassKind::FoodGroupNode: {
        QStringList list;
        for (int c : codes)
            list << db::sqlInt(c);
        // A node without minor groups selects nothing rather than everything.
        cls = list.isEmpty() ? QStringLiteral("0") : QStringLiteral("syou_cd IN (%1)").arg(list.join(','));
        break;
    }
    case FoodClassKind::FoodGroupLeaf:
        // A leaf without a code compares with -1, a code that selects nothing.
        cls = QStringLiteral("syou_cd = ") + db::sqlInt(codes.empty() ? -1 : codes.front());
        break;
    case FoodClassKind::DiabetesLeaf:
        cls = QStringLiteral("tou_cd = ") + db::sqlInt(codes.empty() ? -1 : codes.front());
        break;
    case FoodClassKind::KidneyLeaf:
        cls = QStringLiteral("zin_cd = ") + db::sqlInt(codes.empty() ? -1 : codes.front());
        break;
    }
    if (word.isEmpty())
        return {cls, {}};
    FoodCondition w = wordCondition(word);
    if (cls.isEmpty())
        return w;
    // The class part is bracketed so an IN list or comparison stays apart from the word's OR;
    // FoodGroupLeaf 5 with a word gives "(syou_cd = 5) AND (Name LIKE ? ... OR Code LIKE ? ...)".
    return {QStringLiteral("(%1) AND %2").arg(cls, w.where), w.params};
}

std::optional<std::vector<FoodListItem>> FoodMasterBrowser::load(const FoodCondition& condition) const
{
    // Columns 0 to 2 are Code, Name and PecNo; nutrient columns follow from index 3 in m_columns
    // order, which the row loop relies on.
    QString sql = QStringLiteral("SELECT Code, Name, PecNo");
    for (const FoodColumn& c : m_columns)
        sql += QStringLiteral(", ") + db::quoteIdent(c.field);
    sql += QStringLiteral(" FROM Zmst");
    if (!condition.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.where;
    sql += QStringLiteral(" ORDER BY Code, PecNo");
    db::RowSet rows;
    try {
        rows = m_con.query(sql, condition.params);
    } catch (const db::DbError&) {
        log(QStringLiteral("TZaiSctFrm.CreateList-DBOpenErr!!"));
        return std::nullopt;
    }
    std::vector<FoodListItem> out;
    out.reserve(size_t(rows.count()));
    const QString retired = QString::fromUtf8(kRetired);
    const int nameCol = 1;
    for (int r = 0; r < rows.count(); ++r) {
        FoodListItem it;
        it.name = rows.value(r, nameCol).toString();
        // Retired rows are dropped by their name text, so the query still returns them.
        if (it.name == retired)
            continue;
        it.code = rows.value(r, 0).toString();
        it.pecNo = rows.value(r, 2).toLongLong();
        it.caption = it.code + QLatin1Char(' ') + it.name;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const QVariant v = rows.value(r, int(i) + 3);
            // A missing value is shown as 0 in the column's format.
            it.subItems << FormatFloat(m_columns[i].format, v.isValid() ? v.toDouble() : 0.0);
        }
        it.subItems << QString::number(it.pecNo);
        out.push_back(std::move(it));
    }
    return out;
}

std::optional<std::vector<DeleteOutcome>> FoodMasterBrowser::deleteFoods(const std::vector<qint64>& pecNos) const
{
    // Held in an optional so a failure to begin is told apart from a failure inside, and so the
    // catch can end the transaction before logging.
    std::optional<db::Transaction> tx;
    try {
        tx.emplace(m_con);
    } catch (const db::DbError&) {
        log(QStringLiteral("ZaiSct-DeleteQueryExeCute-ADOConnection ERR!"));
        return std::nullopt;
    }
    std::vector<DeleteOutcome> out;
    try {
        // Every ingredient row of diaries, menus and dishes.
        const QString used = QStringLiteral(
            "SELECT 1 FROM D_Ry_s WHERE PecNo = ? UNION ALL "
            "SELECT 1 FROM Ko_Lib_Ry_s WHERE PecNo = ? UNION ALL "
            "SELECT 1 FROM Ry_Lib_s WHERE PecNo = ? LIMIT 1");
        // Every serial number is checked by one query binding it three times; LIMIT 1 stops at the
        // first use and no row gives an invalid scalar.
        for (qint64 p : pecNos) {
            if (m_con.scalar(used, {p, p, p}).isValid()) {
                out.push_back(DeleteOutcome::InUse);
                continue;
            }
            // Both the food row and its portion units go, so no tan_m rows stay for a deleted
            // number.
            m_con.execute(QStringLiteral("DELETE FROM Zmst WHERE PecNo = ?"), {p});
            m_con.execute(QStringLiteral("DELETE FROM tan_m WHERE PecNo = ?"), {p});
            out.push_back(DeleteOutcome::Deleted);
        }
        tx->commit();
    } catch (const db::DbError&) {
        // Any failed statement rolls back the whole batch, including foods already counted as
        // deleted, and the outcomes are discarded.
        tx.reset(); // rolls back
        log(QStringLiteral("ZaiSct-DeleteQueryExeCute-ADOCommandExecute ERR!"));
        return std::nullopt;
    }
    return out;
}

bool FoodMasterBrowser::changeCategory(FoodClassColumn column, int code, const std::vector<qint64>& pecNos) const
{
    // The column name comes from a fixed choice of three and the code is bound, so nothing typed
    // reaches the SQL text.
    const char* col = column == FoodClassColumn::FoodGroup ? "syou_cd"
                    : column == FoodClassColumn::Diabetes  ? "tou_cd"
                                                           : "zin_cd";
    const QString sql = QStringLiteral("UPDATE Zmst SET %1 = ? WHERE PecNo = ?").arg(QLatin1String(col));
    try {
        // Leaving this scope through the exception without commit ends the transaction, so none of
        // the listed foods change; no log line is written.
        db::Transaction tx(m_con);
        for (qint64 p : pecNos)
            m_con.execute(sql, {code, p});
        tx.commit();
    } catch (const db::DbError&) {
        return false;
    }
    return true;
}

std::vector<FoodGroupNode> FoodMasterBrowser::groupFoodGroups(const std::vector<GunRecord>& records)
{
    std::vector<FoodGroupNode> out;
    for (const GunRecord& r : records) {
        // Records join the node of the first record with the same major name, so nodes keep the
        // order of first appearance even when records of one group are not adjacent.
        auto it = std::find_if(out.begin(), out.end(), [&](const FoodGroupNode& n) { return n.daiName == r.dai_name; });
        if (it == out.end()) {
            out.push_back({r.dai_name, {}});
            it = out.end() - 1;
        }
        it->leaves.push_back(r);
    }
    return out;
}

QString FoodMasterBrowser::touText(const TouRecord& r)
{
    return r.name + QLatin1Char('(') + r.name2 + QLatin1Char(')');
}

QString FoodMasterBrowser::zinText(const ZinRecord& r)
{
    return r.name + QLatin1Char('(') + r.name2 + QLatin1Char(')');
}

int FoodMasterBrowser::compareTexts(const QString& a, const QString& b)
{
    // The numeric path needs both texts to pass IsNumeric and to parse in the C locale, so "9"
    // sorts before "10"; otherwise the collator decides.
    if (IsNumeric(a) && IsNumeric(b)) {
        bool okA = false, okB = false;
        const double x = QLocale::c().toDouble(a, &okA);
        const double y = QLocale::c().toDouble(b, &okB);
        if (okA && okB)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Built once per thread with case-insensitive comparison; its result is reduced to -1, 0 or 1.
    static thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int r = collator.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace zz
