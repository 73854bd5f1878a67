/*
 * Totals the calculation rows per food group and lays them out as a PDF table. The constructor
 * does all reading: it reuses the window's reading when it holds every nutrient field, otherwise
 * it reads through a connection from the report source. CheckDays counts a diary's days and may
 * open the connection and read the rows; GetData then reuses both, links the foods and builds
 * GunData and SumRec. BuildReport only reads GunData, SumRec and the properties, so it can run any
 * number of times after construction. PrintMain wraps BuildReport with a page and the viewer,
 * turning any exception into a log line.
 */
#include "evaluation/TGunPrint.h"

#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "evaluation/CalcCore.h"
#include "evaluation/CalcDataReader.h"
#include "evaluation/CalcReading.h"
#include "evaluation/ReportSource.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/db/Database.h"

#include <memory>

// Delegates to the full constructor with the program's report source and the loaded nutrient
// properties.
TGunPrint::TGunPrint(const TCalcFlags& Flags)
    : TGunPrint(Flags, zz::calc::ReportSource::program(), zz::calc::ReportSource::loadedNutritionProperties())
{
}

TGunPrint::TGunPrint(const TCalcFlags& Flags, zz::calc::ReportSource source, std::vector<NutritionProperty> properties)
    : CFlag(Flags), m_source(std::move(source)), m_props(std::move(properties))
{
    // One zero per property plus the net-weight slot, so if a read fails, anything indexing SumRec
    // by property still finds a value.
    SumRec.assign(m_props.size() + 1, 0.0);
    // These three are passed to CheckDays and then to GetData, so the second reuses the
    // connection, rows and background food read that the first produced.
    std::shared_ptr<zz::db::Connection> c;
    std::optional<zz::calc::CalcItems> rows;
    std::future<zz::calc::CalcFoods> foods;
    // The window's one reading of the rows, when it holds every column here.
    if (const zz::calc::CalcReading* reading = m_source.reading()) {
        // itemsWith gives no value when the reading lacks any of the fields; the rows are then
        // read from the database. m_sharedRows tells GetData that the rows came already linked.
        rows = reading->itemsWith(Fields());
        m_sharedRows = rows.has_value();
    }
    // CheckDays has to run first because DaysCnt is the divisor GetData passes to
    // buildFoodGroupTable.
    CheckDays(c, rows, foods);
    // After a failed connection or day read, GunData stays empty and SumRec stays all zero.
    if (!m_daysFailed)
        GetData(c, rows, foods);
    RecCount = qint32(GunData.size());
    // Runs on every path, after both reads have used the reading.
    m_source.dropReading();
}

TGunPrint::~TGunPrint() = default;

QStringList TGunPrint::Fields() const
{
    QStringList fields;
    for (const NutritionProperty& p : m_props)
        fields << p.FieldName;
    return fields;
}

std::future<zz::calc::CalcFoods> TGunPrint::StartFoods(zz::db::Connection& c) const
{
    // Returns an invalid future; GetData's valid() check then falls back to attachFoods on the
    // same connection.
    if (!m_source.opensNewConnections())
        return {};
    try {
        return zz::calc::readEveryCalcFoodAside(c, Fields());
    } catch (const std::exception&) {
        return {}; // the rows' own read says what failed
    }
}

void TGunPrint::CheckDays(std::shared_ptr<zz::db::Connection>& c, std::optional<zz::calc::CalcItems>& rows,
                          std::future<zz::calc::CalcFoods>& foods)
{
    // Kinds other than diaries keep a divisor of 1 and no days.
    DaysCnt = 1;
    Days.clear();
    if (!zz::calc::isDiaryKind(CFlag.FileType))
        return;
    try {
        // The connection is handed back through c so that GetData does not open a second one.
        c = m_source.open();
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.CheckDays-DBConnectionErr!!"));
        m_daysFailed = true;
        return;
    }
    // The food read starts before the row read so both can proceed together; it is not needed when
    // the rows came from the window's reading.
    if (!rows)
        foods = StartFoods(*c);
    try {
        // The days come with the rows, read once for the totals as well.
        if (!rows)
            rows = zz::calc::readCalcRows(*c);
        const QStringList& days = rows->sortedDays;
        // Only the first ten characters, the ISO date part, are parsed; a string that does not
        // parse gives an invalid QDate.
        for (const QString& d : days)
            Days.push_back(QDate::fromString(d.left(10), Qt::ISODate));
        // A period without rows still divides by one day, never by zero.
        DaysCnt = qMax(1, int(days.size()));
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.CheckDays-DBOpenErr!!"));
        m_daysFailed = true;
    }
}

