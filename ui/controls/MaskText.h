#pragma once
// Edit-mask formatting of a text for display: "mask;save-literals;blank".
//
// Mask characters: L l A a C c 0 9 # take one character of the text each;
// > and < switch to upper and lower case, <> switches case conversion off;
// \ makes the next character literal; ! is accepted and ignored; any other
// character is a literal. With save-literals on (the default, field "1") the
// text holds the literals too and is laid over the mask position by position;
// with "0" its characters fill only the input positions. A missing character
// shows as the blank character (default "_"). Characters are not checked
// against their position: the formatter shows text, it does not validate it.

#include <QString>

namespace zz {
QString FormatMaskText(const QString& editMask, const QString& value);
}
