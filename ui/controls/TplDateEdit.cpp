/*
 * Combines an era list, year, month and day edits, an am/pm list and hour, minute and second edits
 * into one date-time entry, each edit with a caption label. layoutFields shows or hides the fields
 * by edit style and places them on one or two rows. Typed text stays raw until CheckFields parses
 * the shown fields, stores the result in m_values and m_value and rewrites the fields through
 * showValue, in era or western years and in am/pm or 24-hour form. When the text cannot be read,
 * CheckFields sets error bits, may show a message box and focuses the field concerned. The widget
 * filters its children's events: keys go through keyInPart, and focus events recolour fields. An
 * application-wide focus-change handler tracks entering and leaving, switching tab stops and
 * queuing a check on exit.
 */
#include "ui/controls/TplDateEdit.h"

#include "core/calendar/JapaneseEras.h"
#include "core/messages/MsgDialogs.h"
#include "ui/controls/TplDateEditLabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

// The western label is item 0 of the era list and the eras follow from item 1, so the list index
// is always the era index plus one.
const QString kWestern = QStringLiteral("西暦");
const QString kAm = QStringLiteral("午前");
const QString kPm = QStringLiteral("午後");

// Every message ends with ideographic spaces (three after the one with an
// ASCII full stop); callers compare them byte for byte.
const QString kMsgSetValue = QStringLiteral("正しくない日付時刻型の値がセットされました．\u3000\u3000");
const QString kMsgAllEmpty = QStringLiteral("入力欄が全て空白です．\u3000\u3000");
const QString kMsgSomeEmpty = QStringLiteral("空白の入力欄があります．\u3000\u3000");
const QString kMsgTime11 = QStringLiteral("時刻の入力可能な値は11時59分59秒までです．\u3000\u3000");
const QString kMsgTime23 = QStringLiteral("時刻の入力可能な値は23時59分59秒までです．\u3000\u3000");
const QString kMsgTimeBad = QStringLiteral("時刻が正しくありません．\u3000\u3000");
const QString kMsgDateBad = QStringLiteral("日付に変換できない値です.\u3000\u3000\u3000");
const QString kMsgBeforeBase =
    QStringLiteral("1873年1月1日(明治6年1月1日)より前の日付は処理できません．\u3000\u3000");
const QString kMsgChangeGengo = QStringLiteral("2088年(平成100年)以降は元号に変換できません．\u3000\u3000");
const QString kMsgDateTimeBad = QStringLiteral("日付または時刻が正しくありません．\u3000\u3000");

// The last western year that may be shown in era form; CheckFields refuses later years while the
// era display is on.
constexpr int kLastGengoYear = 2087;

QString twoDigits(int v)
{
    // Keeps the last two digits, zero-padded: 2024 gives "24" and 2005 gives "05".
    return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

// The enabled default button of a dialog, shown; null elsewhere.
QPushButton* defaultButtonOf(QWidget* window)
{
    // Only dialogs are searched; the first visible, enabled default button found among their
    // children is returned.
    if (!qobject_cast<QDialog*>(window))
        return nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

} // namespace

TplDateEdit::TplDateEdit(QWidget* parent) : QWidget(parent)
{
    // The container takes no focus itself; the fields do.
    setFocusPolicy(Qt::NoFocus);
    static const char* const captions[6] = {"年", "月", "日", "時", "分", "秒"};

    auto makeEdit = [this](int index) {
        auto* e = new QLineEdit(this);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The year edit's limit is set again in layoutFields, to 4 for four-digit years.
        e->setMaxLength(2);
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Pasted text obeys the same digits-only rule as typed text.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        // Every child's events pass through this object's eventFilter.
        e->installEventFilter(this);
        // textChanged also fires for text set by showValue or SetEditEmpty, so changed() is not
        // limited to typing.
        connect(e, &QLineEdit::textChanged, this, [this, e] { emit changed(e); });
        m_edits[index] = e;
        m_labels[index] = new TplDateEditLabel(QString::fromUtf8(captions[index]), this);
    };
    auto makeCombo = [this](const QStringList& items) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        // Index -1 shows no text, which IsEmpty and CheckFields read as empty.
        c->setCurrentIndex(-1);
        c->setFocusPolicy(Qt::StrongFocus);
        c->installEventFilter(this);
        // The era list's view is stored in slot 0 and the am/pm list's view in slot 1, by creation
        // order; eventFilter relies on that pairing.
        m_views[m_views[0] ? 1 : 0] = c->view();
        c->view()->installEventFilter(this);
        // activated fires only for a user's choice, not for setCurrentIndex, so values set in code
        // do not emit changed().
        connect(c, &QComboBox::activated, this, [this, c] { emit changed(c); });
        return c;
    };

    QStringList eraItems{kWestern};
    for (const auto& era : zz::japaneseEras())
        eraItems << era.name;
    // Created in layout order, which is also the tab order.
    m_gengoCombo = makeCombo(eraItems);
    makeEdit(0);
    makeEdit(1);
    makeEdit(2);
    m_ampmCombo = makeCombo({kAm, kPm});
    makeEdit(3);
    makeEdit(4);
    makeEdit(5);
    for (int p = 0; p + 1 < pCount; ++p)
        setTabOrder(part(p), part(p + 1));

    // The connection spans every window of the application; the destructor removes it.
    connect(qApp, &QApplication::focusChanged, this, &TplDateEdit::onFocusChanged);
    layoutFields();
    applyColors();
}

