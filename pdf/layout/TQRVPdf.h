#pragma once
// The single-table layout engine: turns one large table into a multi-page PDF report in a
// new file of the temporary folder, with a header (creation date, title, subtitles), a
// footer and page numbers, and opens it in the desktop's viewer.
//
// Use: create, set Title, SubTitle, PrintDate and the Grid, call Print, then ShowPDF.

#include "pdf/layout/TQRVPdfBase.h"

class TQPGrid;

class TQRVPdf : public TQRVPdfBase {
public:
    // Creates the writer, the output file (exclusively) and the document's first page.
    explicit TQRVPdf(TQPPageSize pageSize);
    // An output file that was never finished by ShowPDF is closed and removed.
    ~TQRVPdf() override;

    // Resizes the subtitles and resets every one to an empty text of size 12, fiGothic, alLeft.
    void SetSubTitleRows(int count);

    TQPGrid* Grid() const { return FGrid.get(); }

    // Lays out all pages.
    void Print();

protected:
    void DetachCanvas() override;

private:
    std::unique_ptr<TQPGrid> FGrid;
};
