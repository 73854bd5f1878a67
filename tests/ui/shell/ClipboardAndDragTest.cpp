// The program clipboard and the drag object.

#include "ui/shell/TCustomDragObject.h"
#include "core/clipboard/TKTClipBord.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Builds an entry that refers to the document by pointer with the given kind, ftCook unless told
// otherwise, and hands it over owned so AddItem can take it.
std::unique_ptr<ClipRecord> entryFor(QObject* doc, TKTFileType kind = ftCook)
{
    auto e = std::make_unique<ClipRecord>();
    e->KTFile = doc;
    e->FileType = kind;
    return e;
}

} // namespace

TEST(ProgramClipboard, DeleteItemRemovesEveryEntryOfTheDocument)
{
    TKTClipBord cb;
    cb.Clear(); // empty: nothing happens
    EXPECT_EQ(cb.Count(), 0);
    QObject a, b;
    cb.AddItem(entryFor(&a));
    cb.AddItem(entryFor(&b, ftMenu));
    // The same document is added twice, so the single DeleteItem(&a) below must remove both of its
    // entries (returning 2) and leave b's entry at index 0.
    cb.AddItem(entryFor(&a));
    EXPECT_EQ(cb.Count(), 3);
    EXPECT_EQ(cb.DeleteItem(&a), 2);
    ASSERT_EQ(cb.Count(), 1);
    EXPECT_EQ(cb.Get(0)->KTFile.data(), &b);
    // Not there: the count does not move.
    EXPECT_EQ(cb.DeleteItem(&a), 0);
    EXPECT_EQ(cb.Count(), 1);
    // Get outside 0 to Count()-1 gives nullptr, both past the end and below zero.
    EXPECT_EQ(cb.Get(5), nullptr);
    EXPECT_EQ(cb.Get(-1), nullptr);
    EXPECT_TRUE(cb.HasEntriesOf(ftMenu));
    EXPECT_FALSE(cb.HasEntriesOf(ftCook));
    cb.Clear();
    EXPECT_EQ(cb.Count(), 0);
}

TEST(ProgramClipboard, AnEntryOfADestroyedDocumentReadsNull)
{
    TKTClipBord cb;
    auto doc = std::make_unique<QObject>();
    cb.AddItem(entryFor(doc.get()));
    doc.reset();
    ASSERT_EQ(cb.Count(), 1);
    // The entry outlives its document: it is still counted, but KTFile reads null once the QObject
    // is destroyed.
    EXPECT_EQ(cb.Get(0)->KTFile.data(), nullptr);
    EXPECT_EQ(cb.DeleteItem(nullptr), 0);
}

TEST(DragObject, CarriesTheDocumentAndFreesItself)
{
    QLabel source("カレー");
    source.resize(120, 20);
    QObject document;
    // Held by QPointer so the test can see the drag object being freed without owning it.
    QPointer<TCustomDragObject> drag = new TCustomDragObject(&source);
    drag->SetData(&document, ftCook, 16);
    EXPECT_FALSE(drag->GetDragImages().isNull());
    EXPECT_EQ(drag->Data(), &document);
    EXPECT_EQ(TCustomDragObject::DocumentOf(drag->mimeData()), &document);
    EXPECT_TRUE(drag->mimeData()->hasFormat(TDragDocumentMime::kFormat));
    EXPECT_EQ(drag->mimeData()->data(TDragDocumentMime::kFormat), QByteArray("4:16"));
    EXPECT_EQ(drag->GetDragCursor(), Qt::ArrowCursor);
    QMimeData foreign;
    EXPECT_EQ(TCustomDragObject::DocumentOf(&foreign), nullptr);

    drag->Finished();
    // Finished only schedules the deletion; the object lives until the posted DeferredDelete
    // events are sent.
    EXPECT_TRUE(drag); // freed by the event loop, not by the caller
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(drag);
}