TplDateEdit::~TplDateEdit()
{
    // Deleting the focused child moves the focus while this object is half gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

QWidget* TplDateEdit::part(int p) const
{
    switch (p) {
    case pGengo: return m_gengoCombo;
    case pAmpm: return m_ampmCombo;
    case pYear: return m_edits[0];
    case pMonth: return m_edits[1];
    case pDay: return m_edits[2];
    case pHour: return m_edits[3];
    case pMinute: return m_edits[4];
    case pSecond: return m_edits[5];
    default: return nullptr;
    }
}

// ---- layout -------------------------------------------------------------

void TplDateEdit::layoutFields()
{
    using S = TplDateEditStyle;
    // Styles are compared by enum order. Every style up to desYear shows date fields, and time
    // fields show for styles after desYear and for styles up to desYearMonthDayH, so the styles up
    // to that one show both.
    const bool dateStyle = m_style <= S::desYear;
    const bool timeStyle = !dateStyle || m_style <= S::desYearMonthDayH;
    m_shown[pGengo] = dateStyle && m_editGengo;
    m_shown[pYear] = dateStyle;
    m_shown[pMonth] = dateStyle && m_style != S::desYear;
    m_shown[pDay] = dateStyle && m_style != S::desYear && m_style != S::desYearMonth;
    m_shown[pAmpm] = timeStyle && m_editAmpm;
    m_shown[pHour] = timeStyle;
    m_shown[pMinute] = timeStyle && m_style != S::desYearMonthDayH && m_style != S::desHour;
    m_shown[pSecond] = timeStyle
        && (m_style == S::desYearMonthDayHMS || m_style == S::desHourMinuteSecond);

    const QFontMetrics fm(font());
    // All sizes come from the font: fields are the text height plus 8, two-digit edits are "00"
    // plus 12, and the lists are "0000" plus 24.
    const int h = fm.height() + 8;
    const int numWidth = fm.horizontalAdvance(QStringLiteral("00")) + 12;
    const int yearWidth = m_yeardigit == TplYeardigitSet::yddigit4
        ? fm.horizontalAdvance(QStringLiteral("0000")) + 12 : numWidth;
    const int comboWidth = fm.horizontalAdvance(QStringLiteral("0000")) + 24;
    m_edits[0]->setMaxLength(m_yeardigit == TplYeardigitSet::yddigit4 ? 4 : 2);

    int x = 0, y = 0, right = 0;
    // A hidden field is given zero width at the current x, so it takes no space; right records the
    // furthest extent reached.
    auto place = [&](QWidget* w, bool visible, int width) {
        if (!visible) {
            w->setVisible(false);
            w->setGeometry(x, y, 0, h);
            return;
        }
        w->setGeometry(x, y, width, h);
        w->setVisible(true);
        x += width;
        right = std::max(right, x);
    };
    auto placeNumber = [&](int partIndex, int editIndex, int width) {
        place(m_edits[editIndex], m_shown[partIndex], width);
        place(m_labels[editIndex], m_shown[partIndex],
              fm.horizontalAdvance(m_labels[editIndex]->Caption()) + 8);
    };
    place(m_gengoCombo, m_shown[pGengo], comboWidth);
    placeNumber(pYear, 0, yearWidth);
    placeNumber(pMonth, 1, numWidth);
    placeNumber(pDay, 2, numWidth);
    // A non-negative SpaceWidth is the gap between the date and time groups on one row. A negative
    // one starts the time group on a second row. Example: h 20 and SpaceWidth -4 give y 24 and a
    // total height of 44.
    if (m_spaceWidth >= 0) {
        x += m_spaceWidth;
    } else {
        x = 0;
        y = h - m_spaceWidth;
    }
    place(m_ampmCombo, m_shown[pAmpm], comboWidth);
    placeNumber(pHour, 3, numWidth);
    placeNumber(pMinute, 4, numWidth);
    placeNumber(pSecond, 5, numWidth);

    // At least 1 pixel wide, even when no field is shown.
    setFixedSize(std::max(right, 1), m_spaceWidth >= 0 ? h : 2 * h - m_spaceWidth);
    updateTabStops();
}

void TplDateEdit::paintField(QWidget* w, bool focused)
{
    // The Active and Inactive groups take the focused or normal face, and the Disabled group takes
    // the disable colours. The text colour comes from this widget's own window text.
    QPalette pal = w->palette();
    const QColor face = focused ? m_focusedColor : m_color;
    const QColor text = palette().color(QPalette::Active, QPalette::WindowText);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, face);
        pal.setColor(group, QPalette::Button, face);
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::ButtonText, text);
    }
    pal.setColor(QPalette::Disabled, QPalette::Base, m_disableColor);
    pal.setColor(QPalette::Disabled, QPalette::Button, m_disableColor);
    pal.setColor(QPalette::Disabled, QPalette::Text, m_disableFontColor);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, m_disableFontColor);
    w->setPalette(pal);
}

