#include "ui/editors/TFindZaiLite.h"

#include "ui/controls/TStringGridEx.h"
#include "ui/shell/Guarded.h"
#include "ui/shell/WindowPlace.h"
#include "ui/editors/TEditRyouri.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace {

// The balloon: a body with rounded corners and a pointer on its right side
// whose tip touches the cell (mirrored: on its left side, the body right of
// the cell).
constexpr int kBodyWidth = 226;
constexpr int kBodyHeight = 346;
constexpr int kPointerX = 222;
constexpr int kPointerWidth = 24;
constexpr int kPointerHeight = 19;
constexpr int kBelowForm = 15;     // the pop-up may end this far below the using form
constexpr int kPointerReach = 30;  // how far the pop-up reaches right of the cell's left edge

QPainterPath balloon(int pointerY, bool mirrored)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0.5, 0.5, kBodyWidth - 1, kBodyHeight - 1), 8, 8);
    QPainterPath pointer;
    pointer.moveTo(kPointerX - 6, pointerY);
    pointer.lineTo(kPointerX + kPointerWidth, pointerY + kPointerHeight / 2.0);
    pointer.lineTo(kPointerX - 6, pointerY + kPointerHeight);
    pointer.closeSubpath();
    const QPainterPath shape = body.united(pointer);
    if (!mirrored)
        return shape;
    return QTransform(-1, 0, 0, 1, TFindZaiLite::kWidth, 0).map(shape);
}

// The dish editor window as the pop-up's user.
class EditRyouriUser final : public zz::ZaiLookupUser {
public:
    explicit EditRyouriUser(TEditRyouri* form) : m_form(form) {}
    void AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName) override { m_form->AddZai(PecNo, ZCode, ZName); }
    QWidget* LookupGrid() override { return m_form->grid(); }
    void SetLookupColumn(int column) override
    {
        if (TStringGridEx* g = m_form->grid())
            g->setCol(column);
    }

private:
    TEditRyouri* m_form;
};

} // namespace

TFindZaiLite::TFindZaiLite(zz::ZaiLookupUser* user, QWidget* usingForm, zz::db::Connection& c)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_user(user), UseingForm(usingForm), m_query(c)
{
    build();
}

TFindZaiLite::TFindZaiLite(TEditRyouri* usingForm, zz::db::Connection& c)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_ownUser(std::make_unique<EditRyouriUser>(usingForm)),
      UseingForm(usingForm), m_query(c)
{
    m_user = m_ownUser.get();
    build();
}

TFindZaiLite::~TFindZaiLite() = default;

void TFindZaiLite::build()
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(false);
    setFixedSize(kWidth, kHeight);
    ZaiList = new QListWidget(this);
    ZaiList->setGeometry(11, 8, 204, 303);
    ZaiList->setToolTip(QStringLiteral("ダブルクリックで決定"));
    lookupEdit = new QLineEdit(this);
    lookupEdit->setGeometry(11, 318, 204, 22);
    lookupEdit->setPlaceholderText(QString::fromUtf8(kPlaceholder));
    // The pop-up's reads have no handlers of their own: a failure goes to the
    // application's exception handler, never through the event loop.
    connect(lookupEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { zz::guarded(this, [&] { NameFilter(t); }); });
    connect(lookupEdit, &QLineEdit::returnPressed, this,
            [this] { zz::guarded(this, [&] { NameFilter(lookupEdit->text()); }); });
    connect(ZaiList, &QListWidget::itemDoubleClicked, this, [this] { zz::guarded(this, [&] { PickByDoubleClick(); }); });
    ZaiList->installEventFilter(this);
    fill(m_query.foods());
    DrawLookUp();
}

zz::LookupPlacement TFindZaiLite::Placement(const QRect& cell, const QSize& popup, const QRect& form, const QRect& screen)
{
    const int formBottom = form.top() + form.height();
    int top = cell.top();
    if (top + popup.height() > formBottom)
        top = formBottom - popup.height() + kBelowForm;
    // The balloon (not the window's cut-away rest) stands left of the cell,
    // its tip 2 pixels into it; where the screen has no room on the left it
    // stands right of the cell, mirrored. Either way it stays on the screen.
    const QSize visible(std::min(popup.width(), kPointerX + kPointerWidth), std::min(popup.height(), kBodyHeight));
    const int cutAway = popup.width() - visible.width();
    QPoint at(cell.left() - popup.width() + kPointerReach, top);
    bool mirrored = false;
    if (screen.isValid()) {
        const zz::WindowSpot spot =
            zz::placeBeside(visible, cell, screen, std::nullopt, {zz::PlaceSide::Left, zz::PlaceSide::Right},
                            -(kPointerReach - cutAway), top);
        mirrored = spot.side == zz::PlaceSide::Right;
        at = spot.topLeft - QPoint(mirrored ? cutAway : 0, 0);
    }
    // The pointer stands at the height of the cell, inside the body.
    const int pointerY = std::clamp(cell.top() + cell.height() / 2 - kPointerHeight / 2 - at.y(), 2,
                                    kBodyHeight - kPointerHeight - 2);
    return {at, pointerY, mirrored};
}

