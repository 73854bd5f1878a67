#pragma once
// Forces the calculation's split loops and reads into a number of parts for
// a scope, so that small fixtures run the paths a long calculation takes.
#include "evaluation/CalcThreads.h"

namespace zztest {

class ForcedParts {
public:
    explicit ForcedParts(int parts) { zz::calc::forceCalcParts(parts); }
    ~ForcedParts() { zz::calc::forceCalcParts(0); }
    ForcedParts(const ForcedParts&) = delete;
    ForcedParts& operator=(const ForcedParts&) = delete;
};

} // namespace zztest