void TplDateEdit::applyColors()
{
    for (int p = 0; p < pCount; ++p)
        paintField(part(p), part(p)->hasFocus());
}

void TplDateEdit::updateTabStops()
{
    // From outside only the first field is a tab stop, so tabbing in starts
    // there; once inside, every field is.
    QWidget* first = nullptr;
    // The first tab stop is the first field that is both shown and enabled, tried in the order
    // era, year, am/pm, hour.
    for (int p : {int(pGengo), int(pYear), int(pAmpm), int(pHour)})
        if (m_shown[p] && part(p)->isEnabled()) {
            first = part(p);
            break;
        }
    for (int p = 0; p < pCount; ++p) {
        QWidget* w = part(p);
        // ClickFocus keeps the other fields clickable while they are not tab stops, and TabStop
        // off removes every field from the tab chain. The focus proxy sends focus given to the
        // container to the first field.
        const bool stop = m_tabStop && (m_inside || w == first);
        w->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    setFocusProxy(first);
}

void TplDateEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // The field sizes come from font metrics, so a font change lays the fields out again.
        layoutFields();
        break;
    case QEvent::EnabledChange:
        updateTabStops();
        applyColors();
        break;
    default:
        break;
    }
}

// ---- properties ---------------------------------------------------------

void TplDateEdit::setEditStyle(TplDateEditStyle v)
{
    if (m_style == v)
        return;
    m_style = v;
    // A new style shows different fields, so the value is cleared before the layout.
    SetEditEmpty();
    layoutFields();
}

void TplDateEdit::setEditGengo(bool v)
{
    m_editGengo = v;
    // Turning era input off also turns the era display off.
    if (!v)
        m_gengo = false;
    layoutFields();
}

void TplDateEdit::setEditAmpm(bool v)
{
    m_editAmpm = v;
    layoutFields();
}

QString TplDateEdit::Label(int index) const
{
    // Labels are numbered 1 for the year through 6 for the second; out-of-range indexes give an
    // empty string.
    return index >= 1 && index <= 6 ? m_labels[index - 1]->Caption() : QString();
}

void TplDateEdit::setLabel(int index, const QString& text)
{
    if (index < 1 || index > 6)
        return;
    m_labels[index - 1]->setCaption(text);
    layoutFields();
}

void TplDateEdit::setSpaceWidth(int v)
{
    m_spaceWidth = v;
    layoutFields();
}

