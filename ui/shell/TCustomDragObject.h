#pragma once
// The drag started when a dish or menu is dragged out of a finder: a QDrag
// whose payload names the dragged document. Like every QDrag it is created
// with new and never deleted by its creator; Qt frees it when the drag ends,
// dropped or not, and Finished() does the same for a drag that never started.

#include "core/clipboard/TKTFileType.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>

class QWidget;

// The mime data of a program drag. Drop targets in this process recover the
// document with TCustomDragObject::DocumentOf(event->mimeData()).
class TDragDocumentMime : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char* kFormat = "application/x-zezozida-document";
    QPointer<QObject> document;
    TKTFileType fileType = ftRoot;
    qint32 code = 0;
};

class TCustomDragObject : public QDrag {
    Q_OBJECT
public:
    // Builds the drag image from the control being dragged.
    explicit TCustomDragObject(QWidget* control);

    // The dragged document (weak: null once the document is destroyed).
    void SetData(QObject* document, TKTFileType fileType, qint32 code);
    QObject* Data() const;

    QPixmap GetDragImages() const { return fImages; }
    void ShowDragImage();
    void HideDragImage();
    Qt::CursorShape GetDragCursor() const { return Qt::ArrowCursor; }
    // For a drag that was prepared but not run: the object frees itself.
    void Finished();

    // The document a drop carries, or null when the data is not a program drag.
    static QObject* DocumentOf(const QMimeData* data);

private:
    TDragDocumentMime* payload() const;
    QPixmap fImages;
};
