#pragma once
// Reading numbers typed into edits. ReadDecimalText is the one test for "this
// edit text is a number", shared by every numeric edit: the text must pass
// the tolerant integer test and read wholly as a finite decimal number
// ("12.5" yes; "", "12a", "1.2.3" no). Thousands separators as FormatFloat
// writes them are ignored.

#include <QString>

bool ReadDecimalText(const QString& text, double& value);

// The float reading alone, for text the program formatted itself.
bool ReadFloatText(const QString& text, double& value);