void TplDateEdit::setYeardigit(TplYeardigitSet v)
{
    m_yeardigit = v;
    layoutFields();
}

void TplDateEdit::setGengo(bool v)
{
    // The era display can be on only while era input is allowed.
    m_gengo = v && m_editGengo;
    // The fields are parsed again under the new setting; on failure they keep their text and the
    // error is reported.
    CheckFields(); // on success the value is shown again in the new form
}

void TplDateEdit::setDisableColor(const QColor& c)
{
    m_disableColor = c;
    applyColors();
}

void TplDateEdit::setDisableFontColor(const QColor& c)
{
    m_disableFontColor = c;
    applyColors();
}

void TplDateEdit::setFocusedColor(const QColor& c)
{
    m_focusedColor = c;
    applyColors();
}

void TplDateEdit::setColor(const QColor& c)
{
    m_color = c;
    applyColors();
}

void TplDateEdit::setTabStop(bool v)
{
    m_tabStop = v;
    updateTabStops();
}

// ---- texts --------------------------------------------------------------

QString TplDateEdit::GengoYearStr() const { return QString::number(m_values[viGengoYear]); }
QString TplDateEdit::YearStr() const { return m_edits[0]->text().trimmed(); }
QString TplDateEdit::MonthStr() const { return m_edits[1]->text().trimmed(); }
QString TplDateEdit::DayStr() const { return m_edits[2]->text().trimmed(); }
QString TplDateEdit::AmpmStr() const { return m_ampmCombo->currentText(); }
QString TplDateEdit::HourStr() const { return m_edits[3]->text().trimmed(); }
QString TplDateEdit::MinuteStr() const { return m_edits[4]->text().trimmed(); }
QString TplDateEdit::SecondStr() const { return m_edits[5]->text().trimmed(); }

// Every edit is looked at, shown or hidden, together with both list texts.
bool TplDateEdit::IsEmpty() const
{
    for (const QLineEdit* e : m_edits)
        if (!e->text().trimmed().isEmpty())
            return false;
    return m_gengoCombo->currentText().isEmpty() && m_ampmCombo->currentText().isEmpty();
}

bool TplDateEdit::Focused() const
{
    const QWidget* f = QApplication::focusWidget();
    return f && isAncestorOf(f);
}

void TplDateEdit::SetEditEmpty()
{
    for (int& v : m_values)
        v = 0;
    m_gengoStr.clear();
    m_gengoCombo->setCurrentIndex(-1);
    m_ampmCombo->setCurrentIndex(-1);
    m_value = NoValue();
    for (QLineEdit* e : m_edits)
        e->clear();
}

// ---- value --------------------------------------------------------------

std::optional<QDateTime> TplDateEdit::DateTime()
{
    // A full check runs, so this call may show a message box and move the focus; it gives nullopt
    // on failure.
    if (!CheckFields())
        return std::nullopt;
    return m_value;
}

std::optional<QDate> TplDateEdit::Date()
{
    if (!CheckFields())
        return std::nullopt;
    return m_value.date();
}

std::optional<int> TplDateEdit::Value(int index)
{
    // Valid indexes run from viGengoYear to viSecond; any other index gives nullopt without
    // checking.
    if (index < viGengoYear || index > viSecond || !CheckFields())
        return std::nullopt;
    return m_values[index];
}

bool TplDateEdit::setDateTime(const QDateTime& value)
{
    // The error bits are cleared first, so a successful set leaves none behind.
    m_errorKinds = 0;
    // A valid value equal to the stored one returns early and does not rewrite the fields.
    if (value.isValid() && value == m_value)
        return true;
    const bool dateShown = m_shown[pYear], timeShown = m_shown[pHour];
    // The year range is tested only while date fields are shown.
    if (!value.isValid() || (dateShown && (value.date().year() < 1 || value.date().year() > 9999)))
        return report(derBit(TplDateEditError::derSetDateTimeError), kMsgSetValue, -1);
    // A date-only style drops the time to midnight, and a time-only style puts the time on
    // TimeOnlyDate.
    if (dateShown && !timeShown)
        m_value = QDateTime(value.date(), QTime(0, 0));
    else if (!dateShown && timeShown)
        m_value = QDateTime(TimeOnlyDate(), value.time());
    else
        m_value = value;
    showValue();
    return true;
}

