/*
 * Hosts one window inside a bevel panel. setForm gives the previous window back as OldFormStyle
 * recorded it, records the new window's parent, flags and menu bar, makes it a plain child and
 * fits it inside the frame. A hosted main window's menus join the panel's main-window bar when its
 * bar is marked for auto-merge; they are tracked so unmergeMenu can take them off again. A window
 * named before it exists is looked for again on the next paint through FindFormLater.
 */
#include "ui/controls/TFormPanel.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include <memory>

namespace {

// Dynamic property marking a hosted window; it keeps the window counting as a form after it has
// become a plain child.
const char* const kHosted = "zzHostedForm";
const char* const kAutoMerge = "zzAutoMerge";

bool isForm(const QWidget* w)
{
    if (w->property(kHosted).toBool())
        return true;
    // Otherwise only top-level widgets of a window-like type count.
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::SubWindow;
}

} // namespace

TFormPanel::TFormPanel(QWidget* parent)
    : TBevelPanel(parent)
{
}

TFormPanel::~TFormPanel()
{
    // Gives the hosted window back first; as a child of the panel it would otherwise be destroyed
    // with it.
    setForm(nullptr);
}

void TFormPanel::setMenuAutoMerge(QMenuBar* bar, bool merge)
{
    if (bar)
        bar->setProperty(kAutoMerge, merge);
}

bool TFormPanel::MenuAutoMerge(const QMenuBar* bar)
{
    return bar && bar->property(kAutoMerge).toBool();
}

QWidget* TFormPanel::FindForm(const QString& name, bool byCaption)
{
    QWidget* found = nullptr;
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget* w : all) {
        if (!isForm(w))
            continue;
        if ((byCaption ? w->windowTitle() : w->objectName()) == name)
            found = w;
    }
    return found;
}

void TFormPanel::setForm(QWidget* form)
{
    // A cover over the panel while the windows change places.
    std::unique_ptr<QWidget> cover;
    if (isVisible()) {
        // The cover belongs to this function and is deleted on any return from it, the early one
        // included.
        cover = std::make_unique<QWidget>(this);
        cover->setAutoFillBackground(true);
        cover->setGeometry(rect());
        cover->show();
        cover->raise();
    }

    unmergeMenu();
    if (QWidget* old = FForm) {
        old->hide();
        old->setProperty(kHosted, QVariant());
        // Restores the recorded parent and flags; the window stays hidden.
        old->setParent(OldFormStyle.Parent, OldFormStyle.WindowFlags);
        old->hide();
        if (auto* main = qobject_cast<QMainWindow*>(old); main && OldFormStyle.Menu && !main->menuWidget())
            main->setMenuBar(OldFormStyle.Menu);
        if (OldFormStyle.Menu)
            OldFormStyle.Menu->show();
    }
    // Cleared before the new window is recorded, so a null form leaves nothing to give back.
    OldFormStyle = TFormStyleRec();

    FForm = form;
    if (!form) {
        FFormCaption.clear();
        return;
    }

    // Record what is given back. A window in an MDI frame comes back as a
    // plain window of its own.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()); sub && sub->widget() == form) {
        sub->setWidget(nullptr);
        sub->close();
        sub->deleteLater();
        OldFormStyle.Parent = nullptr;
        OldFormStyle.WindowFlags = Qt::Window;
    } else {
        OldFormStyle.Parent = form->parentWidget();
        OldFormStyle.WindowFlags = form->windowFlags();
        // A child widget with no parent is given back as a top-level window.
        if (!form->isWindow() && !OldFormStyle.Parent)
            OldFormStyle.WindowFlags = Qt::Window;
    }
    if (auto* main = qobject_cast<QMainWindow*>(form)) {
        if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget())) {
            // Off the window's layout, but still its child: the menus live
            // and die with the window.
            bar->setParent(nullptr);
            bar->setParent(main);
            // Hidden while hosted; it is shown again when the window is given back.
            bar->hide();
            OldFormStyle.Menu = bar;
        }
    }

    form->setProperty(kHosted, true);
    form->setParent(this, Qt::Widget);
    mergeMenu();
    form->show();
    fitForm();
}

