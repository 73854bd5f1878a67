/*
 * Reads decimal text in the C locale after trimming it and removing every comma. Non-finite
 * results are refused, and value is left untouched on failure.
 */
#include "core/format/NumberText.h"

#include "core/Common.h"

#include <QLocale>

#include <cmath>

bool ReadFloatText(const QString& text, double& value)
{
    QString t = text.trimmed();
    t.remove(QChar(','));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ReadDecimalText(const QString& text, double& value)
{
    return IsNumeric(text) && ReadFloatText(text, value);
}
