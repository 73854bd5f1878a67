#pragma once
// The page header both layout engines write: the creation date line, the title and the
// subtitles. The engines differ only in how far the title moves the cursor down.

#include "pdf/layout/QRVPdfTypes.h"

#include <QDate>
#include <QList>

class TPDFContents;

namespace zz::pdf {

// Writes the header on the canvas and lowers currentY: by titleAdvance after the title,
// then by each subtitle's size + 2 (empty subtitles still take their room).
void drawReportHeader(TPDFContents* canvas, const TQPRect& pageRect, const TQPTitle& title,
                      const QList<TQPTitle>& subTitles, bool printDate, const QDate& date, double titleAdvance,
                      double& currentY);

} // namespace zz::pdf
