/*
 * Draws and drives a month grid. m_date holds the chosen date, and UpdateCalendar derives
 * m_monthOffset from it, so every cell maps to a day as col + m_monthOffset + (row - 1) * 7; it
 * also places the selection m_col, m_row. Date changes go through setDatePart or setCalendarDate,
 * which both end in UpdateCalendar and a signal. Mouse clicks and arrow keys select a cell through
 * selectByUser, which writes the day back. Painting draws the frame and grid lines, then draws
 * each cell off screen and lets the owner's hook draw over it.
 */
#include "ui/controls/TGridCalendar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// Index 0 is Sunday in both tables, the same numbering StartOfWeek uses.
const char* const kJapaneseDays[7] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const kEnglishDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

} // namespace

TGridCalendar::TGridCalendar(QWidget* parent) : QWidget(parent)
{
    m_selectedBGColor = palette().color(QPalette::Active, QPalette::Highlight);
    m_selectedFontColor = palette().color(QPalette::Active, QPalette::HighlightedText);
    setFocusPolicy(Qt::StrongFocus);
    m_date = QDate::currentDate();
    resize(225, 225);
    UpdateCalendar();
}

int TGridCalendar::DaysPerMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Months outside 1 to 12 have 0 days, so any day fails the range checks that use this.
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && QDate::isLeapYear(year))
        return 29;
    return days[month - 1];
}

void TGridCalendar::setCalendarDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_date = date;
    UpdateCalendar();
    emit changed();
}

int TGridCalendar::DatePart(int index) const
{
    switch (index) {
    case 0: return m_date.day();
    case 1: return m_date.month();
    case 2: return m_date.year();
    default: return 0;
    }
}

void TGridCalendar::setDatePart(int index, int value)
{
    // Values below 1 are ignored for every part.
    if (value < 1)
        return;
    int y = m_date.year(), m = m_date.month(), d = m_date.day();
    switch (index) {
    case 0:
        // Days or months out of range, or equal to the current ones, change nothing and raise no
        // signal.
        if (value > DaysPerMonth(y, m) || value == d)
            return;
        d = value;
        break;
    case 1:
        if (value > 12 || value == m)
            return;
        m = value;
        break;
    case 2:
        // Year limits clamp rather than refuse; 0 means no limit.
        if (m_maxYear != 0 && value > m_maxYear)
            value = m_maxYear;
        if (m_minYear != 0 && value < m_minYear)
            value = m_minYear;
        if (value == y)
            return;
        y = value;
        break;
    default:
        return;
    }
    // The day is cut to the new month's length: 31 January set to month 2 of 2023 gives 28
    // February.
    d = std::min(d, DaysPerMonth(y, m));
    m_date = QDate(y, m, d);
    // A date changed part by part no longer follows today.
    m_useCurrentDate = false;
    UpdateCalendar();
    // A day change reports the whole date; month and year changes only raise changed().
    if (index == 0)
        emit changeDate(y, m, d);
    else
        emit changed();
}

void TGridCalendar::setMaxYear(int v)
{
    m_maxYear = v;
    // Moving a limit past the current year pulls the date to the limit.
    if (v != 0 && Year() > v)
        setYear(v);
}

void TGridCalendar::setMinYear(int v)
{
    m_minYear = v;
    if (v != 0 && Year() < v)
        setYear(v);
}

void TGridCalendar::setStartOfWeek(int v)
{
    // Brings any value into 0 to 6; -1 becomes 6.
    m_startOfWeek = ((v % 7) + 7) % 7;
    UpdateCalendar();
}

void TGridCalendar::setUseCurrentDate(bool v)
{
    m_useCurrentDate = v;
    if (v)
        setCalendarDate(QDate::currentDate());
}

// The limits stop only a move out of the limit year: January of MinYear back,
// December of MaxYear on. A month inside the limit year always moves.
void TGridCalendar::PrevMonth()
{
    int y = Year(), m = Month() - 1;
    if (m < 1) {
        if (m_minYear != 0 && y <= m_minYear)
            return;
        m = 12;
        --y;
    }
    setCalendarDate(QDate(y, m, std::min(Day(), DaysPerMonth(y, m))));
}

void TGridCalendar::NextMonth()
{
    int y = Year(), m = Month() + 1;
    if (m > 12) {
        if (m_maxYear != 0 && y >= m_maxYear)
            return;
        m = 1;
        ++y;
    }
    // The day is cut to the new month: 31 January moves to 28 or 29 February.
    setCalendarDate(QDate(y, m, std::min(Day(), DaysPerMonth(y, m))));
}

void TGridCalendar::PrevYear()
{
    // 29 February becomes 28 before the year moves, which raises changeDate for the day first.
    if (Month() == 2 && Day() == 29)
        setDay(28);
    setYear(Year() - 1);
}

void TGridCalendar::NextYear()
{
    if (Month() == 2 && Day() == 29)
        setDay(28);
    setYear(Year() + 1);
}

