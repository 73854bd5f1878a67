/*
 * Runs the document's life: BeginDoc drops any earlier objects and builds the catalog, info and
 * first page, NewPage adds pages and moves the canvas, and EndDoc serializes every registered
 * object and writes the file. Fonts are made once per id and found again through a per-id flag.
 */
#include "pdf/writer/TPDFMaker.h"

#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFCatalog.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFFont.h"
#include "pdf/writer/TPDFFontDef.h"
#include "pdf/writer/TPDFInfo.h"
#include "pdf/writer/TPDFPage.h"
#include "pdf/writer/TPDFPages.h"

#include <QFileDevice>
#include <QIODevice>

#include <vector>

TPDFMaker::TPDFMaker()
    : FClock([] { return QDateTime::currentDateTime(); })
{
}

TPDFMaker::~TPDFMaker()
{
    FreeObjects();
}

void TPDFMaker::SetClock(Clock clock)
{
    // An empty clock falls back to the current local time, so Serialize always has a time to call.
    FClock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

void TPDFMaker::SetPageWidth(int value)
{
    if (FCanvas)
        throw zz::PdfError(QStringLiteral("出力中はサイズ変更はできません。"));
    if (value > 0)
        FPageWidth = value;
}

void TPDFMaker::SetPageHeight(int value)
{
    if (FCanvas)
        throw zz::PdfError(QStringLiteral("出力中はサイズ変更はできません。"));
    if (value > 0)
        FPageHeight = value;
}

int TPDFMaker::RegisterObject(TPDFObject* object)
{
    return FObjectList.AddItem(object);
}

void TPDFMaker::FreeObjects()
{
    // Every object is deleted through this list, last registered first; the font list and the
    // catalog, info and canvas pointers refer to those same objects, so they are only cleared.
    for (int i = FObjectList.Count() - 1; i >= 0; --i)
        delete FObjectList.GetItem(i);
    FObjectList.Clear();
    FFonts.Clear();
    FRoot = nullptr;
    FInfo = nullptr;
    FCanvas = nullptr;
}

void TPDFMaker::BeginDoc(QIODevice* stream)
{
    if (!stream)
        throw zz::PdfError(QStringLiteral("Invarid Stream"));
    FStream = stream;
    FreeObjects();
    FRoot = new TPDFCatalog(this);
    FRoot->Pages()->SetWidth(FPageWidth);
    FRoot->Pages()->SetHeight(FPageHeight);
    // This resets which font ids already have an object, since FreeObjects has just deleted them
    // all.
    FFontsStatus.fill(false);
    FInfo = new TPDFInfo(this);
    FPage = 0;
    FPrinting = true; // NewPage needs an open document
    NewPage();
}

void TPDFMaker::NewPage()
{
    if (!FPrinting || !FRoot)
        throw zz::PdfError(QStringLiteral("BeginDocが呼び出されていません"));
    TPDFPage* page = FRoot->Pages()->AddPage();
    FCanvas = page->Contents();
    ++FPage;
}

TPDFContents* TPDFMaker::Canvas() const
{
    if (!FCanvas)
        throw zz::PdfError(QStringLiteral("BeginDocが呼び出されていません"));
    return FCanvas;
}

TPDFFont* TPDFMaker::GetFont(TPDFFontID fontID)
{
    const int index = static_cast<int>(fontID);
    if (index < 0 || index >= static_cast<int>(FFontsStatus.size()))
        throw zz::PdfError(QStringLiteral("このフォントは現在サポートされていません (%1)").arg(index));
    // A set flag means a font for this id was made earlier in this document, so it is searched for
    // by id instead of being made again.
    if (FFontsStatus[index]) {
        for (int k = 0; k < FFonts.Count(); ++k) {
            auto* font = static_cast<TPDFFont*>(FFonts.GetItem(k));
            if (font->FontID() == fontID)
                return font;
        }
        return nullptr;
    }
    auto* font = new TPDFFont(this);
    // The index that AddItem returns becomes k in the font's resource name /Fk.
    font->SetFontName(FFonts.AddItem(font));
    font->SetFontDef(CreatePDFFontDef(fontID));
    FFontsStatus[index] = true;
    return font;
}

QByteArray TPDFMaker::Serialize()
{
    // The date is taken when serialization starts, as fourteen digits from year to second, and the
    // info object reads it while writing.
    FCreationDate = FClock().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    QByteArray file = "%PDF-1.2 \r\n";
    std::vector<qsizetype> offsets;
    offsets.reserve(FObjectList.Count());
    for (int i = 0; i < FObjectList.Count(); ++i) {
        offsets.push_back(file.size());
        file += FObjectList.GetItem(i)->GetObjectString();
    }
    const qsizetype xref = file.size();
    // Size counts the free entry 0 too: with 5 objects it is 6, and the table runs from object 0.
    const QByteArray size = QByteArray::number(FObjectList.Count() + 1);
    file += "xref\r\n0 " + size + "\r\n0000000000 65535 f\r\n";
    for (qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n\r\n";
    file += "trailer\r\n"
            "<<\r\n"
            "/Size " + size + "\r\n"
            "/Root " + FRoot->Ref() + "\r\n"
            "/Info " + FInfo->Ref() + "\r\n"
            ">>\r\n"
            "startxref\r\n" + QByteArray::number(xref) + "\r\n"
            "%%EOF\r\n";
    return file;
}

void TPDFMaker::EndDoc(bool closeStream)
{
    if (!FPrinting || !FStream)
        throw zz::PdfError(QStringLiteral("BeginDocが呼び出されていません"));
    // Printing is cleared before writing, so after a failed write, NewPage and a second EndDoc
    // still see the document as closed.
    FPrinting = false;
    const QByteArray file = Serialize();
    FCanvas = nullptr;
    QIODevice* stream = FStream;
    FStream = nullptr;
    // Writing starts at offset 0, so earlier contents are overwritten from the start; a short
    // write counts as failure.
    if (!stream->isOpen() || !stream->isWritable() || !stream->seek(0)
        || stream->write(file) != file.size())
        throw zz::PdfError(QStringLiteral("PDF write error: %1").arg(stream->errorString()));
    if (auto* fileDevice = qobject_cast<QFileDevice*>(stream)) {
        // A shorter document never leaves the tail of an earlier one behind.
        if (!fileDevice->flush() || !fileDevice->resize(file.size()))
            throw zz::PdfError(QStringLiteral("PDF write error: %1").arg(stream->errorString()));
    }
    if (closeStream)
        stream->close();
}
