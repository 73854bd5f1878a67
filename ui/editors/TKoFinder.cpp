#include "ui/editors/TKoFinder.h"

#include "ui/shell/WindowHost.h"
#include "documents/TKTFile.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TKoFinder::TKoFinder(QWidget* owner, TKTFiles* lib)
    : TListKo(owner, lib, (owner ? owner->windowTitle() : QString()) + QStringLiteral(" > 献立検索"))
{
    setObjectName(QStringLiteral("TKoFinder"));
    setWindowFlag(Qt::Tool);
    auto* add = new QAction(QStringLiteral("追加"), this);
    add->setObjectName(QStringLiteral("AddKo"));
    connect(add, &QAction::triggered, this, &TKoFinder::AddKoExecute);
    m_actions << add;
    auto* btn = new QPushButton(add->text(), this);
    connect(btn, &QPushButton::clicked, add, &QAction::trigger);
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout()))
        lay->addWidget(btn, 0, Qt::AlignRight);
    Place();
}

TKoFinder::~TKoFinder()
{
    if (OnClose)
        OnClose();
}

void TKoFinder::AddKoExecute()
{
    if (TKTFile* f = FocusedDocument(); f && OnAdd)
        OnAdd(f);
}

void TKoFinder::Place()
{
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    const int mainWidth = zz::windowHost() ? zz::windowHost()->HostWidget()->width() : owner->window()->width();
    const auto p = zz::LibraryWindowLogic::FinderPlacement(owner->x(), owner->y(), width(), mainWidth);
    move(p.left, p.top);
}

void TKoFinder::showEvent(QShowEvent* e)
{
    Place();
    TListKo::showEvent(e);
}
