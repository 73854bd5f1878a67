#include "ui/editors/TRyFinder.h"

#include "ui/shell/WindowHost.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

static QString finderCaption(QWidget* owner, const QString& tail)
{
    return (owner ? owner->windowTitle() : QString()) + tail;
}

TRyFinder::TRyFinder(QWidget* owner, TRyouriFiles* lib, TNutritionPropertys* props)
    : TListRy(owner, lib, props, finderCaption(owner, QStringLiteral(" > 料理検索")))
{
    setObjectName(QStringLiteral("TRyFinder"));
    setWindowFlag(Qt::Tool);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        TreeView1->topLevelItem(i)->setFlags(TreeView1->topLevelItem(i)->flags() & ~Qt::ItemIsEditable);
    auto* add = new QAction(QStringLiteral("追加"), this);
    add->setObjectName(QStringLiteral("AddRy"));
    connect(add, &QAction::triggered, this, &TRyFinder::AddRyExecute);
    m_actions << add;
    auto* btn = new QPushButton(add->text(), this);
    connect(btn, &QPushButton::clicked, add, &QAction::trigger);
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout()))
        lay->addWidget(btn, 0, Qt::AlignRight);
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
    if (!docs.isEmpty() && OnAdd)
        OnAdd(docs);
}

void TRyFinder::Place()
{
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    const int mainWidth = zz::windowHost() ? zz::windowHost()->HostWidget()->width() : owner->window()->width();
    const auto p = zz::LibraryWindowLogic::FinderPlacement(owner->x(), owner->y(), width(), mainWidth);
    move(p.left, p.top);
}

void TRyFinder::showEvent(QShowEvent* e)
{
    Place();
    TListRy::showEvent(e);
}