void TFindZaiLite::MoveLookUp(const QRect& cellGlobal)
{
    QRect form;
    QRect screen;
    if (UseingForm) {
        form = QRect(UseingForm->mapToGlobal(QPoint(0, 0)), UseingForm->size());
        if (QScreen* s = UseingForm->screen())
            screen = s->availableGeometry();
    }
    if (!form.isValid())
        form = cellGlobal;
    const zz::LookupPlacement p = Placement(cellGlobal, size(), form, screen);
    move(p.topLeft);
    m_pointerY = p.pointerY;
    if (p.mirrored != m_mirrored) {
        m_mirrored = p.mirrored;
        // The list and the search box stand in the body, which changed sides.
        for (QWidget* w : {static_cast<QWidget*>(ZaiList), static_cast<QWidget*>(lookupEdit)})
            w->move(kWidth - w->x() - w->width(), w->y());
    }
    DrawLookUp();
}

void TFindZaiLite::DrawLookUp()
{
    // The shape is the balloon; the rest of the window is cut away.
    setMask(QRegion(balloon(m_pointerY, m_mirrored).toFillPolygon().toPolygon()));
    update();
}

void TFindZaiLite::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawPath(balloon(m_pointerY, m_mirrored));
}

void TFindZaiLite::fill(const QList<zz::LookupFood>& foods)
{
    m_foods = foods;
    ZaiList->clear();
    for (const auto& f : m_foods)
        ZaiList->addItem(f.ComboTxt);
}

void TFindZaiLite::setKey(qint32 PecNo)
{
    for (int i = 0; i < m_foods.size(); ++i)
        if (m_foods[i].PecNo == PecNo) {
            ZaiList->setCurrentRow(i);
            return;
        }
    ZaiList->setCurrentRow(-1);
}

qint32 TFindZaiLite::current() const
{
    const auto* f = currentFood();
    return f ? f->PecNo : 0;
}

const zz::LookupFood* TFindZaiLite::currentFood() const
{
    const int i = ZaiList->currentRow();
    return i >= 0 && i < m_foods.size() ? &m_foods[i] : nullptr;
}

void TFindZaiLite::CodeZaiFilter(const QString& FilterCode, qint32 PecNo)
{
    StandOn(m_query.CodeZaiFilter(FilterCode, PecNo, current()));
}

void TFindZaiLite::StandOn(qint32 PecNo)
{
    // Any name search in force is dropped.
    if (m_filtered) {
        lookupEdit->clear();
        fill(m_query.foods());
        m_filtered = false;
    }
    setKey(PecNo);
}

void TFindZaiLite::PecNoZaiFilter(qint32 PecNo)
{
    setKey(PecNo);
    BCode = current();
}

void TFindZaiLite::NameFilter(const QString& text)
{
    if (!text.isEmpty() && text != QString::fromUtf8(kPlaceholder)) {
        fill(m_query.foods(text));
        m_filtered = true;
        if (ZaiList->count() > 0)
            ZaiList->setCurrentRow(0);
    } else {
        fill(m_query.foods());
        m_filtered = false;
        setKey(BCode);
    }
}

void TFindZaiLite::ShowLookUp(qint32 PecNo, const QRect& cellGlobal)
{
    MoveLookUp(cellGlobal);
    BCode = PecNo;
    show();
    CodeZaiFilter(QString(), PecNo);
    setKey(PecNo);
    BCode = current();
    if (UseingForm && !UseingForm->isActiveWindow())
        UseingForm->activateWindow();
    // The grid keeps typing: its open cell editor keeps the focus it has.
    QWidget* g = m_user ? m_user->LookupGrid() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (g && !(focus && (focus == g || g->isAncestorOf(focus))))
        g->setFocus();
}

void TFindZaiLite::ShowLookUp(qint32 PecNo, const QPoint& globalPos)
{
    ShowLookUp(PecNo, QRect(globalPos + QPoint(width() - kPointerReach, 0), QSize(1, 1)));
}

void TFindZaiLite::Pick()
{
    const auto* f = currentFood();
    if (!f || !m_user)
        return;
    const zz::LookupFood food = *f; // AddZai may refill the list
    m_user->AddZai(food.PecNo, food.Code, food.Name);
    m_user->SetLookupColumn(3);
    BCode = food.PecNo;
}

void TFindZaiLite::PickByDoubleClick()
{
    const auto* f = currentFood();
    if (!f || !m_user)
        return;
    const zz::LookupFood food = *f;
    m_user->AddZai(food.PecNo, food.Code, food.Name);
    if (UseingForm)
        UseingForm->activateWindow();
    if (QWidget* g = m_user->LookupGrid())
        g->setFocus();
    m_user->SetLookupColumn(3);
    BCode = food.PecNo;
}

void TFindZaiLite::escape()
{
    setKey(BCode);
    hide();
}

void TFindZaiLite::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        escape();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TFindZaiLite::eventFilter(QObject* o, QEvent* e)
{
    if (o == ZaiList && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            zz::guarded(this, [&] { Pick(); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            escape();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
