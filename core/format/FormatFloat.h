#pragma once
// The program's one number formatter, with the toolkit rule it was written
// for: the value's 15-significant-digit decimal form is rounded half away
// from zero to the format's decimals (so "0.0" of 2.25 is "2.3"), and "." is
// always the decimal point and "," the thousands separator, whatever the
// locale.
//
// Format characters:
//   0    digit placeholder (always shown)
//   #    digit placeholder (shown when significant)
//   .    decimal point (the first one)
//   ,    thousands separators in the integer part
//   E+ E- e+ e-  scientific notation; the 0s after it give the exponent's
//        minimum digits ("E+" always shows the sign, "E-" only "-")
//   'x' "x"      literal text
//   ;    separates sections for positive;negative;zero values (a negative
//        section prints without sign; an empty section falls back to the
//        first)
// Any other character is copied. An empty format gives the general form
// (up to 15 significant digits, shortest). A negative value that rounds to
// zero prints without a sign.

#include <QString>

QString FormatFloat(const QString& format, double value);