void TGunPrint::GetData(std::shared_ptr<zz::db::Connection>& c, std::optional<zz::calc::CalcItems>& rows,
                        std::future<zz::calc::CalcFoods>& foods)
{
    // A diary's connection is already open from counting its days.
    if (!c) {
        // Reached for reports other than diaries, which have no connection yet, or after CheckDays
        // has been skipped.
        try {
            c = m_source.open();
        } catch (const std::exception&) {
            KTErr_Write(QStringLiteral("TGunPrint.GetData-DBConnectionErr!!"));
            return;
        }
        if (!rows)
            foods = StartFoods(*c);
    }
    // fields and formats are parallel to m_props, so index i in either refers to property i.
    const QStringList fields = Fields();
    std::vector<QString> formats;
    for (const NutritionProperty& p : m_props)
        formats.push_back(p.Format);
    std::vector<zz::calc::FoodGroupDef> groups;
    std::vector<zz::calc::MissingFood> missing;
    try {
        groups = zz::calc::readFoodGroups(*c);
        // Starts true when the rows came linked from the window's reading, which skips both ways
        // of linking below.
        bool linked = m_sharedRows;
        if (!rows)
            rows = zz::calc::readCalcRows(*c);
        // foods.get() is called at most once here; if linkFoods throws, linked stays false and
        // attachFoods reads the foods over c instead.
        if (!linked && foods.valid()) {
            try {
                zz::calc::linkFoods(*rows, foods.get());
                linked = true;
            } catch (const std::exception&) {
                // the master not to be read from its file alone: read here
            }
        }
        if (!linked)
            zz::calc::attachFoods(*c, *rows, fields);
        // Missing foods are read only when some rows have none, and only for the log lines below.
        if (rows->missingRows > 0)
            missing = zz::calc::readMissingFoods(*c);
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TGunPrint.GetData-DBOpenErr!!"));
        return;
    }
    try {
        // sumRoundedByGroup rounds each row to its property's format before summing per group;
        // buildFoodGroupTable then uses DaysCnt as the divisor. For example, 300 g in a group over
        // 3 days gives a 100 g line.
        zz::calc::FoodGroupTable t =
            zz::calc::buildFoodGroupTable(groups, zz::calc::sumRoundedByGroup(*rows, formats), formats, DaysCnt);
        GunData = std::move(t.lines);
        SumRec = std::move(t.sumRec);
        // Rows no group line would show are counted under "不明"; say which.
        for (const zz::calc::UnknownGroup& u : t.unknown) {
            // Rows with no food at all are left to logMissingFoods rather than being logged here
            // as an unknown group.
            if (u.syouCd == zz::calc::kNoFoodGroup)
                continue; // named food by food below
            KTErr_Write(QStringLiteral("TGunPrint.GetData-bun_m[") + QString::number(u.syouCd)
                        + QStringLiteral("]NotFound!! ") + QString::number(u.rows) + QStringLiteral(" rows, ")
                        + FormatFloat(QStringLiteral("0.00"), u.weight) + QStringLiteral(" g counted under ")
                        + zz::calc::kUnknownGroupName);
        }
        zz::calc::logMissingFoods(QStringLiteral("TGunPrint.GetData"), missing);
    } catch (const std::exception&) {
        // Resets to the constructor's starting state, so the lines and the total never disagree.
        KTErr_Write(QStringLiteral("TGunPrint.GetData-DBReadErr!!"));
        GunData.clear();
        SumRec.assign(m_props.size() + 1, 0.0);
    }
}

QString TGunPrint::Title() const
{
    return CFlag.MainTitle.isEmpty() ? QStringLiteral("群別集計表") : CFlag.MainTitle;
}

