/*
 * Builds the finder as a menu library window titled after its owner. It adds a 追加 action through
 * MakeFinder and places itself beside the owner's served field when built and again on each show.
 */
#include "ui/editors/TKoFinder.h"

#include "ui/shell/WindowHost.h"
#include "documents/TKTFile.h"

#include <QAction>
#include <QTreeWidget>

TKoFinder::TKoFinder(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib)
    : TListKo(context, owner, lib, (owner ? owner->windowTitle() : QString()) + QStringLiteral(" > 献立検索"))
{
    setObjectName(QStringLiteral("TKoFinder"));
    auto* add = new QAction(QStringLiteral("追加"), this);
    add->setObjectName(QStringLiteral("AddKo"));
    connect(add, &QAction::triggered, this, &TKoFinder::AddKoExecute);
    MakeFinder(add);
    Place();
}

TKoFinder::~TKoFinder()
{
    // Called from the destructor, so the owner hears of the finder's end however it closes.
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
    PlaceFinder(ServedField ? ServedField() : QRect());
}

void TKoFinder::showEvent(QShowEvent* e)
{
    // After the base, which lays the window out at its shown size.
    TListKo::showEvent(e);
    Place();
}