void TplDateEdit::showValue()
{
    if (m_shown[pYear]) {
        const QDate d = m_value.date();
        // Only dates from BaseDate on are shown; earlier ones clear the date fields.
        if (d >= BaseDate()) {
            const int era = zz::eraIndexOf(d);
            m_values[viYear] = d.year();
            m_values[viMonth] = d.month();
            m_values[viDay] = d.day();
            m_values[viGengoYear] = zz::eraYearOf(d);
            m_gengoStr = era >= 0 ? zz::japaneseEras()[size_t(era)].name : QString();
            if (m_gengo) {
                // The list index is the era index plus one; index 0 is the western item.
                m_gengoCombo->setCurrentIndex(era + 1);
                m_edits[0]->setText(QString::number(m_values[viGengoYear]));
            } else {
                // The western form picks the western item only when era input is allowed.
                // Two-digit years keep the last two digits, so 2024 shows "24".
                m_gengoCombo->setCurrentIndex(m_editGengo ? 0 : -1);
                m_edits[0]->setText(m_yeardigit == TplYeardigitSet::yddigit2 ? twoDigits(d.year())
                                                                            : QString::number(d.year()));
            }
            m_edits[1]->setText(QString::number(d.month()));
            m_edits[2]->setText(QString::number(d.day()));
        } else {
            // No date to show: the date fields must not keep an earlier one.
            m_gengoCombo->setCurrentIndex(-1);
            for (int i = 0; i < 3; ++i)
                m_edits[i]->clear();
        }
    }
    // Midnight leaves the time fields as they are.
    const QTime t = m_value.time();
    if (m_shown[pHour] && t > QTime(0, 0)) {
        m_values[viHour] = t.hour();
        m_values[viMinute] = t.minute();
        m_values[viSecond] = t.second();
        int hour = t.hour();
        if (m_editAmpm) {
            // In am/pm form the hour shows as 0-11, so 15:05 shows PM with hour 3.
            m_ampmCombo->setCurrentIndex(hour < 12 ? 0 : 1);
            if (hour >= 12)
                hour -= 12;
        }
        m_edits[3]->setText(QString::number(hour));
        m_edits[4]->setText(QString::number(t.minute()));
        m_edits[5]->setText(QString::number(t.second()));
    }
}

