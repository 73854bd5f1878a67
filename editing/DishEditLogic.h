#pragma once
// The rules of the dish editor that need no window: the net/gross conversion
// of one ingredient row, the input check before a save or a calculation, and
// the rows the calculation reads from w_CalcData.
#include "core/database/StepProgress.h"
#include "documents/RyDataRecord.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>

namespace zz {

// Which control the input check sends the focus to.
enum class DishField { None, Name, Servings, Grid };

struct DishInputProblem {
    int message = 0; // number in the message table; 0 when the input is fine
    DishField focus = DishField::None;
    bool ok() const { return message == 0; }
};

class DishEditLogic {
public:
    // The net quantity cell of a row was edited. An empty cell counts as 0;
    // text that is no number changes nothing (false). When the value differs
    // from the row's net quantity, the net quantity is set and the gross
    // quantity follows by the program's one rule (a refuse rate of 100 or
    // more keeps the gross quantity as it was). True when the row changed.
    static bool SyoumiChanged(RyDataRecord& row, const QString& cellText);
    // The gross quantity cell was edited: the net quantity follows
    // (gross less the refuse share, then times Wca / 100 when Wca > 0).
    static bool JunbiChanged(RyDataRecord& row, const QString& cellText);
    // The refusal of a cell's text (gross: the gross-weight cell) whose net
    // or gross weight, as the row would take them, leaves the bound a
    // restore and a drop hold them to; empty when the row may take it. The
    // two above leave the row as it was for such a text.
    static QString AmountRefusal(const RyDataRecord& row, const QString& cellText, bool gross);
    // The refusal of a food with these rates for the row: the gross weight
    // its net weight would then have leaves the bound; empty when it may.
    static QString FoodRefusal(const RyDataRecord& row, double ref, double wca);
    // The inverse of the gross rule, rounded as the editor rounds.
    static double grossToNet(double gross, double ref, double wca);

    // The first problem of the input, in the order the editor checks them.
    static DishInputProblem CheckInput(const QString& name, const QString& servings, int rowCount);

    // The servings box as a number (0 when it is not one).
    static int servingsOf(const QString& servings);

    // Empties w_CalcData and writes one row per ingredient row (net grams per
    // person) in one transaction. On a failure the step's line is logged,
    // the transaction rolled back and false returned.
    static bool WriteCalcData(db::Connection& c, const RyDataList& rows, int servings,
                              const QDateTime& now, const LogWriter& log = {});

    // The number texts of the quantity cells.
    static QString quantityText(double v);

    static constexpr const char* kDeleteFailed =
        "TEditRyouri.CalcExecute-DeleteQueryExeCute-ADOCommandExecute ERR!";
    static constexpr const char* kOpenFailed = "TEditRyouri-[w_CalcData]Open-Error";
    static constexpr const char* kWriteFailed = "TEditRyouri.CalcExecute-[w_CalcData]Write-Error";
};

} // namespace zz
