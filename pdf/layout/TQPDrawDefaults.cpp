/*
 * The base setters only store the value; a grid's overrides also restyle its columns and rows.
 */
#include "pdf/layout/TQPDrawDefaults.h"

TQPDrawDefaults::TQPDrawDefaults(TPDFContents* canvas)
    : FCanv(canvas)
{
}

TQPDrawDefaults::~TQPDrawDefaults() = default;

void TQPDrawDefaults::SetDefaultFont(TPDFFontID value)
{
    FDefFont = value;
}

void TQPDrawDefaults::SetDefaultFontSize(double value)
{
    FDefFontSize = value;
}
