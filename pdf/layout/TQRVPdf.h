#pragma once
// The single-table layout engine: turns one large table into a multi-page PDF report in a
// new file of the temporary folder, with a header (creation date, title, subtitles), a
// footer and page numbers, and opens it in the desktop's viewer.
//
// Use: create, set Title, SubTitle, PrintDate and the Grid, call Print, then ShowPDF.

#include "pdf/layout/QRVPdfTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class TPDFContents;
class TPDFMaker;
class TQPGrid;

class TQRVPdf {
public:
    using Clock = std::function<QDateTime()>;

    // Creates the writer, the output file (exclusively) and the document's first page.
    explicit TQRVPdf(TQPPageSize pageSize);
    // An output file that was never finished by ShowPDF is closed and removed.
    ~TQRVPdf();
    TQRVPdf(const TQRVPdf&) = delete;
    TQRVPdf& operator=(const TQRVPdf&) = delete;

    // The time used for the file name, the creation date and the header (tests fix it).
    static Clock SetClock(Clock clock);
    // The clock's time now (also used by the print-item engine).
    static QDateTime Now();
    // The most pages one Print writes; a table that would need more stops with a log line.
    static inline constexpr int kMaxPages = 2000;

    TQPTitle Title;
    QList<TQPTitle> SubTitle;
    bool PrintDate = true;

    int SubTitleRows() const { return static_cast<int>(SubTitle.size()); }
    // Resizes the subtitles and resets every one to an empty text of size 12, fiGothic, alLeft.
    void SetSubTitleRows(int count);

    TQPGrid* Grid() const { return FGrid.get(); }
    TPDFMaker* Maker() const { return FMaker.get(); }
    TPDFContents* Canvas() const;

    double HeaderHight() const { return FHeaderHight; }
    void SetHeaderHight(double value) { FHeaderHight = value; }
    int HPages() const { return HPageCnt; }
    int VPages() const { return VPageCnt; }
    const TQPRect& PageRect() const { return FPageRect; }
    const QString& FilePath() const { return FFilePath; }
    const QString& Folder() const { return FFolder; }

    // Lays out all pages.
    void Print();
    // Ends the document, closes the file and opens it in the viewer (after a pause, without blocking).
    void ShowPDF();
    void AddNewPage();

    // The header on the canvas: date line, title, subtitles; moves currentY down below them.
    static void DrawHeader(TPDFContents* canvas, const TQPRect& pageRect, const TQPTitle& title,
                           const QList<TQPTitle>& subTitles, bool printDate, const QDate& date, double& currentY);
    // The fixed footer text.
    static const QString& FooterText();

private:
    void PrintHeader();

    double FHeaderHight = 0;
    TQPPageSize MySize;
    std::unique_ptr<TPDFMaker> FMaker;
    std::unique_ptr<QFile> FFile;
    std::unique_ptr<TQPGrid> FGrid;
    double CurrentX = 0;
    double CurrentY = 0;
    TQPRect FPageRect;
    int HPageCnt = 1;
    int VPageCnt = 1;
    QString FFilePath;
    QString FFolder;
    QDateTime FCreated;
};