void TGridCalendar::UpdateCalendar()
{
    // Ignores calls made while a recompute is already running.
    if (m_updating)
        return;
    m_updating = true;
    const QDate first(m_date.year(), m_date.month(), 1);
    // Qt numbers Monday 1 to Sunday 7; this maps Sunday to 1 and Saturday to 7.
    const int w = first.dayOfWeek() % 7 + 1; // 1 Sunday .. 7 Saturday
    // The offset is the day number that falls in column 0 of row 1. With StartOfWeek 0 and the 1st
    // on a Wednesday, w is 4 and (4 - 0 + 7) % 7 is 4, so the offset is -2 and day 1 lands in
    // column 3.
    m_monthOffset = 2 - ((w - m_startOfWeek + 7) % 7);
    // A 1st in the last column gives 0 above, and an offset of 2 would put it in column -1; taking
    // off 7 keeps it in column 6 of row 1.
    if (m_monthOffset == 2)
        m_monthOffset = -5;
    // With offset -2, day 10 gives 12: column 12 % 7 = 5, row 12 / 7 + 1 = 2.
    m_col = (m_date.day() - m_monthOffset) % 7;
    m_row = (m_date.day() - m_monthOffset) / 7 + 1;
    update();
    m_updating = false;
}

QRect TGridCalendar::CellRect(int col, int row) const
{
    if (col < 0 || col > 6 || row < 0 || row > 6)
        return {};
    // Cells start inside the 2-pixel border, one grid line width apart; with 30-pixel columns and
    // 1-pixel lines, column 1 starts at x = 2 + 31 = 33.
    return QRect(kBorder + col * (m_colWidth + m_gridLineWidth), kBorder + row * (m_rowHeight + m_gridLineWidth),
                 m_colWidth, m_rowHeight);
}

bool TGridCalendar::MouseToCell(int x, int y, int& col, int& row) const
{
    // Points on grid lines or the border fall in no cell.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (CellRect(c, r).contains(x, y)) {
                col = c;
                row = r;
                return true;
            }
    col = row = -1;
    return false;
}

QString TGridCalendar::GetCellText(int col, int row) const
{
    if (col < 0 || col > 6 || row < 0 || row > 6)
        return {};
    if (row == 0) {
        // Title cells name the weekdays from StartOfWeek onwards.
        const int wd = (m_startOfWeek + col) % 7;
        return QString::fromUtf8(m_dayName == TDayNames::dnJapanese ? kJapaneseDays[wd] : kEnglishDays[wd]);
    }
    const int d = col + m_monthOffset + (row - 1) * 7;
    // Cells before the 1st or after the month's last day are blank.
    if (d < 1 || d > DaysPerMonth(m_date.year(), m_date.month()))
        return {};
    return QString::number(d);
}

QDate TGridCalendar::dateOf(int col, int row) const
{
    if (row < 1)
        return {};
    // The date comes from the cell's text, so blank and title cells give an invalid date.
    const int d = GetCellText(col, row).toInt();
    return d > 0 ? QDate(m_date.year(), m_date.month(), d) : QDate();
}

bool TGridCalendar::selectable(int col, int row) const
{
    return row >= 1 && !GetCellText(col, row).isEmpty();
}

void TGridCalendar::selectByUser(int col, int row)
{
    // Read-only calendars and blank cells take no selection, so an arrow key that would leave the
    // month or the grid does nothing.
    if (m_readOnly || !selectable(col, row))
        return;
    m_col = col;
    m_row = row;
    update();
    click();
}

void TGridCalendar::click()
{
    // setDay raises changeDate only when the day differs; clicked() is raised either way.
    const int d = GetCellText(m_col, m_row).toInt();
    if (d > 0)
        setDay(d);
    emit clicked();
}

void TGridCalendar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Any left click takes the focus, even one outside the cells.
    setFocus(Qt::MouseFocusReason);
    int col = -1, row = -1;
    const QPoint pos = event->position().toPoint();
    if (MouseToCell(pos.x(), pos.y(), col, row))
        selectByUser(col, row);
}

void TGridCalendar::keyPressEvent(QKeyEvent* event)
{
    // keyDown is raised for every key, before the calendar acts on it.
    emit keyDown(event->key(), event->modifiers());
    int col = m_col, row = m_row;
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    default: return QWidget::keyPressEvent(event);
    }
    selectByUser(col, row);
}

void TGridCalendar::setAutoResize(bool v)
{
    m_autoResize = v;
    if (v)
        applyAutoResize();
}

void TGridCalendar::applyAutoResize()
{
    const int w = width() - 2 * kBorder, h = height() - 2 * kBorder;
    // Seven cells share the space left after six grid lines; a 225 x 225 widget with 1-pixel lines
    // gives (221 - 6) / 7 = 30 pixels per cell.
    m_colWidth = std::max(1, (w - 6 * m_gridLineWidth) / 7);
    m_rowHeight = std::max(1, (h - 6 * m_gridLineWidth) / 7);
    UpdateCalendar();
}

void TGridCalendar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_autoResize)
        applyAutoResize();
}

void TGridCalendar::setGridLineWidth(int v)
{
    m_gridLineWidth = std::max(0, v);
    UpdateCalendar();
}

void TGridCalendar::setDefaultColWidth(int v)
{
    m_colWidth = std::max(1, v);
    UpdateCalendar();
}

