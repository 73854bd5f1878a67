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
//   const int t = pdf.AddGrid();       // or AddTextBox()
//   TQPGridEx* grid = pdf.Grid(t);     // set PrintType, SetPrintItemRect, fonts, cells
//   pdf.Print();                       // lays out every page
//   pdf.ShowPDF();                     // closes the file and opens it (needs an event loop)
// Creating the file raises zz::PdfError; the caller logs it.

#include "pdf/layout/QRVPdfTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QFile;
class TPDFContents;
class TPDFMaker;
class TQPGridEx;
class TQPPrintItem;
class TQPPrintText;

class TQRVPdfEx {
public:
    // Creates the writer, the output file (exclusively) and the document's first page.
    // The time of the name and the header is TQRVPdf's clock (tests fix it there).
    explicit TQRVPdfEx(TQPPageSize pageSize);
    // An output file that was never finished by ShowPDF is closed and removed.
    ~TQRVPdfEx();
    TQRVPdfEx(const TQRVPdfEx&) = delete;
    TQRVPdfEx& operator=(const TQRVPdfEx&) = delete;

    // The most pages one Print writes; a report that would need more stops with a log line.
    static inline constexpr int kMaxPages = 2000;

    TQPTitle Title;
    QList<TQPTitle> SubTitle;
    bool PrintDate = true;
    // Whether the fixed footer text is written at the bottom of every page.
    bool PrintDovoruva = true;

    int SubTitleRows() const { return static_cast<int>(SubTitle.size()); }
    // Resizes the subtitles; new ones are empty texts of size 12, fiGothic, alLeft,
    // existing ones keep their values.
    void SetSubTitleRows(int count);

    // Append an item on the current canvas; the result is its index in PrintItem.
    int AddGrid();
    int AddTextBox();
    int PrintItemCount() const { return static_cast<int>(FItems.size()); }
    // The item at the index (zz::PdfError outside the list).
    TQPPrintItem* PrintItem(int index) const;
    // The item as a table or a text box; null when it is of another kind.
    TQPGridEx* Grid(int index) const;
    TQPPrintText* TextBox(int index) const;

    TPDFMaker* Maker() const { return FMaker.get(); }
    TPDFContents* Canvas() const;

    double HeaderHight() const { return FHeaderHight; }
    void SetHeaderHight(double value) { FHeaderHight = value; }
    int HPages() const { return HPageCnt; }
    int VPages() const { return VPageCnt; }
    // Pages written by the last Print.
    int PageCount() const { return FPagesPrinted; }
    const TQPRect& PageRect() const { return FPageRect; }
    // The free area items are placed in (points): the page below the header as it stands.
    TQPRect FreeArea() const;
    const QString& FilePath() const { return FFilePath; }
    const QString& Folder() const { return FFolder; }

    // Lays out all pages.
    void Print();
    // Ends the document, closes the file and opens it in the viewer (after a pause, without blocking).
    void ShowPDF();
    void AddNewPage();

private:
    void PrintHeader();
    void PrintPageNumber(bool anyH, bool anyV);

    double FHeaderHight = 0;
    TQPPageSize MySize;
    std::unique_ptr<TPDFMaker> FMaker;
    std::unique_ptr<QFile> FFile;
    double CurrentX = 0;
    double CurrentY = 0;
    TQPRect FPageRect;
    int HPageCnt = 1;
    int VPageCnt = 1;
    int FPagesPrinted = 0;
    QString FFilePath;
    QString FFolder;
    QDateTime FCreated;
    std::vector<std::unique_ptr<TQPPrintItem>> FItems;
};
