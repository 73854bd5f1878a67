#pragma once
// The texts of the result window's tables, built without the window: the
// cells of each grid as the window shows them, and the clipboard texts of
// every page (cells separated by TAB, rows ended by CR LF), so that what is
// pasted into a spreadsheet is exactly what the user sees.

#include <QString>
#include <QStringList>

#include <vector>

class TExchangePrint;
class TGunPrint;

namespace zz::calc {

// The cells of a grid, row by row.
using GridCells = std::vector<QStringList>;

// The group table: two header rows (the name columns' titles in row 1), one
// row per group line and the total row; only visible nutrients.
GridCells gunGridCells(const TGunPrint& gun);

// An exchange table for one day (0-based): two header rows, one row per
// ingredient line, the total row. A unit that shows "0.0" is one blank in a
// line and "0.0" in the total. A day the report does not hold gives the
// header rows and a total of zeros.
GridCells exchangeGridCells(const TExchangePrint& report, int day);

// A grid on the clipboard: every cell followed by TAB, every row by CR LF.
QString gridClipText(const GridCells& cells);

// One reference-intake gauge: what its labels show.
struct IBClipRow {
    bool Visible = true;
    QString Name, Unit;
    QString Intake, EAR, RDA, AI, DG, UL;
};
// The reference-intake list: a header line, then one line per visible gauge.
QString ibListClipText(const std::vector<IBClipRow>& rows);

// One line of the balance and ratio page: label panel and value panel.
struct PanelTexts {
    QString Label;
    QString Value;
};
// The balance and ratio page: label TAB value CR LF per line.
QString pfcClipText(const std::vector<PanelTexts>& lines);

// What the copy button copies, chosen by the selected tab's caption and, on
// the person tab, by the selected inner page (0 intakes, 1 targets, 2 ratios).
enum class ClipPage { None, GunGrid, TouGrid, ZinGrid, IBList, ISGrid, PFC };
ClipPage clipPageFor(const QString& tabCaption, int innerPage);

} // namespace zz::calc
