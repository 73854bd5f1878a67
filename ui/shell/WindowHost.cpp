#include "ui/shell/WindowHost.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QMdiArea>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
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

// The last window other than a dialog that a modal dialog was run over.
QPointer<QWidget>& lastWorkWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// A file's size as the save dialog lists it: bytes up to 1 KB, then KB, MB
// and GB with one decimal.
QString fileSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 バイト").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double size = double(bytes) / 1024;
    int unit = 0;
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    return QString::number(size, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

// The toolkit writes a file's size, a folder's kind and a file's date in
// English whatever its translations: those columns in Japanese.
class JapaneseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == 1)
            return files->isDir(source) ? QString() : fileSizeText(files->size(source));
        if (index.column() == 3)
            return files->lastModified(source).toString(QStringLiteral("yyyy/MM/dd H:mm"));
        const QFileInfo info = files->fileInfo(source);
        if (info.isDir())
            return QStringLiteral("フォルダ");
        return info.suffix().isEmpty() ? QStringLiteral("ファイル") : info.suffix() + QStringLiteral(" ファイル");
    }
};

// Qt's own file dialog opens too narrow for its detail columns and cuts off the
// last ones (type, date) and the places beside it: each column takes the width
// of its texts, the name column what is left, and the dialog widens to hold
// them once a folder is read.
void showColumnsWhole(QFileDialog& dlg)
{
    auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return; // the desktop's own dialog
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 1; i < header->count(); ++i)
        header->setSectionResizeMode(i, QHeaderView::ResizeToContents);
    const auto fit = [&dlg, view, header] {
        int others = 0;
        for (int i = 1; i < header->count(); ++i)
            others += header->sectionSize(i);
        const int outside = dlg.width() - view->viewport()->width();
        const int wanted = outside + others + view->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20;
        if (dlg.width() < wanted)
            dlg.resize(wanted, dlg.height());
    };
    // The places beside the list whole as well.
    auto* places = dlg.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* split = dlg.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (places && split && split->count() == 2) {
        QList<int> sizes = split->sizes();
        const int need = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8;
        if (sizes[0] < need) {
            sizes[1] += sizes[0] - need;
            sizes[0] = need;
            split->setSizes(sizes);
        }
    }
    QAbstractItemModel* listed = view->model();
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(listed))
        listed = proxy->sourceModel();
    if (auto* files = qobject_cast<QFileSystemModel*>(listed))
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dlg, [fit] { QTimer::singleShot(0, fit); });
    dlg.layout()->activate();
    fit();
}

} // namespace

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    if (const SaveFileChooser& chooser = installedChooser())
        return chooser(parent, title, filter, folder);
    QFileDialog dlg(parent, title, folder, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setProxyModel(new JapaneseFileColumns(&dlg));
    showColumnsWhole(dlg);
    if (execModal(dlg) != QDialog::Accepted)
        return QString();
    return dlg.selectedFiles().value(0);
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
    QFileDialog dlg(parent, title, start);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (execModal(dlg) != QDialog::Accepted)
        return QString();
    return dlg.selectedFiles().value(0);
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

namespace {

// The first widget from `from` on in the focus chain, inside `form`, that
// takes the focus.
QWidget* focusableFrom(QWidget* form, QWidget* from)
{
    QWidget* w = from;
    do {
        if ((w == form || form->isAncestorOf(w)) && w->isEnabled() && w->isVisible()
            && (w->focusPolicy() & Qt::TabFocus))
            return w;
        w = w->nextInFocusChain();
    } while (w && w != from);
    return nullptr;
}

} // namespace

BusyWindow::BusyWindow(QWidget* form) : m_form(form)
{
    if (!form)
        return;
    // The window's own focus widget, kept while another window (a dialog of
    // the work) is active.
    m_focus = form->window()->focusWidget();
    for (QWidget* w = form; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
                m_frame = sub;
            break;
        }
    form->setEnabled(false);
}

BusyWindow::~BusyWindow()
{
    if (!m_form)
        return;
    m_form->setEnabled(true);
    if (!m_form->isVisible())
        return;
    if (m_frame && m_frame->mdiArea() && m_frame->mdiArea()->activeSubWindow() != m_frame)
        m_frame->mdiArea()->setActiveSubWindow(m_frame);
    QWidget* top = m_form->window();
    QWidget* focus = m_focus;
    // A widget the work left disabled hands the focus on as Qt would, but
    // within the form.
    if (focus && !(focus->isEnabled() && focus->isVisible()))
        focus = (focus == m_form || m_form->isAncestorOf(focus)) ? focusableFrom(m_form, focus) : nullptr;
    // Of a window that is not active, this makes it the one that gets the
    // focus when the window is activated.
    if (focus && top->focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
    // The user works in the window that took the work, not in the one that
    // was active when it began (a finder a menu was dragged from); a dialog
    // of the work still up keeps the keys until it closes.
    if (QApplication::activeModalWidget())
        return;
    top->raise();
    // Its own small windows (a finder) stay above it, as a window manager
    // keeps them; without one the raise alone would bury them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Tool && w->parentWidget() && w->parentWidget()->window() == top)
            w->raise();
    giveBackKeys(top);
}

void giveBackKeys(QWidget* window)
{
    if (!window || !window->isVisible() || QApplication::activeModalWidget())
        return;
    if (QWindow* w = window->windowHandle())
        w->requestActivate();
}

int execModal(QDialog& dialog)
{
    // Right after another dialog closed, the toolkit may still name that one
    // (hidden) as active, or none: the keys then go back to the window the
    // dialog belongs to.
    QPointer<QWidget> before = QApplication::activeWindow();
    if (!before || !before->isVisible()) {
        QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        before = owner ? owner : lastWorkWindow().data();
    }
    if (before && !qobject_cast<QDialog*>(before.data()))
        lastWorkWindow() = before;
    const int result = dialog.exec();
    if (!before || !before->isVisible())
        before = lastWorkWindow();
    giveBackKeys(before);
    return result;
}

} // namespace zz
