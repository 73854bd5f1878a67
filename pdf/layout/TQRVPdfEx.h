#pragma once
// The print-item layout engine: a report made of print items (tables, text boxes), each
// in a rectangle given in per cent of the page's free area, written to a new PDF file in
// the temporary folder and opened in the desktop's viewer.
//
// Pages: the header (creation date, title, subtitles) on every page; header items on
// every page; main items until each has finished (a table may need several pages);
// footer items once all main items are done, on a new page when they would not fit
// under them. Pages are numbered only when the report has more than one.
//
// Use:
//   TQRVPdfEx pdf(psA4tate);           // creates the file and opens the document
//   pdf.Title.Value = ...; pdf.SetSubTitleRows(2); pdf.SubTitle[0].Value = ...;
//   const int t = pdf.AddGrid();       // or AddTextBox(), AddRader(), AddPFC(), AddLGraph()
//   TQPGridEx* grid = pdf.Grid(t);     // set PrintType, SetPrintItemRect, fonts, cells
//   pdf.Print();                       // lays out every page
//   pdf.ShowPDF();                     // closes the file and opens it (needs an event loop)
// Creating the file raises zz::PdfError; the caller logs it.

#include "pdf/layout/TQRVPdfBase.h"

#include <vector>

class TQPGridEx;
class TQPPrintItem;
class TQPPrintLGraph;
class TQPPrintPFC;
class TQPPrintRader;
class TQPPrintText;

class TQRVPdfEx : public TQRVPdfBase {
public:
    // Creates the writer, the output file (exclusively) and the document's first page.
    explicit TQRVPdfEx(TQPPageSize pageSize);
    // An output file that was never finished by ShowPDF is closed and removed.
    ~TQRVPdfEx() override;

    // Whether the fixed footer text is written at the bottom of every page.
    bool PrintDovoruva = true;

    // Resizes the subtitles; new ones are empty texts of size 12, fiGothic, alLeft,
    // existing ones keep their values.
    void SetSubTitleRows(int count);

    // Append an item on the current canvas; the result is its index in PrintItem.
    int AddGrid();
    int AddTextBox();
    int AddRader();
    int AddPFC();
    int AddLGraph();
    int PrintItemCount() const { return static_cast<int>(FItems.size()); }
    // The item at the index (zz::PdfError outside the list).
    TQPPrintItem* PrintItem(int index) const;
    // The item as that kind; null when it is of another kind.
    TQPGridEx* Grid(int index) const;
    TQPPrintText* TextBox(int index) const;
    TQPPrintRader* Rader(int index) const;
    TQPPrintPFC* PFC(int index) const;
    TQPPrintLGraph* LGraph(int index) const;

    // Pages written by the last Print.
    int PageCount() const { return FPagesPrinted; }
    // The free area items are placed in (points): the page below the header as it stands.
    TQPRect FreeArea() const;

    // Lays out all pages.
    void Print();

protected:
    void DetachCanvas() override;

private:
    void PrintPageNumber(bool anyH, bool anyV);

    int FPagesPrinted = 0;
    std::vector<std::unique_ptr<TQPPrintItem>> FItems;
};