void TGunPrint::BuildReport(TQRVPdf& pdf, TQPPageSize Size, bool printDate) const
{
    pdf.PrintDate = printDate;
    pdf.Title.Value = Title();
    pdf.SetSubTitleRows(3);
    pdf.SubTitle[0].Value = CFlag.Title1;
    pdf.SubTitle[1].Value = CFlag.Title2;
    pdf.SubTitle[2].Value = CFlag.Title3;

    // Indices into m_props: with five properties and property 2 hidden, visible is {0,1,3,4} and
    // fills columns 2 to 5, while the values stay indexed by property.
    std::vector<int> visible;
    for (size_t i = 0; i < m_props.size(); ++i)
        if (m_props[i].Visible)
            visible.push_back(int(i));

    double fontSize = 9;
    int firstWidth = 12;
    // A3 portrait also widens the first column from 12 to 16 characters.
    switch (Size) {
    case psA4tate:
    case psA4yoko: fontSize = 9; break;
    case psA3tate: fontSize = 12; firstWidth = 16; break;
    case psA3yoko: fontSize = 10; break;
    case psB4tate:
    case psB4yoko: fontSize = 13; break;
    }

    // Runs of lines under one major group each get a band row first.
    int bands = 0;
    // The same test as the band rows below. Dai_CD values 1,1,2,2,2 give 2 bands, so the grid has
    // 4 + 2 + 5 + 1 = 12 rows.
    for (size_t i = 0; i < GunData.size(); ++i)
        if (i == 0 || GunData[i].Dai_CD != GunData[i - 1].Dai_CD)
            ++bands;

    TQPGrid& g = *pdf.Grid();
    const int cols = 2 + int(visible.size());
    const int titleRows = 4;
    g.SetColCount(cols);
    // Must equal the rows written below: the title rows, one band per major-group run, one row per
    // line, and the total.
    g.SetRowCount(titleRows + bands + int(GunData.size()) + 1);
    g.SetDefaultFontSize(fontSize);
    g.TitleRows = titleRows;
    g.TitleCols = 1;
    for (int c = 0; c < cols; ++c)
        g.GetColumn(c)->SetWidthOfStrLen(c == 0 ? firstWidth : 4);
    for (int r = 0; r < g.RowCount(); ++r)
        g.GetRow(r)->SetFontSize(fontSize);

    // The same value in each of the three colour bytes; it is used for the bottom lines between
    // group lines.
    const TColor grey = 190 | (190 << 8) | (190 << 16);
    auto cell = [&](int c, int r) -> TQPCell& { return *g.GetCell(c, r); };

    // Title rows: every column from 1 on centred; only row 3 has a bottom line.
    cell(0, 0).Value = QStringLiteral("食品群");
    cell(1, 0).Value = QStringLiteral("正味量");
    cell(1, 3).Value = QStringLiteral("(g)");
    // Column 2 + k shows property visible[k], with its three name parts in rows 0 to 2 and its
    // unit in row 3.
    for (size_t k = 0; k < visible.size(); ++k) {
        const NutritionProperty& p = m_props[size_t(visible[k])];
        const int c = 2 + int(k);
        cell(c, 0).Value = p.PName1;
        cell(c, 1).Value = p.PName2;
        cell(c, 2).Value = p.PName3;
        cell(c, 3).Value = p.PTanni;
    }
    for (int r = 0; r < titleRows; ++r) {
        for (int c = 1; c < cols; ++c)
            cell(c, r).Align = alCenter;
    }
    for (int t = 1; t < titleRows; ++t)
        g.GetRow(t)->SetTLineWrite(false); // the four header lines read as one band
    g.GetRow(titleRows - 1)->SetBLineWrite(true);
    g.GetColumn(cols - 1)->SetRLineWrite(true);

    int r = titleRows;
    // Each row draws a top line only when the row above drew no bottom line, so no line is drawn
    // twice.
    bool aboveHasBottom = true; // the last title row has its line
    for (size_t i = 0; i < GunData.size(); ++i) {
        const GunDataRec& rec = GunData[i];
        if (i == 0 || rec.Dai_CD != GunData[i - 1].Dai_CD) {
            TQPRow* band = g.GetRow(r);
            band->SetAlign(alLeft);
            band->SetTLineWrite(!aboveHasBottom);
            band->SetBLineWrite(false);
            cell(0, r).Value = rec.Dai_Name;
            for (int c = 1; c < cols; ++c)
                cell(c, r).LeftLine.Write = false;
            aboveHasBottom = false;
            ++r;
        }
        TQPRow* row = g.GetRow(r);
        row->SetAlign(alRight);
        row->SetBLineWrite(true);
        row->SetBLineColor(grey);
        row->SetTLineWrite(!aboveHasBottom);
        cell(0, r).Value = rec.Syou_Name;
        cell(0, r).Align = alLeft;
        cell(0, r).Indent = 1;
        cell(1, r).Value = FormatFloat(QStringLiteral("0.00"), rec.Syoumi);
        for (size_t k = 0; k < visible.size(); ++k) {
            const size_t p = size_t(visible[k]);
            // Nutrition is indexed by property position p, not by column k.
            cell(2 + int(k), r).Value = FormatFloat(m_props[p].Format, rec.Nutrition[p]);
        }
        aboveHasBottom = true;
        ++r;
    }
    // With no lines, r is still titleRows and there is no line row to close.
    if (r > titleRows) {
        // The last line row closes the body with a black line.
        g.GetRow(r - 1)->SetBLineColor(0);
    }
    TQPRow* total = g.GetRow(r);
    total->SetAlign(alRight);
    total->SetTLineWrite(false); // the row above always ends with a line
    total->SetFill(true);
    total->SetBLineWrite(true);
    total->SetBLineColor(0);
    cell(0, r).Value = QStringLiteral("合計");
    // The last element of SumRec is the total net weight.
    cell(1, r).Value = FormatFloat(QStringLiteral("0.00"), SumRec.empty() ? 0.0 : SumRec.back());
    for (size_t k = 0; k < visible.size(); ++k) {
        const size_t p = size_t(visible[k]);
        // A property beyond SumRec's size prints as zero.
        cell(2 + int(k), r).Value = FormatFloat(m_props[p].Format, p < SumRec.size() ? SumRec[p] : 0.0);
    }
}

bool TGunPrint::PrintMain(TQPPageSize Size)
{
    try {
        TQRVPdf pdf(Size);
        BuildReport(pdf, Size, zz::calc::ReportSource::printDate());
        pdf.Print();
        pdf.ShowPDF();
        return true;
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("TGunPrint.PrintMain-") + QString::fromUtf8(e.what()) + QStringLiteral(" ERR!"));
        return false;
    }
}
