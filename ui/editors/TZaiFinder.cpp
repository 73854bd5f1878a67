/*
 * Turns the food master browser into a finder attached to an editor. On construction the open and
 * delete actions are disabled and their buttons hidden, and a "追加" button is added to the row
 * holding Label1. That button, a double-click and Enter in the list all lead to AddRyExecute.
 * AddRyExecute reads the selected rows into PickedFood values, hands them to the target and gives
 * the focus back to the editor. Each show sets the caption and places the finder beside the editor
 * through FormShow. Closing tells the target once and then clears m_target, as Detach does.
 */
#include "ui/editors/TZaiFinder.h"

#include "ui/shell/Guarded.h"
#include "ui/shell/WindowPlace.h"
#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "ui/controls/TTextEdit.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The layout below `root` that holds `w` directly.
QBoxLayout* layoutOf(QLayout* root, QWidget* w)
{
    // Depth-first search through nested layouts. Returns the first layout holding `w` directly, or
    // null when there is none or when the holder is not a box layout.
    if (!root)
        return nullptr;
    if (root->indexOf(w) >= 0)
        return qobject_cast<QBoxLayout*>(root);
    for (int i = 0; i < root->count(); ++i)
        if (QBoxLayout* found = layoutOf(root->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

QPushButton* buttonOf(QWidget* form, QAction* action)
{
    // Buttons are matched by their text, and the first button whose text equals the action's text
    // is returned.
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == action->text())
            return b;
    return nullptr;
}

} // namespace

TZaiFinder::TZaiFinder(zz::db::Connection* connection, std::vector<zz::FoodColumn> columns,
                       std::vector<GunRecord> gun, std::vector<TouRecord> tou, std::vector<ZinRecord> zin,
                       zz::FoodPickTarget* target, QWidget* ownerForm, const zz::WindowContext& context)
    // No menu host: the finder stays out of the window menu and leaves the
    // system menu and the other windows alone.
    : TZaiSctFrm(connection, std::move(columns), std::move(gun), std::move(tou), std::move(zin), context, nullptr,
                 nullptr),
      m_target(target), m_ownerForm(ownerForm)
{
    setObjectName(QStringLiteral("ZaiFinder"));
    if (ownerForm)
        setWindowTitle(zz::ZaiFinderLogic::caption(ownerForm->windowTitle()));
    resize(655, 400);

    // Opening and deleting foods belong to the food master, not here.
    OpenAction()->setEnabled(false);
    DeleteAction()->setEnabled(false);
    // The buttons are hidden as well, so the disabled commands do not show.
    for (QAction* a : {OpenAction(), DeleteAction()})
        if (QPushButton* b = buttonOf(this, a))
            b->hide();
    // Disabled again on each selection change in the list.
    connect(ZaiList(), &QTreeWidget::itemSelectionChanged, this, [this] {
        OpenAction()->setEnabled(false);
        DeleteAction()->setEnabled(false);
    });

    m_addRy = new QAction(QStringLiteral("追加"), this);
    m_addRy->setObjectName(QStringLiteral("AddRy"));
    m_bitBtn4 = new QPushButton(m_addRy->text(), this);
    m_bitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    // If no box layout holds Label1, the new button stays unplaced.
    if (QBoxLayout* row = layoutOf(layout(), Label1()))
        row->addWidget(m_bitBtn4);
    // The button only triggers the action, so the button, the action and a double-click all share
    // one guarded path.
    connect(m_bitBtn4, &QPushButton::clicked, m_addRy, &QAction::trigger);
    connect(m_addRy, &QAction::triggered, this, [this] { zz::guarded(this, [this] { AddRyExecute(); }); });
    connect(ZaiList(), &QTreeWidget::itemDoubleClicked, this,
            [this] { zz::guarded(this, [this] { AddRyExecute(); }); });

    // A 12-pixel font; only the caption shows the selection.
    QFont f = ZaiList()->font();
    f.setPixelSize(12);
    ZaiList()->setFont(f);
    ZaiList()->setAllColumnsShowFocus(false);
    zz::makeWindowHandy(this);
}

TZaiFinder::~TZaiFinder() = default;

TZaiFinder* TZaiFinder::FromGlobals(zz::db::Connection* connection, zz::FoodPickTarget* target, QWidget* ownerForm,
                                     const zz::WindowContext& context)
{
    std::vector<zz::FoodColumn> cols;
    // Without a property table the finder gets no extra columns.
    if (NutritionPropertys)
        cols = zz::FoodMasterBrowser::columnsOf(*NutritionPropertys);
    auto lists = zz::FoodMasterBrowser::loadedClassifications();
    return new TZaiFinder(connection, std::move(cols), std::move(lists.gun), std::move(lists.tou), std::move(lists.zin),
                          target, ownerForm, context);
}

QWidget* TZaiFinder::frame() const
{
    // Inside an MDI area the subwindow is the frame that gets moved; otherwise it is this window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return const_cast<TZaiFinder*>(this);
}

void TZaiFinder::FormShow()
{
    if (m_ownerForm)
        setWindowTitle(zz::ZaiFinderLogic::caption(m_ownerForm->windowTitle()));
    EditFilter()->setFocus();
    // The wished corner beside the editor; the placement moves it when it
    // would cover the editor's grid or leave the room.
    QWidget* self = frame();
    const QRect room = zz::windowRoom(this);
    // Without a valid room the caption and focus are set, but the window is not moved.
    if (!room.isValid())
        return;
    QPoint ownerAt = room.topLeft();
    if (m_ownerForm) {
        QWidget* owner = m_ownerForm;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(owner->parentWidget()))
            owner = sub;
        // The owner's position relative to the room: a top-level owner by its frame corner minus
        // the room's origin, an embedded owner by its position in its parent.
        ownerAt = owner->isWindow() ? owner->frameGeometry().topLeft() - room.topLeft() : owner->pos();
    }
    QPoint preferred = zz::ZaiFinderLogic::placement(ownerAt, zz::frameRect(this).size(), room.width());
    // The placement gives a point relative to the room. It is made global through the MDI parent's
    // mapping, or by adding the room's origin for a top-level window.
    preferred = self != this ? self->parentWidget()->mapToGlobal(preferred) : preferred + room.topLeft();
    // When no field is set, the whole editor counts as the area not to cover.
    const QRect served = ServedField ? ServedField() : zz::globalRect(m_ownerForm);
    zz::placeWindowBeside(this, served, preferred, ReadColumn ? ReadColumn() : QRect());
}

