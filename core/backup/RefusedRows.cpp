/*
 * Builds the line by which a refused value is shown. rowOf names the row from its table's own
 * columns or, for a detail row, from the Name of its head row, and boxOfColumn names the column
 * from the fixed list, else from NutritionPropertysBase, else by its own name. Every lookup goes
 * through textOf, so a missing table, row or column gives an empty part, not an exception.
 */
#include "core/backup/RefusedRows.h"

#include "platform/db/Database.h"

namespace zz::backup {

namespace {

// The boxes of the editors by the column they write.
QString knownBox(const QString& column)
{
    static const char* const kBoxes[][2] = {
        {"Ref", "廃棄率"},       {"Wca", "重量変化率"},  {"jyuuryou", "単位重量"}, {"tan", "単位名称"},
        {"Ninzu", "人数"},       {"Syoumi", "正味量"},   {"Junbi", "準備量"},      {"Name", "名前"},
        {"Code", "番号"},        {"Meal", "食事区分"},   {"Tanni", "単位"},        {"Rymemo", "メモ"},
        {"memo", "メモ"},        {"age", "年齢"},        {"sex", "性別"},          {"preg", "妊娠・授乳"},
        {"tall", "身長"},        {"weight", "体重"},     {"ActivityLevel", "身体活動レベル"},
        {"GoalWeight", "目標体重"}, {"BMS", "基礎代謝量"}, {"IncWeight", "体重増加量"},
        {"StoreUp", "エネルギー蓄積量"}, {"Activity", "身体活動レベルの値"}, {"IBPercent", "摂取基準の割合"},
        {"EAR", "推定平均必要量"}, {"RDA", "推奨量"},    {"AI", "目安量"},         {"UL", "耐容上限量"},
        {"DG", "目標量"},        {"GoalUL", "目標量の上限"}, {"IBase", "摂取目標"}, {"ILimit", "摂取目標の上限"},
        {"Z_code", "食品番号"},  {"PecNo", "食品"},      {"Day", "日付"},          {"SelectDay", "日付"},
    };
    // Case-insensitive match, first entry wins; no match gives an empty text, which boxOfColumn
    // takes to mean the column is not in this list.
    for (const auto& b : kBoxes)
        if (column.compare(QLatin1String(b[0]), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(b[1]);
    return {};
}

// One text of a query, or empty when the table or the row is not there.
QString textOf(zz::db::Connection& con, const QString& sql, const zz::db::Params& params)
{
    try {
        const zz::db::RowSet r = con.query(sql, params);
        // Only the first column of the first row, cut to 40 characters; any exception from the
        // query, such as a missing table or column, gives an empty text.
        return r.count() > 0 ? r.value(0, 0).toString().left(40) : QString();
    } catch (const std::exception&) {
        return {};
    }
}

QString quoted(const QString& name)
{
    // An empty name, whether the row was not found or its name is blank, is shown as the no-name
    // words instead of empty brackets.
    return name.isEmpty() ? QStringLiteral("（名前なし）") : QStringLiteral("「") + name + QStringLiteral("」");
}

// The row as its window names it.
QString rowOf(zz::db::Connection& con, const QString& table, const QVariant& rowid)
{
    // Table names are matched without regard to case.
    const auto is = [&](const char* t) { return table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    const auto own = [&](const QString& column) {
        return textOf(con, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(column, zz::db::quoteIdent(table)),
                      {rowid});
    };
    // The name of the head row the row belongs to.
    const auto head = [&](const char* headTable, const char* key, const char* headKey) {
        // Joins the head table h to this table r on h.headKey = r.key; for Ry_Lib_s that is
        // Ry_Lib.Code = Ry_Lib_s.Ry. Only the row's own table is quoted, the other names are the
        // fixed literals passed below.
        return textOf(con,
                      QStringLiteral("SELECT h.Name FROM %1 h JOIN %2 r ON h.%3 = r.%4 WHERE r.rowid = ?")
                          .arg(QLatin1String(headTable), zz::db::quoteIdent(table), QLatin1String(headKey),
                               QLatin1String(key)),
                      {rowid});
    };
    if (is("zmst") || is("Zmst2"))
        return QStringLiteral("食品 ") + own(QStringLiteral("Code")) + QLatin1Char(' ') + own(QStringLiteral("Name"));
    if (is("tan_m"))
        return QStringLiteral("食品 ") + own(QStringLiteral("Z_Code")) + QStringLiteral(" の単位 ") + own(QStringLiteral("tan"));
    if (is("Ry_Lib"))
        return QStringLiteral("料理 ") + quoted(own(QStringLiteral("Name")));
    if (is("Ry_Lib_s"))
        return QStringLiteral("料理 ") + quoted(head("Ry_Lib", "Ry", "Code")) + QStringLiteral(" の材料 ")
            + own(QStringLiteral("Z_code"));
    if (is("Ko_Lib"))
        return QStringLiteral("献立 ") + quoted(own(QStringLiteral("Name")));
    if (is("Ko_Lib_Ry"))
        return QStringLiteral("献立 ") + quoted(head("Ko_Lib", "Ko", "Code")) + QStringLiteral(" の料理 ")
            + quoted(own(QStringLiteral("Name")));
    if (is("Ko_Lib_Ry_s"))
        return QStringLiteral("献立 ") + quoted(head("Ko_Lib", "Ko", "Code")) + QStringLiteral(" の材料 ")
            + own(QStringLiteral("Z_code"));
    // Diary, Calender and Parson are each shown by their Name; only Parson takes the person's
    // words, the other two the diary's.
    if (is("Diary") || is("Calender") || is("Parson"))
        return (is("Parson") ? QStringLiteral("個人 ") : QStringLiteral("ダイアリー ")) + quoted(own(QStringLiteral("Name")));
    if (is("D_Ko"))
        return QStringLiteral("ダイアリー ") + quoted(head("Diary", "Diary", "Code")) + QLatin1Char(' ') + own(QStringLiteral("Day"));
    if (is("D_Ry"))
        return QStringLiteral("ダイアリー ") + quoted(head("Diary", "Diary", "Code")) + QStringLiteral(" の料理 ")
            + quoted(own(QStringLiteral("Name")));
    if (is("D_Ry_s"))
        return QStringLiteral("ダイアリー ") + quoted(head("Diary", "Diary", "Code")) + QStringLiteral(" の材料 ")
            + own(QStringLiteral("Z_code"));
    // A person's data rows name the person through Parson; the two nutrition tables add their own
    // Nutrition value after it.
    if (is("ParsonalData") || is("NutritionIB") || is("NutritionIS")) {
        QString words = QStringLiteral("個人 ") + quoted(head("Parson", "Parson", "Code"));
        if (!is("ParsonalData"))
            words += QLatin1Char(' ') + own(QStringLiteral("Nutrition"));
        return words;
    }
    // Any other table is named by its bare table name.
    return table;
}

} // namespace

QString boxOfColumn(zz::db::Connection& con, const QString& column)
{
    const QString known = knownBox(column);
    if (!known.isEmpty())
        return known;
    // A nutrient column is named by its property's Name, matched without case; where con's file
    // has no such table, textOf gives an empty text and the column name itself is used.
    const QString property =
        textOf(con, QStringLiteral("SELECT Name FROM NutritionPropertysBase WHERE Col = ? COLLATE NOCASE"), {column});
    return property.isEmpty() ? column : property;
}

QString refusedRowText(zz::db::Connection& con, const QString& table, const QString& column, const QVariant& rowid,
                       const QString& value)
{
    // Row name, then の, the box, a colon and the value as the caller formatted it.
    return rowOf(con, table, rowid) + QStringLiteral("の") + boxOfColumn(con, column) + QStringLiteral(": ") + value;
}

} // namespace zz::backup
