/*
 * Declares the month calendar widget, its layout and colour settings, and the callbacks through
 * which the owner marks holidays and days holding data and draws over cells. Date parts are read
 * and written by index through DatePart and setDatePart; Day, Month, Year and their setters are
 * shorthands for these. Every inline colour, layout and callback setter stores its value and calls
 * UpdateCalendar, which recomputes the layout and repaints; setReadOnly only stores.
 */
#pragma once
// One month as a 7 x 7 grid: a title row of weekday names and six week rows.
// Sundays, Saturdays, holidays, today and days that hold data are coloured;
// which days are holidays or hold data the owner answers through callbacks.
// The calendar moves by month and year and reports the chosen day.

#include <QColor>
#include <QDate>
#include <QRect>
#include <QWidget>

#include <functional>

// Horizontal placement of the text in a cell; caCenter is the default.
enum class TCellAlign { caLeftJustify, caRightJustify, caCenter };
enum class TCellValign { cvTop, cvCenter, cvBottom };
// Chooses which weekday-name table the title row uses.
enum class TDayNames { dnJapanese, dnEnglish };
// stFill paints the selected cell's background, stLine draws a frame in SelectedBGColor, and
// stNone leaves the background to the other rules.
enum class TSelectedStyle { stFill, stLine, stNone };

class TGridCalendar : public QWidget {
    Q_OBJECT
public:
    // Bits in DrawCellHook's state: gdSelected and gdFocused apply only to the selected day cell,
    // and gdFixed to the title row.
    enum DrawState : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };

    // Asked for each day cell while it is drawn.
    using DayQuestion = std::function<bool(int year, int month, int day)>;
    // Drawn over a cell after the calendar has drawn it.
    using DrawCellHook = std::function<void(QPainter& painter, int col, int row, const QRect& rect, unsigned state)>;

    explicit TGridCalendar(QWidget* parent = nullptr);

    // 29 for February in a leap year; 0 for a month outside 1 to 12.
    static int DaysPerMonth(int year, int month);

    QDate CalendarDate() const { return m_date; }
    // Stores the date, redraws and raises changed().
    void setCalendarDate(const QDate& date);

    // Date parts: 0 day, 1 month, 2 year.
    int DatePart(int index) const;
    // Ignores other indexes, values below 1 and equal values; a year is clamped to the limits.
    void setDatePart(int index, int value);
    int Day() const { return DatePart(0); }
    int Month() const { return DatePart(1); }
    int Year() const { return DatePart(2); }
    void setDay(int v) { setDatePart(0, v); }
    void setMonth(int v) { setDatePart(1, v); }
    void setYear(int v) { setDatePart(2, v); }

    void PrevMonth();
    void NextMonth();
    void PrevYear();
    void NextYear();
    // Recomputes MonthOffset, Col and Row from the date and repaints.
    void UpdateCalendar();

    // Rectangle in widget coordinates for col and row 0 to 6; empty outside that range.
    QRect CellRect(int col, int row) const;
    // The cell under a point; false (and -1, -1) outside every cell.
    bool MouseToCell(int x, int y, int& col, int& row) const;
    // The weekday name for row 0, the day number for a day cell, or empty for a cell outside the
    // month.
    QString GetCellText(int col, int row) const;
    // The day number that column 0 of row 1 would show; 1 or less.
    int MonthOffset() const { return m_monthOffset; }
    // Column and row of the selected day; rows 1 to 6 are week rows.
    int Col() const { return m_col; }
    int Row() const { return m_row; }

    // When set, cell sizes follow the widget size, and DefaultColWidth and DefaultRowHeight report
    // them.
    bool AutoResize() const { return m_autoResize; }
    void setAutoResize(bool v);
    TCellAlign CellAlign() const { return m_cellAlign; }
    void setCellAlign(TCellAlign v) { m_cellAlign = v; UpdateCalendar(); }
    TCellValign CellValign() const { return m_cellValign; }
    void setCellValign(TCellValign v) { m_cellValign = v; UpdateCalendar(); }
    TDayNames DayName() const { return m_dayName; }
    void setDayName(TDayNames v) { m_dayName = v; UpdateCalendar(); }
    bool FixedCell3D() const { return m_fixedCell3D; }
    void setFixedCell3D(bool v) { m_fixedCell3D = v; UpdateCalendar(); }
    bool Ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool v) { m_ctl3D = v; UpdateCalendar(); }
    bool FixedGridLine() const { return m_fixedGridLine; }
    void setFixedGridLine(bool v) { m_fixedGridLine = v; UpdateCalendar(); }
    bool GridLine() const { return m_gridLine; }
    void setGridLine(bool v) { m_gridLine = v; UpdateCalendar(); }
    // Clamped to 0 or more; 0 draws no grid lines.
    int GridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int v);
    // The current cell width, at least 1.
    int DefaultColWidth() const { return m_colWidth; }
    void setDefaultColWidth(int v);
    int DefaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int v);
    QColor Color() const { return m_color; }
    void setColor(const QColor& c) { m_color = c; UpdateCalendar(); }
    QColor FixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor& c) { m_fixedColor = c; UpdateCalendar(); }
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c) { m_fontColor = c; UpdateCalendar(); }
    QColor HolidayColor() const { return m_holidayColor; }
    void setHolidayColor(const QColor& c) { m_holidayColor = c; UpdateCalendar(); }
    QColor SundayColor() const { return m_sundayColor; }
    void setSundayColor(const QColor& c) { m_sundayColor = c; UpdateCalendar(); }
    QColor SaturdayColor() const { return m_saturdayColor; }
    void setSaturdayColor(const QColor& c) { m_saturdayColor = c; UpdateCalendar(); }
    QColor HaveDataColor() const { return m_haveDataColor; }
    void setHaveDataColor(const QColor& c) { m_haveDataColor = c; UpdateCalendar(); }
    QColor SelectedBGColor() const { return m_selectedBGColor; }
    void setSelectedBGColor(const QColor& c) { m_selectedBGColor = c; UpdateCalendar(); }
    QColor SelectedFontColor() const { return m_selectedFontColor; }
    void setSelectedFontColor(const QColor& c) { m_selectedFontColor = c; UpdateCalendar(); }
    TSelectedStyle SelectedStyle() const { return m_selectedStyle; }
    void setSelectedStyle(TSelectedStyle v) { m_selectedStyle = v; UpdateCalendar(); }
    QColor TodayBGColor() const { return m_todayBGColor; }
    void setTodayBGColor(const QColor& c) { m_todayBGColor = c; UpdateCalendar(); }
    QColor TodayFontColor() const { return m_todayFontColor; }
    void setTodayFontColor(const QColor& c) { m_todayFontColor = c; UpdateCalendar(); }
    // 0 means no limit; a limit past the current year moves the date to it.
    int MaxYear() const { return m_maxYear; }
    void setMaxYear(int v);
    int MinYear() const { return m_minYear; }
    void setMinYear(int v);
    // Blocks only selection by mouse and keys; the setters still change the date.
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool v) { m_readOnly = v; }
    // 0 puts Sunday in the first column; any value is reduced into 0 to 6.
    int StartOfWeek() const { return m_startOfWeek; }
    void setStartOfWeek(int v);
    // Setting it jumps to today; setDatePart clears it.
    bool UseCurrentDate() const { return m_useCurrentDate; }
    void setUseCurrentDate(bool v);

    // Asked for each valid day cell while drawing; a holiday takes HolidayColor unless the day is
    // selected.
    void setOnCheckHoliday(DayQuestion f) { m_checkHoliday = std::move(f); UpdateCalendar(); }
    // While set, days it accepts take HaveDataColor, and today's background colour is no longer
    // used.
    void setOnCheckHaveData(DayQuestion f) { m_checkHaveData = std::move(f); UpdateCalendar(); }
    // Called after each cell is drawn, with the DrawState bits.
    void setOnDrawCell(DrawCellHook f) { m_drawCell = std::move(f); UpdateCalendar(); }

