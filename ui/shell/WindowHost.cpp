#include "ui/shell/WindowHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QPointer>

namespace zz {
namespace {

SaveFileChooser& installedChooser()
{
    static SaveFileChooser chooser;
    return chooser;
}

FolderChooser& installedFolderChooser()
{
    static FolderChooser chooser;
    return chooser;
}

} // namespace

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    if (const SaveFileChooser& chooser = installedChooser())
        return chooser(parent, title, filter);
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

SaveFileChooser setSaveFileChooser(SaveFileChooser chooser)
{
    SaveFileChooser previous = std::move(installedChooser());
    installedChooser() = std::move(chooser);
    return previous;
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    if (const FolderChooser& chooser = installedFolderChooser())
        return chooser(parent, title, start);
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

FolderChooser setFolderChooser(FolderChooser chooser)
{
    FolderChooser previous = std::move(installedFolderChooser());
    installedFolderChooser() = std::move(chooser);
    return previous;
}

void showEditorWindow(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->show();
    form->show();
    form->raise();
    form->activateWindow();
}

void closeEditorWindow(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

void commitFocusedField(QWidget* form)
{
    QWidget* f = QApplication::focusWidget();
    if (!form || !f || !form->isAncestorOf(f))
        return;
    const QPointer<QWidget> field(f);
    f->clearFocus();
    if (field && field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace zz