bool TplDateEdit::CheckFields()
{
    m_errorKinds = 0;
    // With era input off, a leftover era choice is cleared so that it cannot shift the year.
    if (!m_editGengo)
        m_gengoCombo->setCurrentIndex(-1);
    auto text = [this](int p) {
        QWidget* w = part(p);
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText().trimmed();
        return static_cast<QLineEdit*>(w)->text().trimmed();
    };

    if (IsEmpty()) {
        // All-empty input either clears the value, when CanEmpty allows it, or fails with the
        // all-empty error.
        if (m_canEmpty) {
            SetEditEmpty();
            return true;
        }
        return report(derBit(TplDateEditError::derAllEmpty), kMsgAllEmpty, -1);
    }

    // One error code per part index; the first two both report an empty year.
    static const TplDateEditError emptyCodes[pCount] = {
        TplDateEditError::derYearEmpty, TplDateEditError::derYearEmpty, TplDateEditError::derMonthEmpty,
        TplDateEditError::derDayEmpty, TplDateEditError::derAMPMEmpty, TplDateEditError::derHourEmpty,
        TplDateEditError::derMinuteEmpty, TplDateEditError::derSecondEmpty};
    TplDateEditErrors empty = 0;
    int firstEmpty = -1;
    // The bit of every shown empty field is collected, and the focus goes to the first one in part
    // order.
    for (int p = 0; p < pCount; ++p)
        if (m_shown[p] && text(p).isEmpty()) {
            empty |= derBit(emptyCodes[p]);
            if (firstEmpty < 0)
                firstEmpty = p;
        }
    if (empty)
        return report(empty, kMsgSomeEmpty, firstEmpty);

    // Hidden fields are empty, so their fallback applies: 1 for month and day, 0 for the rest.
    auto number = [&](int p, int fallback) {
        bool ok = false;
        const int v = text(p).toInt(&ok);
        return ok ? v : fallback;
    };
    const int yearIn = number(pYear, 0);
    const int month = number(pMonth, 1), day = number(pDay, 1);
    int hour = number(pHour, 0);
    const int minute = number(pMinute, 0), second = number(pSecond, 0);
    const int era = m_gengoCombo->currentIndex();
    int year = yearIn;
    // Era years become western years as the era's first year plus the entry minus one. For
    // example, if the era's first day falls in 1989, an entry of 5 gives 1993.
    if (era >= 1)
        year = yearIn + zz::japaneseEras()[size_t(era - 1)].firstDay.year() - 1;
    else if (m_yeardigit == TplYeardigitSet::yddigit2)
        year += QDate::currentDate().year() / 100 * 100;

    QTime time(0, 0);
    if (m_shown[pHour]) {
        // The am/pm limits apply only when the list is shown and a choice is made; otherwise the
        // 24-hour limits apply.
        const bool ampm = m_shown[pAmpm] && m_ampmCombo->currentIndex() >= 0;
        const QString& limit = ampm ? kMsgTime11 : kMsgTime23;
        // With am/pm, an hour of 12 fails with the 11:59:59 message and puts the focus on the
        // hour.
        if (hour >= (ampm ? 12 : 24))
            return report(derBit(TplDateEditError::derTimeError), limit, pHour);
        if (minute > 59 || second > 59)
            return report(derBit(TplDateEditError::derTimeError), limit, pMinute);
        // PM adds 12 only after the range checks, so 11 PM becomes 23.
        if (ampm && m_ampmCombo->currentIndex() == 1)
            hour += 12;
        time = QTime(hour, minute, second);
        if (!time.isValid())
            return report(derBit(TplDateEditError::derTimeError), kMsgTimeBad, m_shown[pAmpm] ? pAmpm : pHour);
    }

    QDate date = TimeOnlyDate();
    if (m_shown[pYear]) {
        // QDate refuses impossible dates such as month 13 or 30 February.
        date = QDate(year, month, day);
        if (!date.isValid())
            return report(derBit(TplDateEditError::derDateError), kMsgDateBad, pYear);
        // This check compares years only.
        if (year < BaseDate().year())
            return report(derBit(TplDateEditError::derBeforeBaseDate), kMsgBeforeBase, pYear);
        if (year > kLastGengoYear && m_gengo)
            return report(derBit(TplDateEditError::derChangeGengo), kMsgChangeGengo, pYear);
    }

    const QDateTime value(date, time);
    if (!value.isValid())
        return report(derBit(TplDateEditError::derDateTimeError), kMsgDateTimeBad, -1);
    // Results are stored only after every check has passed, so a failed check keeps the previous
    // value. Hours are stored in 24-hour form.
    m_values[viGengoYear] = m_shown[pYear] ? zz::eraYearOf(date) : 0;
    m_values[viYear] = year;
    m_values[viMonth] = month;
    m_values[viDay] = day;
    m_values[viHour] = hour;
    m_values[viMinute] = minute;
    m_values[viSecond] = second;
    m_value = value;
    // The fields are rewritten in the normal form, for example "07" becomes "7".
    showValue();
    return true;
}

