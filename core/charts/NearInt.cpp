/*
 * Clamps to ±1e9 so the int conversion stays defined, then rounds with nearbyint under to-nearest
 * mode, restoring any other mode afterwards.
 */
#include "core/charts/NearInt.h"

#include <cfenv>
#include <cmath>

int NearInt(double x)
{
    if (!std::isfinite(x))
        return 0;
    constexpr double limit = 1.0e9;
    if (x > limit)
        x = limit;
    else if (x < -limit)
        x = -limit;
    // The current rounding mode is to-nearest-even unless someone changed it.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const int r = static_cast<int>(std::nearbyint(x));
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    return r;
}
