#include "ui/results/DetailListingClipboard.h"

#include "core/messages/MsgDialogs.h"
#include "evaluation/TMeisaiPrint.h"

namespace zz {

bool copyDetailListing(const TCalcFlags& flags)
{
    if (!TMeisaiPrint::CopyToClipboard(flags).copied)
        return false; // the failure is in the log
    MsgInfo(QStringLiteral("クリップボードへコピーされました。"));
    return true;
}

} // namespace zz
