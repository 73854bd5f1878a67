#pragma once
// The program's own PDF 1.2 writer: keeps a document as numbered objects in memory and
// writes the whole file (header, objects, cross-reference table, trailer) at EndDoc.

#include "pdf/writer/PdfTypes.h"
#include "pdf/writer/TPDFObjectList.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

class QIODevice;
class TPDFCatalog;
class TPDFContents;
class TPDFFont;
class TPDFInfo;
class TPDFObject;

class TPDFMaker {
public:
    using Clock = std::function<QDateTime()>;

    TPDFMaker();
    ~TPDFMaker();
    TPDFMaker(const TPDFMaker&) = delete;
    TPDFMaker& operator=(const TPDFMaker&) = delete;

    // The time written as the creation date (local time by default; tests fix it).
    void SetClock(Clock clock);

    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    // Raise "出力中はサイズ変更はできません。" while a document is open; 0 or less is ignored.
    void SetPageWidth(int value);
    void SetPageHeight(int value);

    // Opens a document with one page on `stream` (not owned); raises "Invarid Stream" for null.
    void BeginDoc(QIODevice* stream);
    void NewPage();
    // Writes the whole file from the start of the stream; closes it when asked.
    void EndDoc(bool closeStream);

    // The current page's content stream; raises "BeginDocが呼び出されていません" when no document is open.
    TPDFContents* Canvas() const;
    // The document's font object for the id, created (and registered) on first use.
    TPDFFont* GetFont(TPDFFontID fontID);

    int Page() const { return FPage; }
    bool Printing() const { return FPrinting; }

    const QString& Author() const { return FAuthor; }
    const QString& Title() const { return FTitle; }
    const QString& Creator() const { return FCreator; }
    const QString& Subject() const { return FSubject; }
    void SetAuthor(const QString& v) { FAuthor = v; }
    void SetTitle(const QString& v) { FTitle = v; }
    void SetCreator(const QString& v) { FCreator = v; }
    void SetSubject(const QString& v) { FSubject = v; }

    // Used by the document objects.
    int RegisterObject(TPDFObject* object);
    const TPDFObjectList& Objects() const { return FObjectList; }
    const TPDFObjectList& Fonts() const { return FFonts; }
    const QByteArray& CreationDate() const { return FCreationDate; }
    TPDFCatalog* Root() const { return FRoot; }

    // The complete file text of the open document (what EndDoc writes).
    QByteArray Serialize();

private:
    void FreeObjects();

    QIODevice* FStream = nullptr;
    TPDFCatalog* FRoot = nullptr;
    TPDFObjectList FObjectList;
    TPDFObjectList FFonts;
    TPDFContents* FCanvas = nullptr;
    TPDFInfo* FInfo = nullptr;
    QString FAuthor;
    QString FTitle;
    QString FCreator;
    QString FSubject;
    std::array<bool, 8> FFontsStatus{};
    bool FPrinting = false;
    int FPage = 0;
    int FPageWidth = 596;
    int FPageHeight = 842;
    Clock FClock;
    QByteArray FCreationDate;
};
