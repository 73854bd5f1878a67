/*
 * A frameless pop-up that lists foods from the lookup query and keeps its selection in step with
 * the dish editor's food-number cell. A typed number repositions the list, and the search box
 * swaps in a name-filtered list. Enter or a double-click hands the chosen food to the editor
 * through AddZai. BCode remembers the food the list stood on when shown or last picked, and Escape
 * or clearing the search returns to it. m_filtered records whether the list holds a name-search
 * result rather than every food.
 */
#include "editors/TFindZaiLite.h"

#include "editors/TEditRyouri.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

TFindZaiLite::TFindZaiLite(TEditRyouri* usingForm, zz::db::Connection& c)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), UseingForm(usingForm), m_query(c)
{
    // The pop-up appears without taking focus from the editor cell being typed in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    resize(226, 350);
    ZaiList = new QListWidget(this);
    ZaiList->setGeometry(11, 8, 204, 303);
    ZaiList->setToolTip(QStringLiteral("ダブルクリックで決定"));
    lookupEdit = new QLineEdit(this);
    lookupEdit->setGeometry(11, 318, 204, 24);
    lookupEdit->setPlaceholderText(QString::fromUtf8(kPlaceholder));
    connect(lookupEdit, &QLineEdit::textEdited, this, [this](const QString& t) { NameFilter(t); });
    connect(ZaiList, &QListWidget::itemDoubleClicked, this, [this] { Pick(); });
    // Routes the list's key presses through eventFilter so that Enter picks a food.
    ZaiList->installEventFilter(this);
    fill(m_query.foods());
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
    // The query decides which food the typed code lands on, given the list's present position.
    const qint32 found = m_query.CodeZaiFilter(FilterCode, PecNo, current());
    // Any name search in force is dropped.
    if (m_filtered) {
        lookupEdit->clear();
        fill(m_query.foods());
        m_filtered = false;
    }
    setKey(found);
}

void TFindZaiLite::PecNoZaiFilter(qint32 PecNo)
{
    setKey(PecNo);
    BCode = current();
}

void TFindZaiLite::NameFilter(const QString& text)
{
    // The placeholder text counts as an empty search.
    if (!text.isEmpty() && text != QString::fromUtf8(kPlaceholder)) {
        fill(m_query.foods(text));
        m_filtered = true;
        if (ZaiList->count() > 0)
            ZaiList->setCurrentRow(0);
    } else {
        fill(m_query.foods());
        m_filtered = false;
        // With the search cleared, the list returns to the food it stood on before searching.
        setKey(BCode);
    }
}

void TFindZaiLite::ShowLookUp(qint32 PecNo, const QPoint& globalPos)
{
    BCode = PecNo;
    move(globalPos);
    show();
    // The empty code lets the query pick a position, but the setKey below overrides it. BCode is
    // then re-read, so it becomes 0 when PecNo is not in the list.
    CodeZaiFilter(QString(), PecNo);
    setKey(PecNo);
    BCode = current();
}

void TFindZaiLite::Pick()
{
    const auto* f = currentFood();
    if (!f)
        return;
    const zz::LookupFood food = *f; // AddZai may refill the list
    BCode = food.PecNo;
    UseingForm->AddZai(food.PecNo, food.Code, food.Name);
}

void TFindZaiLite::keyPressEvent(QKeyEvent* e)
{
    // Restores the remembered food before hiding, which discards the moves made while browsing.
    if (e->key() == Qt::Key_Escape) {
        setKey(BCode);
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TFindZaiLite::eventFilter(QObject* o, QEvent* e)
{
    if (o == ZaiList && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Pick();
            // Consumed, so the list does not also handle Enter.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
