/*
 * Turns the dish library list into a finder beside a menu editor. The caption is the owner's title
 * followed by " > 料理検索", and editing in the tree is switched off. The "追加" action, and
 * double-clicks in the list, send the selected dishes through OnAdd. The window is placed on
 * construction and again on every show, and the destructor reports the close through OnClose.
 */
#include "ui/editors/TRyFinder.h"

#include "ui/shell/WindowHost.h"

#include <QAction>
#include <QTreeWidget>

static QString finderCaption(QWidget* owner, const QString& tail)
{
    // Without an owner the caption is only the tail.
    return (owner ? owner->windowTitle() : QString()) + tail;
}

TRyFinder::TRyFinder(const zz::WindowContext& context, QWidget* owner, TRyouriFiles* lib, TNutritionPropertys* props)
    : TListRy(context, owner, lib, props, finderCaption(owner, QStringLiteral(" > 料理検索")))
{
    setObjectName(QStringLiteral("TRyFinder"));
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        TreeView1->topLevelItem(i)->setFlags(TreeView1->topLevelItem(i)->flags() & ~Qt::ItemIsEditable);
    auto* add = new QAction(QStringLiteral("追加"), this);
    add->setObjectName(QStringLiteral("AddRy"));
    connect(add, &QAction::triggered, this, &TRyFinder::AddRyExecute);
    MakeFinder(add);
    // Removes every existing double-click connection, the base's included, so a double-click only
    // adds.
    disconnect(ListView1, &QTreeWidget::itemDoubleClicked, nullptr, nullptr);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { AddRyExecute(); });
    Place();
}

TRyFinder::~TRyFinder()
{
    if (OnClose)
        OnClose();
}

void TRyFinder::AddRyExecute()
{
    const QList<TKTFile*> docs = SelectedDocuments();
    // An empty selection, or no receiver, does nothing.
    if (!docs.isEmpty() && OnAdd)
        OnAdd(docs);
}

void TRyFinder::Place()
{
    // Unset hooks pass empty rectangles to the placement.
    PlaceFinder(ServedField ? ServedField() : QRect(), ReadColumn ? ReadColumn() : QRect());
}

void TRyFinder::showEvent(QShowEvent* e)
{
    // After the base, which lays the window out at its shown size.
    TListRy::showEvent(e);
    Place();
}
