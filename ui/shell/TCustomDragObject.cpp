/*
 * Builds a drag whose payload keeps a weak pointer to the dragged document with its file type and
 * code, also written as bytes under the program's format; the picture is a grab of the control,
 * kept so HideDragImage can be undone.
 */
#include "ui/shell/TCustomDragObject.h"

#include <QWidget>

TCustomDragObject::TCustomDragObject(QWidget* control)
    : QDrag(control)
{
    auto* mime = new TDragDocumentMime;
    // Registers the format before SetData fills it.
    mime->setData(QString::fromLatin1(TDragDocumentMime::kFormat), QByteArray());
    setMimeData(mime);
    if (control) {
        QPixmap shot = control->grab();
        // A 200×100 grab becomes 64×32; one within 64×64 stays as it is.
        if (!shot.isNull() && (shot.width() > 64 || shot.height() > 64))
            shot = shot.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        fImages = shot;
    }
    ShowDragImage();
}

TDragDocumentMime* TCustomDragObject::payload() const
{
    return qobject_cast<TDragDocumentMime*>(mimeData());
}

void TCustomDragObject::SetData(QObject* document, TKTFileType fileType, qint32 code)
{
    if (auto* p = payload()) {
        p->document = document;
        p->fileType = fileType;
        p->code = code;
        // A file type of value 3 and code 12 give the bytes "3:12".
        p->setData(QString::fromLatin1(TDragDocumentMime::kFormat),
                   QByteArray::number(int(fileType)) + ':' + QByteArray::number(code));
    }
}

QObject* TCustomDragObject::Data() const
{
    auto* p = payload();
    return p ? p->document.data() : nullptr;
}

void TCustomDragObject::ShowDragImage()
{
    setPixmap(fImages);
}

void TCustomDragObject::HideDragImage()
{
    setPixmap(QPixmap());
}

void TCustomDragObject::Finished()
{
    deleteLater();
}

QObject* TCustomDragObject::DocumentOf(const QMimeData* data)
{
    auto* p = qobject_cast<const TDragDocumentMime*>(data);
    return p ? p->document.data() : nullptr;
}