// Always returns false, so callers can return its result directly.
bool TplDateEdit::report(TplDateEditErrors kinds, const QString& text, int focusPart)
{
    m_errorKinds = kinds;
    if (m_displayError) {
        zz::MsgRequest r;
        r.kind = zz::MsgKind::Information;
        r.text = text;
        r.buttons = zz::mbOK;
        r.defaultButton = zz::mbOK;
        r.title = m_dialogCaption;
        // m_reporting stays set while the box is open, so the focus moves the box causes do not
        // queue another check.
        m_reporting = true;
        zz::msgShow(r);
        m_reporting = false;
    }
    if (focusPart >= 0) {
        QWidget* w = part(focusPart);
        // The focus moves only to a field that is shown and enabled.
        if (m_shown[focusPart] && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

// ---- focus and keys -----------------------------------------------------

void TplDateEdit::onFocusChanged(QWidget*, QWidget* now)
{
    const bool in = now && isAncestorOf(now);
    // On entering, every field becomes a tab stop, so Tab moves between them.
    if (in && !m_inside) {
        m_inside = true;
        updateTabStops();
        emit entered();
    } else if (!in && m_inside && now && now->window() == window()) {
        // Only a move to another control of the same window leaves the
        // control; a message box or a drop-down list does not.
        m_inside = false;
        updateTabStops();
        emit exited();
        if (m_exitCheck && !m_reporting && !m_checkQueued) {
            // The box must not open inside the focus change itself.
            m_checkQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_checkQueued = false;
                CheckFields();
            }, Qt::QueuedConnection);
        }
    }
}

void TplDateEdit::moveFocus(QWidget* from, bool forward)
{
    // As Tab would: the form's tab order decides.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    // keyInPart lets Tab through, so the synthetic key reaches the field's normal Tab handling
    // without coming back here.
    QCoreApplication::sendEvent(from, &tab);
}

bool TplDateEdit::keyInPart(QWidget* w, QKeyEvent* e)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    const int key = e->key();
    // Tab and Backtab pass untouched, without a keyDown signal.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    emit keyDown(w, key, e->modifiers());
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in an open list only closes it; the move below still follows.
        if (combo && combo->view()->isVisible()) {
            combo->hidePopup();
        } else if (combo && !(e->modifiers() & Qt::ShiftModifier)) {
            // A closed list has nothing to take: Enter answers the dialog
            // with the button drawn as its default, as the dialog shows.
            if (QPushButton* ok = defaultButtonOf(window())) {
                ok->click();
                return true;
            }
        }
        // Enter is always consumed; with EnterNext it moves the focus, backward when Shift is
        // held.
        if (m_enterNext)
            moveFocus(w, !(e->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // With DropDownKey, Down opens a closed list.
    if (combo && key == Qt::Key_Down && m_dropDownKey && !combo->view()->isVisible()) {
        combo->showPopup();
        return true;
    }
    // Delete empties a list, and changed() is emitted only if an item was chosen before.
    if (combo && key == Qt::Key_Delete) {
        const bool hadText = !combo->currentText().isEmpty();
        combo->setCurrentIndex(-1);
        if (hadText)
            emit changed(combo);
        return true;
    }
    // In an edit, Delete is left to QLineEdit.
    if (key == Qt::Key_Delete)
        return false;
    const QString text = e->text();
    // Keys without text, and any key with Ctrl or Alt, pass through, such as arrows and clipboard
    // shortcuts.
    if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    emit keyPressed(w, text);
    // Backspace and Escape reach the field as usual.
    if (text == QStringLiteral("\b") || text == QStringLiteral("\x1b"))
        return false;
    // A list swallows typed characters, so typing never picks an item.
    if (combo)
        return true;
    // Any non-digit is consumed; digits reach QLineEdit, where the length limit applies.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return true;
    return false;
}

bool TplDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in an open list: the list takes the item, then the focus moves on.
    for (int i = 0; i < 2; ++i)
        if (watched && watched == m_views[i]) {
            QComboBox* c = i == 0 ? m_gengoCombo : m_ampmCombo;
            // The key itself passes, so the view takes the item. The move waits one event-loop
            // turn, until the list has closed and the focus is back on the list.
            if (event->type() == QEvent::KeyPress && m_enterNext) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                const bool back = static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier;
                if (key == Qt::Key_Return || key == Qt::Key_Enter)
                    QTimer::singleShot(0, c, [this, c, back] {
                        if (c->hasFocus())
                            moveFocus(c, !back);
                    });
            }
            return false;
        }


    auto* w = qobject_cast<QWidget*>(watched);
    // Only direct children are handled here; any other object goes to the base filter.
    if (!w || w->parentWidget() != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyInPart(w, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        // The field is recoloured at once, while the selection waits for the click's own caret
        // placement.
        paintField(w, true);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // After the click that focused it has placed the caret.
            QTimer::singleShot(0, e, [this, e] {
                if (!e->hasFocus())
                    return;
                if (m_autoSelect)
                    e->selectAll();
                else {
                    e->deselect();
                    e->setCursorPosition(0);
                }
            });
        }
        break;
    case QEvent::FocusOut:
        paintField(w, false);
        break;
    case QEvent::MouseButtonRelease:
        // clicked() is emitted only when the release lands inside the field.
        if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            emit clicked(w);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