signals:
    // Raised by setCalendarDate and by month or year changes.
    void changed();
    // Raised when the day changes through setDatePart.
    void changeDate(int year, int month, int day);
    // Raised after a user selection, once the day is written.
    void clicked();
    // Raised for every key press, before arrow keys move the selection.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Pixels between the widget edge and the first cell, taken by the sunken border.
    static constexpr int kBorder = 2;
    bool selectable(int col, int row) const;
    void selectByUser(int col, int row);
    void click();
    void applyAutoResize();
    void drawCell(QPainter& p, int col, int row);
    QDate dateOf(int col, int row) const;

    QDate m_date;
    int m_monthOffset = 1;
    int m_col = 0;
    int m_row = 1;
    // Set while UpdateCalendar runs, so that nested calls are ignored.
    bool m_updating = false;

    bool m_autoResize = false;
    TCellAlign m_cellAlign = TCellAlign::caCenter;
    TCellValign m_cellValign = TCellValign::cvCenter;
    TDayNames m_dayName = TDayNames::dnJapanese;
    bool m_fixedCell3D = true;
    bool m_ctl3D = true;
    bool m_fixedGridLine = true;
    bool m_gridLine = true;
    int m_gridLineWidth = 1;
    // Cell size in pixels; auto resize overwrites these.
    int m_colWidth = 30;
    int m_rowHeight = 30;
    QColor m_color = QColor(255, 255, 255);
    QColor m_fixedColor = QColor(240, 240, 240);
    QColor m_fontColor = QColor(0, 0, 0);
    QColor m_lineColor = QColor(160, 160, 160);
    QColor m_holidayColor = QColor(255, 0, 0);
    QColor m_sundayColor = QColor(255, 0, 0);
    QColor m_saturdayColor = QColor(0, 0, 255);
    QColor m_haveDataColor = QColor(166, 202, 240);
    // Filled from the palette's highlight colours in the constructor.
    QColor m_selectedBGColor;
    QColor m_selectedFontColor;
    TSelectedStyle m_selectedStyle = TSelectedStyle::stFill;
    QColor m_todayBGColor = QColor(255, 255, 255);
    QColor m_todayFontColor = QColor(0, 0, 0);
    int m_maxYear = 0;
    int m_minYear = 0;
    bool m_readOnly = false;
    int m_startOfWeek = 0;
    // True by default, so the constructor starts on today.
    bool m_useCurrentDate = true;

    DayQuestion m_checkHoliday;
    DayQuestion m_checkHaveData;
    DrawCellHook m_drawCell;
};