void TFormPanel::fitForm()
{
    if (!FForm)
        return;
    // A 200 x 100 panel with margin 3 gets the window at (3, 3), sized 194 x 94.
    const int m = ClientMargin();
    FForm->setGeometry(m, m, width() - 2 * m, height() - 2 * m);
}

void TFormPanel::mergeMenu()
{
    QMenuBar* bar = OldFormStyle.Menu;
    auto* owner = qobject_cast<QMainWindow*>(window());
    // Merging needs a hosted window, a bar marked for auto-merge and a main window at the top of
    // the panel.
    if (!FForm || !MenuAutoMerge(bar) || !owner)
        return;
    auto* ownerBar = qobject_cast<QMenuBar*>(owner->menuWidget());
    if (!ownerBar) {
        // The owner has no menu of its own: the hosted menus become it.
        ownerBar = owner->menuBar();
        // Remembered so unmergeMenu takes this bar off again instead of leaving an empty one
        // behind.
        FCreatedOwnerBar = ownerBar;
    }
    const QList<QAction*> actions = bar->actions();
    for (QAction* a : actions) {
        // The same action objects join the owner's bar; the hosted bar still holds them too.
        ownerBar->addAction(a);
        FMergedActions << a;
    }
}

void TFormPanel::unmergeMenu()
{
    auto* owner = qobject_cast<QMainWindow*>(window());
    auto* ownerBar = owner ? qobject_cast<QMenuBar*>(owner->menuWidget()) : nullptr;
    if (ownerBar) {
        // QPointer skips actions deleted since they were merged.
        for (const QPointer<QAction>& a : std::as_const(FMergedActions))
            if (a)
                ownerBar->removeAction(a);
        if (FCreatedOwnerBar && ownerBar == FCreatedOwnerBar)
            owner->setMenuWidget(nullptr);
    }
    FMergedActions.clear();
    FCreatedOwnerBar = nullptr;
}

void TFormPanel::SetupMenu()
{
    // Unmerging first keeps actions from being added twice.
    unmergeMenu();
    mergeMenu();
}

QString TFormPanel::FormName() const
{
    return FForm ? FForm->objectName() : FFormName;
}

void TFormPanel::setFormName(const QString& value)
{
    FFormName = value;
    QWidget* found = FindForm(value, false);
    // Not there yet while the panel is being built: look again when shown.
    FindFormLater = !found && !isVisible() && !value.isEmpty();
    setForm(found);
    // With a name set, the retry looks by name only.
    if (!value.isEmpty())
        FFormCaption.clear();
}

QString TFormPanel::FormCaption() const
{
    return FForm ? FForm->windowTitle() : FFormCaption;
}

void TFormPanel::setFormCaption(const QString& value)
{
    FFormCaption = value;
    QWidget* found = FindForm(value, true);
    FindFormLater = !found && !isVisible() && !value.isEmpty();
    setForm(found);
    // setForm(nullptr) clears the caption, so it is put back when the window was found or will be
    // looked for later.
    if (found || FindFormLater)
        FFormCaption = value;
}

void TFormPanel::resizeEvent(QResizeEvent* event)
{
    TBevelPanel::resizeEvent(event);
    fitForm();
}

void TFormPanel::paintEvent(QPaintEvent* event)
{
    if (FindFormLater) {
        // Cleared first so the lookup runs once; by then the panel is visible, so a failed lookup
        // does not set it again.
        FindFormLater = false;
        // Windows change parents outside the paint.
        QTimer::singleShot(0, this, [this] {
            const QString caption = FFormCaption;
            const QString name = FFormName;
            if (!caption.isEmpty())
                setFormCaption(caption);
            if (!name.isEmpty())
                setFormName(name);
        });
    }
    TBevelPanel::paintEvent(event);
}
