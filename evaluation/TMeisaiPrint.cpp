/*
 * Produces the meal listing from the P_ko_meisai rows, one row per ingredient with its net weight
 * and nutrient values. GetData reads the rows into RecData. BuildDays groups them by day, meal and
 * dish into DayTables with dish, meal and day totals. BuildDocument then rebuilds the single grid
 * for each day and prints it as its own page. ClipBordOut instead copies the raw rows as
 * tab-separated text. The static Print and CopyToClipboard build a fresh listing from the
 * program's source and loaded properties and turn any exception into a log line.
 */
#include "evaluation/TMeisaiPrint.h"

#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "evaluation/CalcRounding.h"
#include "evaluation/ReportSource.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

namespace {

const QString kWeightFormat = QStringLiteral("0.00");
// Red, green and blue are packed low byte first; three equal channels of 190 give the light grey
// of the ingredient row lines.
constexpr TColor kLightGrey = 190 | (190 << 8) | (190 << 16);

// A missing column throws, which GetData catches and logs as a read error.
int requiredColumn(const zz::db::RowSet& rs, const QString& name)
{
    const int c = rs.columnIndex(name);
    if (c < 0)
        throw zz::db::DbError(QStringLiteral("no column %1").arg(name));
    return c;
}

// NULL reads as 0: a food without a value for a nutrient adds nothing.
double number(const zz::db::RowSet& rs, int row, int col)
{
    const QVariant v = rs.value(row, col);
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

qint32 integer(const zz::db::RowSet& rs, int row, int col)
{
    const QVariant v = rs.value(row, col);
    // The value is read as 64-bit and truncated to 32 bits; NULL reads as 0.
    return v.isValid() && !v.isNull() ? qint32(v.toLongLong()) : 0;
}

QString text(const zz::db::RowSet& rs, int row, int col)
{
    const QVariant v = rs.value(row, col);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace

TMeisaiPrint::TMeisaiPrint()
    : TMeisaiPrint(zz::calc::ReportSource::program(), zz::calc::ReportSource::loadedNutritionProperties())
{
}

TMeisaiPrint::TMeisaiPrint(zz::calc::ReportSource source, std::vector<NutritionProperty> properties)
    : m_source(std::move(source)), m_props(std::move(properties))
{
}

bool TMeisaiPrint::Print(const TCalcFlags& Flags)
{
    try {
        // The listing is constructed inside the try, so an exception during construction is logged
        // as well.
        TMeisaiPrint listing;
        return listing.PrintMain(Flags);
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("TMeisaiPrint.Print-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}

TMeisaiPrint::CopyResult TMeisaiPrint::CopyToClipboard(const TCalcFlags& Flags)
{
    try {
        TMeisaiPrint listing;
        return listing.ClipBordOut(Flags);
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("TMeisaiPrint.ClipBordOut-") + QString::fromUtf8(e.what()) +
                    QStringLiteral(" ERR!"));
        // A value-initialised CopyResult is returned on failure.
        return {};
    }
}

bool TMeisaiPrint::GetData()
{
    // Cleared first, so a failure leaves RecData empty; all columns are resolved before the first
    // row is read, so a missing column adds no rows.
    RecData.clear();
    RecCount = 0;
    const QString readErr = QStringLiteral("TMeisaiPrint.GetData-ADODataSet[P_ko_meisai]Reading ERR!");

    zz::db::RowSet rs;
    if (!ReadRowSet(
            m_source, QStringLiteral("TMeisaiPrint"),
            [](zz::db::Connection& c) { return c.query(QStringLiteral("SELECT * FROM P_ko_meisai")); }, readErr, rs))
        return false;

    try {
        const int cDate = requiredColumn(rs, QStringLiteral("Date"));
        const int cDateTxt = requiredColumn(rs, QStringLiteral("date_Txt"));
        const int cMeal = requiredColumn(rs, QStringLiteral("meal_no"));
        const int cMealName = requiredColumn(rs, QStringLiteral("meal_Name"));
        const int cRySort = requiredColumn(rs, QStringLiteral("ry_sortNo"));
        // The column is optional: without it every row gets 0, and the dish break then depends
        // only on ry_sortNo.
        const int cRyCode = rs.columnIndex(QStringLiteral("ry_Code")); // optional
        const int cRyName = requiredColumn(rs, QStringLiteral("Ry_Name"));
        const int cZSort = requiredColumn(rs, QStringLiteral("Z_sortNo"));
        const int cZCode = requiredColumn(rs, QStringLiteral("Z_Code"));
        const int cZName = requiredColumn(rs, QStringLiteral("Z_Name"));
        const int cSyoumi = requiredColumn(rs, QStringLiteral("syoumi"));
        // One column per property in property order, so Nutrition[p] belongs to m_props[p]; a
        // property whose field is missing fails the whole read.
        std::vector<int> cNut;
        for (const NutritionProperty& p : m_props)
            cNut.push_back(requiredColumn(rs, p.FieldName));

        RecData.reserve(size_t(rs.count()));
        for (int i = 0; i < rs.count(); ++i) {
            DataRec d;
            // Only the first ten characters are parsed as an ISO date, which drops any time part;
            // text that does not parse gives an invalid date.
            d.Date = QDate::fromString(text(rs, i, cDate).left(10), Qt::ISODate);
            d.Date_Txt = text(rs, i, cDateTxt);
            d.meal_no = integer(rs, i, cMeal);
            d.meal_Name = text(rs, i, cMealName);
            d.ry_sortNo = integer(rs, i, cRySort);
            d.ry_Code = cRyCode >= 0 ? integer(rs, i, cRyCode) : 0;
            d.Ry_Name = text(rs, i, cRyName);
            d.Z_sortNo = integer(rs, i, cZSort);
            d.Z_Code = text(rs, i, cZCode);
            // The listed name is the code, a space, then the name.
            d.Z_Name = d.Z_Code + QLatin1Char(' ') + text(rs, i, cZName);
            d.syoumi = number(rs, i, cSyoumi);
            d.Nutrition.reserve(cNut.size());
            for (int col : cNut)
                d.Nutrition.push_back(number(rs, i, col));
            RecData.push_back(std::move(d));
            RecCount = qint32(RecData.size());
        }
    } catch (const std::exception&) {
        KTErr_Write(readErr);
        return false;
    }
    return true;
}

QString TMeisaiPrint::Title(const TCalcFlags& Flags)
{
    return Flags.MainTitle.isEmpty() ? QStringLiteral("献立明細表") : Flags.MainTitle;
}

// The width of the name column in characters, by page size; a value outside the switch falls back
// to the A4 portrait width of 12.
int TMeisaiPrint::FirstColumnChars(TQPPageSize Size)
{
    switch (Size) {
    case psA4tate: return 12;
    case psA4yoko:
    case psA3tate: return 17;
    case psA3yoko: return 29;
    case psB4tate:
    case psB4yoko: return 20;
    }
    return 12;
}

TQPPageSize TMeisaiPrint::PageSizeOf(const TCalcFlags& Flags)
{
    // Out-of-range sizes print on A4 portrait; the test relies on psA4tate and psB4yoko bounding
    // the enum's values.
    if (Flags.PageSize < int(psA4tate) || Flags.PageSize > int(psB4yoko))
        return psA4tate;
    return TQPPageSize(Flags.PageSize);
}

bool TMeisaiPrint::ReadRowSet(const zz::calc::ReportSource& source, const QString& kind,
                              const std::function<zz::db::RowSet(zz::db::Connection&)>& query,
                              const QString& queryLine, zz::db::RowSet& rows)
{
    // Connection and query failures are logged separately: the connection line names the kind, and
    // a query failure logs the caller's line and then the exception text.
    std::shared_ptr<zz::db::Connection> c;
    try {
        c = source.open();
    } catch (const std::exception&) {
        KTErr_Write(kind + QStringLiteral(".GetData-ADOConnection ERR!"));
        return false;
    }
    try {
        rows = query(*c);
    } catch (const std::exception& e) {
        KTErr_Write(queryLine);
        KTErr_Write(QStringLiteral("Massage:") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

std::vector<int> TMeisaiPrint::VisibleColumns(const std::vector<NutritionProperty>& properties)
{
    std::vector<int> out;
    for (size_t i = 0; i < properties.size(); ++i)
        if (properties[i].Visible)
            out.push_back(int(i));
    return out;
}

void TMeisaiPrint::StartTable(TQPGrid& g, int cols, int rows, TQPPageSize Size)
{
    // Shrinking to zero before resizing drops the previous day's table, because BuildDocument
    // reuses one grid for every page.
    g.SetRowCount(0);
    g.SetColCount(0);
    g.SetColCount(cols);
    g.SetRowCount(rows);
    g.TitleRows = kTitleRows;
    g.TitleCols = 1;
    for (int c = 0; c < cols; ++c)
        g.GetColumn(c)->SetWidthOfStrLen(c == 0 ? FirstColumnChars(Size) : 4);
}

// Column 1 holds the net weight and visible property k goes in column 2 + k, with three name lines
// and the unit across title rows 0 to 3.
void TMeisaiPrint::SetValueTitles(TQPGrid& g, const std::vector<NutritionProperty>& properties,
                                  const std::vector<int>& visible)
{
    auto cell = [&](int c, int r) -> TQPCell& { return *g.GetCell(c, r); };
    cell(1, 0).Value = QStringLiteral("正味量");
    cell(1, 3).Value = QStringLiteral("(g)");
    for (size_t k = 0; k < visible.size(); ++k) {
        const NutritionProperty& p = properties[size_t(visible[k])];
        const int c = 2 + int(k);
        cell(c, 0).Value = p.PName1;
        cell(c, 1).Value = p.PName2;
        cell(c, 2).Value = p.PName3;
        cell(c, 3).Value = p.PTanni;
    }
}

// nutrient is called with the property's index in properties, not the column, so callers index
// their own vectors by property.
void TMeisaiPrint::SetValues(TQPGrid& g, int r, double weight, const std::vector<NutritionProperty>& properties,
                             const std::vector<int>& visible, const std::function<double(size_t)>& nutrient)
{
    g.GetCell(1, r)->Value = FormatFloat(kWeightFormat, weight);
    for (size_t k = 0; k < visible.size(); ++k) {
        const size_t p = size_t(visible[k]);
        g.GetCell(2 + int(k), r)->Value = FormatFloat(properties[p].Format, nutrient(p));
    }
}

std::vector<TMeisaiPrint::DayTable> TMeisaiPrint::BuildDays() const
{
    const size_t n = m_props.size();
    // Each ingredient value passes through its property's Rounder before it is stored and summed,
    // so every total is the sum of the values its ingredient rows carry.
    std::vector<zz::calc::Rounder> rounders;
    for (const NutritionProperty& p : m_props)
        rounders.emplace_back(p.Format);
    const zz::calc::Rounder weightRounder(kWeightFormat);

    // Running sums: one per nutrient property, the net weight last.
    std::vector<double> ry(n + 1, 0.0), meal(n + 1, 0.0), day(n + 1, 0.0);
    std::vector<DayTable> days;

    // A header row carries only its label; its nutrient values are zeros.
    auto header = [&](RowKind kind, const QString& label) {
        ListRow r;
        r.Kind = kind;
        r.Label = label;
        r.Nutrition.assign(n, 0.0);
        days.back().Rows.push_back(std::move(r));
    };
    // Emits the sums as a total row, then resets them for the next group.
    auto total = [&](RowKind kind, const QString& label, std::vector<double>& sums) {
        ListRow r;
        r.Kind = kind;
        r.Label = label;
        r.Weight = sums[n];
        r.Nutrition.assign(sums.begin(), sums.begin() + qsizetype(n));
        days.back().Rows.push_back(std::move(r));
        std::fill(sums.begin(), sums.end(), 0.0);
    };

    for (size_t i = 0; i < RecData.size(); ++i) {
        const DataRec& d = RecData[i];
        const DataRec* prev = i > 0 ? &RecData[i - 1] : nullptr;
        // A break at one level forces the levels below it: a new day is also a new meal and a new
        // dish, and the dish also changes with ry_sortNo or ry_Code.
        const bool newDay = !prev || d.Date != prev->Date;
        const bool newMeal = newDay || d.meal_no != prev->meal_no;
        const bool newRy = newMeal || d.ry_sortNo != prev->ry_sortNo || d.ry_Code != prev->ry_Code;
        // Totals close innermost first and before a new day is pushed, so they end the previous
        // day's table. For rows (day 1, meal 1, dish 1), (day 1, meal 1, dish 2) and (day 2, meal
        // 1, dish 1), the second row closes a dish total, and the third closes a dish, a meal and
        // a day total.
        if (prev) {
            if (newRy)
                total(RowKind::RySum, QStringLiteral("料理計"), ry);
            if (newMeal)
                total(RowKind::MealSum, QStringLiteral("食事計"), meal);
            if (newDay)
                total(RowKind::DaySum, QStringLiteral("日計"), day);
        }
        if (newDay)
            days.push_back(DayTable{d.Date, d.Date_Txt, {}});
        if (newMeal)
            header(RowKind::MealHeader, d.meal_Name);
        if (newRy)
            header(RowKind::RyHeader, d.Ry_Name);

        ListRow z;
        z.Kind = RowKind::Zai;
        z.Label = d.Z_Name;
        z.Weight = weightRounder(d.syoumi);
        z.Nutrition.assign(n, 0.0);
        for (size_t p = 0; p < n && p < d.Nutrition.size(); ++p)
            z.Nutrition[p] = rounders[p](d.Nutrition[p]);
        // Each ingredient adds to all three levels at once.
        for (auto* sums : {&ry, &meal, &day}) {
            for (size_t p = 0; p < n; ++p)
                (*sums)[p] += z.Nutrition[p];
            (*sums)[n] += z.Weight;
        }
        days.back().Rows.push_back(std::move(z));
    }
    // Closes the last open groups; with no rows there is no table to close.
    if (!days.empty()) {
        total(RowKind::RySum, QStringLiteral("料理計"), ry);
        total(RowKind::MealSum, QStringLiteral("食事計"), meal);
        total(RowKind::DaySum, QStringLiteral("日計"), day);
    }
    return days;
}

void TMeisaiPrint::SetHeader(TQPGrid& g, TQPPageSize Size) const
{
    const std::vector<int> visible = VisibleColumns(m_props);
    // The name column plus the weight column plus one column per visible property.
    const int cols = 2 + int(visible.size());
    // The table restarts from fresh columns and its title rows.
    StartTable(g, cols, kTitleRows, Size);
    // Centres the title text; data rows set their own row alignment.
    for (int c = 1; c < cols; ++c)
        g.GetColumn(c)->SetAlign(alCenter);

    auto cell = [&](int c, int r) -> TQPCell& { return *g.GetCell(c, r); };
    cell(0, 0).Value = QStringLiteral("食事");
    cell(0, 1).Value = QStringLiteral("料理名");
    cell(0, 2).Value = QStringLiteral("材料名");
    SetValueTitles(g, m_props, visible);
    // The four lines read as one band; the name column steps in under "食事".
    for (int r = 1; r < kTitleRows; ++r)
        g.GetRow(r)->SetTLineWrite(false);
    cell(0, 1).Indent = 1;
    cell(0, 1).TopLine.Write = true;
    cell(0, 2).Indent = 2;
    cell(0, 2).TopLine.Write = true;
    g.GetRow(kTitleRows - 1)->SetBLineWrite(true);
    g.GetColumn(cols - 1)->SetRLineWrite(true);
}

void TMeisaiPrint::AddMealHeader(TQPGrid& g, int r, const ListRow& row) const
{
    // Meal and dish headers leave their bottom line open and drop the value columns' left lines,
    // so the label reads across the whole row.
    TQPRow* line = g.GetRow(r);
    line->SetAlign(alLeft);
    line->SetBLineWrite(false);
    g.GetCell(0, r)->Value = row.Label;
    for (int c = 1; c < g.ColCount(); ++c)
        g.GetCell(c, r)->LeftLine.Write = false;
}

void TMeisaiPrint::AddRyHeader(TQPGrid& g, int r, const ListRow& row) const
{
    AddMealHeader(g, r, row);
    // A dish header is a meal header stepped in by one.
    g.GetCell(0, r)->Indent = 1;
}

void TMeisaiPrint::AddZaiRows(TQPGrid& g, int r, const ListRow& row, bool aboveHasBottom) const
{
    TQPRow* line = g.GetRow(r);
    line->SetAlign(alRight);
    // A top line is drawn only when the row above has no bottom line, so the lines do not double.
    line->SetTLineWrite(!aboveHasBottom);
    line->SetBLineWrite(true);
    // Light grey between ingredients; totals draw their bottom lines black.
    line->SetBLineColor(kLightGrey);
    TQPCell& name = *g.GetCell(0, r);
    name.Value = row.Label;
    name.Align = alLeft;
    name.Indent = 2;
    SetValues(g, r, row.Weight, m_props, VisibleColumns(m_props), [&](size_t p) { return row.Nutrition[p]; });
}

void TMeisaiPrint::AddSumRow(TQPGrid& g, int r, const ListRow& row) const
{
    TQPRow* line = g.GetRow(r);
    line->SetAlign(alRight);
    line->SetFill(true);
    // Only the day total draws its own top line; every total is filled with a black bottom line,
    // and the dish total is stepped in by one.
    line->SetTLineWrite(row.Kind == RowKind::DaySum);
    line->SetBLineWrite(true);
    line->SetBLineColor(0);
    TQPCell& name = *g.GetCell(0, r);
    name.Value = row.Label;
    name.Indent = row.Kind == RowKind::RySum ? 1 : 0;
    SetValues(g, r, row.Weight, m_props, VisibleColumns(m_props), [&](size_t p) { return row.Nutrition[p]; });
}

void TMeisaiPrint::BuildDayTable(TQPGrid& g, const DayTable& day, TQPPageSize Size) const
{
    SetHeader(g, Size);
    // Tracks whether the previous row drew a bottom line: headers do not, while ingredient and
    // total rows do.
    bool aboveHasBottom = true; // the last title row has its line
    for (const ListRow& row : day.Rows) {
        // Rows are appended one at a time after the title rows that SetHeader made.
        const int r = g.RowCount();
        g.SetRowCount(r + 1);
        switch (row.Kind) {
        case RowKind::MealHeader:
            AddMealHeader(g, r, row);
            aboveHasBottom = false;
            break;
        case RowKind::RyHeader:
            AddRyHeader(g, r, row);
            aboveHasBottom = false;
            break;
        case RowKind::Zai:
            AddZaiRows(g, r, row, aboveHasBottom);
            aboveHasBottom = true;
            break;
        case RowKind::RySum:
        case RowKind::MealSum:
        case RowKind::DaySum: {
            // A black line closes what the total sums up.
            TQPRow* above = g.GetRow(r - 1);
            // BuildDays places every total after an ingredient row or another total, so r - 1 is a
            // data row of the same table.
            above->SetBLineWrite(true);
            above->SetBLineColor(0);
            AddSumRow(g, r, row);
            aboveHasBottom = true;
            break;
        }
        }
    }
}

void TMeisaiPrint::BuildDocument(TQRVPdf& pdf, const TCalcFlags& Flags, bool printDate) const
{
    const TQPPageSize size = PageSizeOf(Flags);
    pdf.PrintDate = printDate;
    // The title, three subtitle lines, and a fourth line for the day's text.
    pdf.Title.Value = Title(Flags);
    pdf.SetSubTitleRows(4);
    pdf.SubTitle[0].Value = Flags.Title1;
    pdf.SubTitle[1].Value = Flags.Title2;
    pdf.SubTitle[2].Value = Flags.Title3;

    TQPGrid& g = *pdf.Grid();
    const std::vector<DayTable> days = BuildDays();
    if (days.empty()) {
        // Nothing to list: the page carries the title and subtitles, no table.
        g.SetRowCount(0);
        pdf.Print();
        return;
    }
    // One page per day: the shared grid is rebuilt and printed before the next day, and with a
    // DCode set the fourth subtitle names that page's day.
    for (const DayTable& day : days) {
        if (Flags.DCode != 0)
            pdf.SubTitle[3].Value = day.Date_Txt;
        BuildDayTable(g, day, size);
        pdf.Print();
    }
}

bool TMeisaiPrint::PrintMain(const TCalcFlags& Flags)
{
    // GetData leaves RecData empty when reading fails, so BuildDays yields no days and only the
    // title page is printed.
    GetData();
    try {
        TQRVPdf pdf(PageSizeOf(Flags));
        BuildDocument(pdf, Flags, zz::UserSettings::printDate());
        pdf.ShowPDF();
        return true;
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("TMeisaiPrint.PrintMain-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}

// Copies the raw rows, not BuildDays' totals: values are formatted without the Rounder pass, cells
// are tab-separated and lines end with CR LF; each nutrient heading is the name followed by its
// unit.
QString TMeisaiPrint::ClipBordText() const
{
    const std::vector<int> visible = VisibleColumns(m_props);
    const QString tab = QStringLiteral("\t");
    const QString crlf = QStringLiteral("\r\n");
    QString out = QStringLiteral("日付\t食事名\t料理名\t材料名\t正味量");
    for (int p : visible)
        out += tab + m_props[size_t(p)].Name + m_props[size_t(p)].PTanni;
    out += crlf;
    for (const DataRec& d : RecData) {
        out += d.Date_Txt + tab + d.meal_Name + tab + d.Ry_Name + tab + d.Z_Name + tab +
               FormatFloat(kWeightFormat, d.syoumi);
        for (int p : visible) {
            // A row with fewer values than properties reads 0 for the rest.
            const double v = size_t(p) < d.Nutrition.size() ? d.Nutrition[size_t(p)] : 0.0;
            out += tab + FormatFloat(m_props[size_t(p)].Format, v);
        }
        out += crlf;
    }
    return out;
}

TMeisaiPrint::CopyResult TMeisaiPrint::ClipBordOut([[maybe_unused]] const TCalcFlags& Flags)
{
    // The text is built even when the read fails, giving the heading line alone; the result then
    // carries true and false for the failed read.
    const bool read = GetData();
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) {
        KTErr_Write(QStringLiteral("TMeisaiPrint.ClipBordOut-Clipboard ERR!"));
        return {};
    }
    clip->setText(ClipBordText());
    return {true, read};
}
