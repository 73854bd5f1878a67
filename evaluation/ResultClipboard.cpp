/*
 * Builds the result window's grid cells and clipboard texts from the report objects, with no
 * window involved. Each grid builder writes two header rows, then one row per data line, then a
 * total row, and formats numbers with FormatFloat and each column's own format. gridClipText joins
 * any such grid. clipPageFor maps the selected tab caption and inner page to what the copy button
 * copies.
 */
#include "evaluation/ResultClipboard.h"

#include "core/format/FormatFloat.h"
#include "evaluation/TExchangePrint.h"
#include "evaluation/TGunPrint.h"

namespace zz::calc {

namespace {

const QString kTab = QStringLiteral("\t");
const QString kCrLf = QStringLiteral("\r\n");
const QString kWeightFormat = QStringLiteral("0.00");
const QString kUnitFormat = QStringLiteral("0.0");

} // namespace

GridCells gunGridCells(const TGunPrint& gun)
{
    const auto& props = gun.Properties();
    GridCells out;
    QStringList top{QString(), QString(), QStringLiteral("正味量")};
    QStringList units{QStringLiteral("食品群"), QStringLiteral("詳細"), QStringLiteral("(g)")};
    for (const NutritionProperty& p : props) {
        if (!p.Visible)
            continue;
        top << p.Name;
        units << p.PTanni;
    }
    out.push_back(top);
    out.push_back(units);
    // Appends the net weight, then one formatted value per visible property, indexed by property
    // position; a value list shorter than the property list is padded with 0, so the columns stay
    // under their headers.
    auto numbers = [&](QStringList& row, double weight, const std::vector<double>& values) {
        row << FormatFloat(kWeightFormat, weight);
        for (size_t i = 0; i < props.size(); ++i)
            if (props[i].Visible)
                row << FormatFloat(props[i].Format, i < values.size() ? values[i] : 0.0);
    };
    for (const GunDataRec& rec : gun.GunData) {
        QStringList row{rec.Dai_Name, rec.Syou_Name};
        numbers(row, rec.Syoumi, rec.Nutrition);
        out.push_back(row);
    }
    QStringList total{QString(), QStringLiteral("合計")};
    // The total row takes its weight from the last element of SumRec and its nutrient sums from
    // the same vector by property index; an empty SumRec gives 0 in every column.
    numbers(total, gun.SumRec.empty() ? 0.0 : gun.SumRec.back(), gun.SumRec);
    out.push_back(total);
    return out;
}

GridCells exchangeGridCells(const TExchangePrint& report, int day)
{
    GridCells out;
    QStringList top{QString(), QString(), QString(), QStringLiteral("正味量")};
    QStringList second{QStringLiteral("食事"), QStringLiteral("料理名"), QStringLiteral("材料名"), QStringLiteral("(g)")};
    for (const ExchangeGroupHeading& g : report.Groups()) {
        top << g.Name;
        second << g.Name2;
    }
    for (const ExchangeValueColumn& v : report.ValueColumns()) {
        const NutritionProperty* p = report.Property(v.Property);
        // A value column is headed by its screen heading when one is set, else by its property's
        // name, else left blank when the property is not found.
        top << (!v.ScreenHeading.isEmpty() ? v.ScreenHeading : p ? p->Name : QString());
        second << (p ? p->PTanni : QString());
    }
    out.push_back(top);
    out.push_back(second);

    const int units = report.UnitCount();
    const int values = report.ValueCount();
    const QStringList& formats = report.Formats();
    // A day outside 0 to DayBlocks().size()-1 gives no block, so only the header rows and a total
    // of zeros are written.
    const ExchangeDay* block = day >= 0 && day < int(report.DayBlocks().size())
                                   ? &report.DayBlocks()[size_t(day)]
                                   : nullptr;
    if (block) {
        const ExchangeLines& lines = block->Lines;
        for (size_t i = 0; i < lines.size(); ++i) {
            QStringList row{lines.MealName(i), lines.RName(i), lines.Name(i), FormatFloat(kWeightFormat, lines.Syoumi(i))};
            for (int v = 0; v < values; ++v) {
                QString text = FormatFloat(formats[v], lines.Value(i, v));
                // Only the first UnitCount() value columns are units; in a line, a unit whose text
                // is exactly "0.0" shows as one blank, while the total row keeps "0.0".
                if (v < units && text == kUnitFormat)
                    text = QStringLiteral(" "); // no unit
                row << text;
            }
            out.push_back(row);
        }
    }
    QStringList total{QString(), QString(), QStringLiteral("合計"),
                      FormatFloat(kWeightFormat, block ? block->SyoumiSum : 0.0)};
    for (int v = 0; v < values; ++v)
        total << FormatFloat(formats[v], block && v < int(block->Sums.size()) ? block->Sums[size_t(v)] : 0.0);
    out.push_back(total);
    return out;
}

QString gridClipText(const GridCells& cells)
{
    QString out;
    for (const QStringList& row : cells) {
        // Every cell, the last one included, is followed by TAB, so a row of 3 cells gives 3 tabs
        // before its CR LF.
        for (const QString& cell : row)
            out += cell + kTab;
        out += kCrLf;
    }
    return out;
}

QString ibListClipText(const std::vector<IBClipRow>& rows)
{
    QString out;
    for (const char* h : {"栄養素", "摂取量", "推定平均必要量", "推奨量", "目安量", "目標量", "耐容上限量"})
        out += QString::fromUtf8(h) + kTab;
    out += kCrLf;
    for (const IBClipRow& r : rows) {
        // Hidden gauges are skipped; the name and unit share one cell.
        if (!r.Visible)
            continue;
        out += r.Name + r.Unit + kTab;
        out += r.Intake + kTab + r.EAR + kTab + r.RDA + kTab + r.AI + kTab + r.DG + kTab;
        out += r.UL + kCrLf;
    }
    return out;
}

QString pfcClipText(const std::vector<PanelTexts>& lines)
{
    QString out;
    for (const PanelTexts& l : lines)
        out += l.Label + kTab + l.Value + kCrLf;
    return out;
}

ClipPage clipPageFor(const QString& tabCaption, int innerPage)
{
    // Captions are compared exactly. An unknown caption, or an inner page other than 0 to 2,
    // copies nothing.
    if (tabCaption == QStringLiteral("群別集計表"))
        return ClipPage::GunGrid;
    if (tabCaption == QStringLiteral("糖尿病交換表"))
        return ClipPage::TouGrid;
    if (tabCaption == QStringLiteral("腎臓病交換表"))
        return ClipPage::ZinGrid;
    if (tabCaption == QStringLiteral("栄養摂取状況")) {
        switch (innerPage) {
        case 0: return ClipPage::IBList;
        case 1: return ClipPage::ISGrid;
        case 2: return ClipPage::PFC;
        default: return ClipPage::None;
        }
    }
    return ClipPage::None;
}

} // namespace zz::calc