void TZaiFinder::showEvent(QShowEvent* event)
{
    TZaiSctFrm::showEvent(event);
    zz::guarded(this, [this] { FormShow(); });
}

QList<zz::PickedFood> TZaiFinder::SelectedFoods() const
{
    QList<zz::PickedFood> out;
    QTreeWidget* list = ZaiList();
    // The first and last columns of each selected row are read. Rows that foodOfItem does not
    // accept are skipped, and list order is kept.
    const int last = list->columnCount() - 1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = list->topLevelItem(i);
        if (!it->isSelected())
            continue;
        if (auto f = zz::ZaiFinderLogic::foodOfItem(it->text(0), it->text(last)))
            out.append(*f);
    }
    return out;
}

void TZaiFinder::AddRyExecute()
{
    const QList<zz::PickedFood> foods = SelectedFoods();
    // An empty selection, or a finder that has been detached or closed, hands nothing over.
    if (foods.isEmpty() || !m_target)
        return;
    zz::ZaiFinderLogic::AddFoods(*m_target, foods);
    // The focus goes back to the editor.
    if (QWidget* owner = m_ownerForm) {
        // Inside an MDI area the editor's subwindow is made active first, so the focus lands in
        // it.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(owner->parentWidget()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        owner->activateWindow();
        owner->setFocus(Qt::OtherFocusReason);
    }
}

void TZaiFinder::OpenFoodEditor(const QString& pecNoText)
{
    // A new food ("材料作成") as in the browser; an existing food is not
    // opened here (the list's double-click adds it to the dish instead).
    if (pecNoText.isEmpty())
        TZaiSctFrm::OpenFoodEditor(pecNoText);
}

void TZaiFinder::closeEvent(QCloseEvent* event)
{
    // In place of the browser's closing: no sweep of the other windows, no
    // recalculation, the menus stay as they are.
    event->accept();
    if (zz::FoodPickTarget* t = m_target) {
        // m_target is cleared before the call, so a second close does not notify again and nothing
        // more is added.
        m_target = nullptr;
        zz::guarded(this, [t] { t->ZaiFinderClose(); });
    }
}

bool TZaiFinder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ZaiList() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            zz::guarded(this, [this] { AddRyExecute(); });
            return true;
        }
        // The key is swallowed so Delete does nothing in the list.
        if (key == Qt::Key_Delete)
            return true; // deleting is off here
    }
    // Other keys and other objects take the browser's handling.
    return TZaiSctFrm::eventFilter(watched, event);
}
