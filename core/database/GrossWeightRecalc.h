#pragma once
// Recomputes the gross weights (Junbi) of every stored ingredient row whose
// food was changed, from its net weight and the food's refuse and
// weight-change rates collected in w_chg_zai, then empties w_chg_zai.
//
// The one net-to-gross rule of the program: gross = net / ((100 - Ref) / 100),
// then * 100 / Wca when Wca > 0. A refuse rate of 100 or more has no gross
// weight; such rows keep the gross weight they have.

#include "core/database/StepProgress.h"
#include "platform/db/Database.h"

#include <utility>
#include <vector>

namespace zz {

class GrossWeightRecalc {
public:
    // Runs the recalculation on the shared connection. Does nothing (and
    // shows no progress window) when w_chg_zai is empty. All tables change in
    // one transaction: on a failure the line is logged, nothing is written and
    // w_chg_zai keeps its rows for the next run. True when nothing failed.
    //
    // Inside an open transaction it is a part of that transaction (an import
    // recalculates before it commits, so that no import stays without its
    // gross weights). keepList leaves w_chg_zai as it is, for a caller whose
    // later steps add rows of the same foods.
    static bool Reculc(db::Connection& c, const StepProgressFactory& progress = {},
                       const LogWriter& log = {}, bool keepList = false);

    // The rule in C++ (editors, imports). Returns oldGross for Ref >= 100.
    static double netToGross(double net, double ref, double wca, double oldGross);

    // The rule as an SQL expression over three REAL-valued expressions; only
    // valid where ref < 100 (callers filter those rows out).
    static QString netToGrossSql(const QString& net, const QString& ref, const QString& wca);

    // Day-menu code ranges of the diary batches, both bounds inclusive:
    // (0,100), (100,200), ... up to the first upper bound not below koMax.
    static std::vector<std::pair<qint64, qint64>> batchRanges(qint64 koMax);

    static constexpr const char* kCaption = "再計算中";
    static constexpr const char* kLabel = "データ量により数分かかる場合があります。";
};

} // namespace zz
