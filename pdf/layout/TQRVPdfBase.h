#pragma once
// What both layout engines do around their content: the writer with its page size and
// margins, the output file in the temporary folder, the header (creation date, title,
// subtitles) and the footer text, the loop over the pages, and handing the finished
// file to the viewer. The engines differ in what they print on a page.

#include "pdf/layout/QRVPdfTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class TPDFContents;
class TPDFMaker;

class TQRVPdfBase {
public:
    using Clock = std::function<QDateTime()>;

    virtual ~TQRVPdfBase();
    TQRVPdfBase(const TQRVPdfBase&) = delete;
    TQRVPdfBase& operator=(const TQRVPdfBase&) = delete;

    // The time used for the file name, the creation date and the header (tests fix it).
    static Clock SetClock(Clock clock);
    // The clock's time now.
    static QDateTime Now();
    // The most pages one Print writes; a report that would need more stops with a log line.
    static inline constexpr int kMaxPages = 2000;
    // The fixed footer text.
    static const QString& FooterText();

    TQPTitle Title;
    QList<TQPTitle> SubTitle;
    bool PrintDate = true;

    int SubTitleRows() const { return static_cast<int>(SubTitle.size()); }

    TPDFMaker* Maker() const { return FMaker.get(); }
    TPDFContents* Canvas() const;

    double HeaderHight() const { return FHeaderHight; }
    void SetHeaderHight(double value) { FHeaderHight = value; }
    int HPages() const { return HPageCnt; }
    int VPages() const { return VPageCnt; }
    const TQPRect& PageRect() const { return FPageRect; }
    const QString& FilePath() const { return FFilePath; }
    const QString& Folder() const { return FFolder; }

    // Ends the document, closes the file and opens it in the viewer (after a pause, without blocking).
    void ShowPDF();
    void AddNewPage();

protected:
    // Creates the writer, the output file (exclusively) and the document's first page;
    // who names the engine in its log lines.
    TQRVPdfBase(TQPPageSize pageSize, const QString& who);

    // The header on the current page; the title moves CurrentY down by titleAdvance.
    void PrintHeader(double titleAdvance);
    // Calls printPage for page 1, 2, ... on a new page each (CurrentY at the page's top)
    // until it returns true, or stops with a log line after kMaxPages.
    void PrintPages(const std::function<bool(int page)>& printPage);
    // Takes the canvas away from the content before the document ends.
    virtual void DetachCanvas() = 0;

    double FHeaderHight = 0;
    TQPPageSize MySize;
    std::unique_ptr<TPDFMaker> FMaker;
    double CurrentX = 0;
    double CurrentY = 0;
    TQPRect FPageRect;
    int HPageCnt = 1;
    int VPageCnt = 1;
    QDateTime FCreated;

private:
    std::unique_ptr<QFile> FFile;
    QString FFilePath;
    QString FFolder;
    QString FWho;
};
