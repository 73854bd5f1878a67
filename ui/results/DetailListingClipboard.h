#pragma once
// The detail listing's clipboard button as the windows offer it (the diary's
// period listing): the listing's text goes to the clipboard, then the user is
// told so. A listing that could not read every row still copies the rows
// read before the failure, and says so too.

struct TCalcFlags;

namespace zz {

// True when the text reached the clipboard (the message was shown).
bool copyDetailListing(const TCalcFlags& flags);

} // namespace zz
