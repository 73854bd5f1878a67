#pragma once
// The program's fixed user messages, numbered 1 to 59 in their order of
// declaration, with how each is shown. "\r" inside a text is a line break.
// Some texts are fragments joined with a document name: 1 (a double quote) is
// put before the name; 2 and 46 begin with the closing double quote; 14, 15,
// 18, 21, 47, 57 and 59 begin with a particle.

#include <QString>

namespace zz {

// Dialog buttons (a set is an OR of these) and the dialog's modal results.
enum MsgButton : unsigned {
    mbNone = 0,
    mbOK = 1u << 0,
    mbCancel = 1u << 1,
    mbYes = 1u << 2,
    mbNo = 1u << 3,
};
using MsgButtons = unsigned;

enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};

enum class MsgKind {
    Fragment,      // joined into another text, never shown alone
    Unused,        // kept in the table, no caller
    Warning,
    Error,
    Information,
    Confirmation,
};

struct MessageEntry {
    int number;
    const char* utf8;
    MsgKind kind;
    MsgButtons buttons;
    MsgButton defaultButton; // mbNone: the platform's default
};

inline constexpr int kMessageCount = 59;

// The entry of message `number` (1..59); null outside that range.
const MessageEntry* messageEntry(int number);

// The text of message `number`; empty outside 1..59.
QString messageText(int number);

// The warning of every failed save (the table has no text for it), with the
// system's cause of the last failed save when it had one (as a backup names
// it: the cause line and the system's text). While data writes are held
// after damage met while working, every save is refused: the text then says
// why instead (zz::writesHeldText, the damaged file named).
QString saveErrorText();
// The warning of another failed writing action (an import, a batch edit):
// its own text, and while data writes are held the same account of the hold.
QString writeErrorText(const QString& failure);
// What the last save ended with: the system error (errno) of its failed read
// or write, or 0 (a save that succeeded, or failed for another reason).
void noteSaveFault(int error);

} // namespace zz