void TGridCalendar::setDefaultRowHeight(int v)
{
    m_rowHeight = std::max(1, v);
    UpdateCalendar();
}

void TGridCalendar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    // Sunken single border.
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.setPen(QColor(105, 105, 105));
    p.drawLine(1, 1, width() - 2, 1);
    p.drawLine(1, 1, 1, height() - 2);
    p.setPen(QColor(227, 227, 227));
    p.drawLine(1, height() - 2, width() - 2, height() - 2);
    p.drawLine(width() - 2, 1, width() - 2, height() - 2);

    if (m_gridLineWidth > 0) {
        for (int r = 0; r < 7; ++r) {
            // The title row follows FixedGridLine; the week rows follow GridLine.
            if (!(r == 0 ? m_fixedGridLine : m_gridLine))
                continue;
            for (int c = 0; c < 7; ++c) {
                const QRect cell = CellRect(c, r);
                // Each cell paints the line to its right and the one below it, the corner
                // included.
                p.fillRect(cell.right() + 1, cell.top(), m_gridLineWidth, cell.height() + m_gridLineWidth,
                           m_lineColor);
                p.fillRect(cell.left(), cell.bottom() + 1, cell.width() + m_gridLineWidth, m_gridLineWidth,
                           m_lineColor);
            }
        }
    }
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            drawCell(p, c, r);
}

void TGridCalendar::drawCell(QPainter& painter, int col, int row)
{
    const QRect rect = CellRect(col, row);
    // The title row is never drawn as selected.
    const bool selected = row > 0 && col == m_col && row == m_row;
    const bool focused = selected && hasFocus();
    const unsigned state = (selected ? gdSelected : 0u) | (focused ? gdFocused : 0u) | (row == 0 ? gdFixed : 0u);
    const QDate day = dateOf(col, row);
    const bool today = day.isValid() && day == QDate::currentDate();

    // 1. Background.
    QColor bg;
    // Background rules in order: a selection with a style, then the title row, then today when no
    // have-data callback is set, otherwise the have-data colour for days the callback accepts.
    if (selected && m_selectedStyle != TSelectedStyle::stNone)
        bg = m_selectedStyle == TSelectedStyle::stFill ? m_selectedBGColor : m_color;
    else if (row == 0)
        bg = m_fixedColor;
    else if (!m_checkHaveData)
        bg = today ? m_todayBGColor : m_color;
    else
        bg = day.isValid() && m_checkHaveData(day.year(), day.month(), day.day()) ? m_haveDataColor : m_color;

    // 2. Fill, edge, selection frame, off screen.
    QPixmap cell(rect.size());
    // The cell is painted into a pixmap of its own size in local coordinates and copied to the
    // widget in one step.
    cell.fill(bg);
    QPainter p(&cell);
    const QRect local(QPoint(0, 0), rect.size());
    // The raised edge on title cells needs both Ctl3D and FixedCell3D.
    if (row == 0 && m_ctl3D && m_fixedCell3D) {
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, 0, local.width() - 1, 0);
        p.drawLine(0, 0, 0, local.height() - 1);
        p.setPen(QColor(160, 160, 160));
        p.drawLine(0, local.height() - 1, local.width() - 1, local.height() - 1);
        p.drawLine(local.width() - 1, 0, local.width() - 1, local.height() - 1);
    }
    if (selected && m_selectedStyle == TSelectedStyle::stLine) {
        p.setPen(m_selectedBGColor);
        p.drawRect(local.adjusted(0, 0, -1, -1));
    }

    // 3. Text colour, later rules winning.
    QColor fg = m_fontColor;
    if (today)
        fg = m_todayFontColor;
    // Same weekday numbering as the title row: 0 is Sunday and 6 is Saturday.
    const int weekday = (m_startOfWeek + col) % 7;
    if (weekday == 0)
        fg = m_sundayColor;
    else if (weekday == 6)
        fg = m_saturdayColor;
    if (day.isValid() && m_checkHoliday && m_checkHoliday(day.year(), day.month(), day.day()))
        fg = m_holidayColor;
    // The selected text colour overrides the today, weekend and holiday colours.
    if (selected)
        fg = m_selectedFontColor;

    // 4. Text.
    int flags = Qt::TextSingleLine;
    flags |= m_cellAlign == TCellAlign::caLeftJustify ? Qt::AlignLeft
           : m_cellAlign == TCellAlign::caRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    flags |= m_cellValign == TCellValign::cvTop ? Qt::AlignTop
           : m_cellValign == TCellValign::cvBottom ? Qt::AlignBottom : Qt::AlignVCenter;
    p.setFont(font());
    p.setPen(fg);
    // The text is kept 2 pixels in from each side of the cell.
    p.drawText(local.adjusted(2, 2, -2, -2), flags, GetCellText(col, row));
    p.end();
    // The finished cell is copied to the widget; the owner's hook then draws over it with the
    // widget's painter and the cell rectangle in widget coordinates.
    painter.drawPixmap(rect.topLeft(), cell);

    // 5. The owner's drawing on top.
    if (m_drawCell)
        m_drawCell(painter, col, row, rect, state);
}
