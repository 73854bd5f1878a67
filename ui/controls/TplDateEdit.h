#pragma once
// A date, a time or both entered as small fields in one row: an era selector
// (Western calendar or a Japanese era), year, month and day, an AM/PM
// selector, hour, minute and second, each number followed by its caption box.
//
// Reading the value checks the fields together. The first problem is shown in
// a message box with a fixed text, the focus goes to the field at fault, and
// the read answers "no value" (an empty optional, or false): the caller stops
// there without a message of its own. Nothing is thrown.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class TplDateEditLabel;

enum class TplDateEditStyle {
    desYearMonthDayHMS,
    desYearMonthDayHM,
    desYearMonthDayH,
    desYearMonthDay,
    desYearMonth,
    desYear,
    desHourMinuteSecond,
    desHourMinute,
    desHour,
};

enum class TplYeardigitSet { yddigit2, yddigit4 };

// In bit order of TplDateEditErrors.
enum class TplDateEditError {
    derAllEmpty,
    derYearEmpty,
    derMonthEmpty,
    derDayEmpty,
    derAMPMEmpty,
    derHourEmpty,
    derMinuteEmpty,
    derSecondEmpty,
    derBeforeBaseDate,
    derDateTimeError,
    derDateError,
    derTimeError,
    derSetDateTimeError,
    derSetDateError,
    derSetTimeError,
    derChangeGengo,
};
using TplDateEditErrors = unsigned;
constexpr TplDateEditErrors derBit(TplDateEditError e) { return 1u << unsigned(e); }

class TplDateEdit : public QWidget {
    Q_OBJECT
public:
    // Indexes of the numbers as last read by the check.
    enum ValueIndex { viGengoYear = 1, viYear, viMonth, viDay, viHour, viMinute, viSecond };

    explicit TplDateEdit(QWidget* parent = nullptr);
    ~TplDateEdit() override;

    // The earliest date the control handles; the day before it means "no value".
    static QDate BaseDate() { return QDate(1873, 1, 1); }
    static QDateTime NoValue() { return QDateTime(QDate(1872, 12, 31), QTime(0, 0)); }
    // The date part of a value that holds only a time.
    static QDate TimeOnlyDate() { return QDate(1899, 12, 30); }

    // The value after the check; empty when the check reported an error. An
    // empty control that may be empty reads as NoValue().
    std::optional<QDateTime> DateTime();
    std::optional<QDate> Date();
    // Stores and shows a value (whole days with only date fields, the time with
    // only time fields). An invalid value is reported; returns false then.
    bool setDateTime(const QDateTime& value);
    bool setDate(const QDate& value) { return setDateTime(QDateTime(value, QTime(0, 0))); }
    // The stored value, without a check.
    QDateTime StoredValue() const { return m_value; }

    // Runs the check on the fields; false when it reported an error.
    bool CheckFields();

    // A number of the value (ValueIndex), read through the check.
    std::optional<int> Value(int index);
    std::optional<int> GengoYear() { return Value(viGengoYear); }
    std::optional<int> Year() { return Value(viYear); }
    std::optional<int> Month() { return Value(viMonth); }
    std::optional<int> Day() { return Value(viDay); }
    std::optional<int> Hour() { return Value(viHour); }
    std::optional<int> Minute() { return Value(viMinute); }
    std::optional<int> Second() { return Value(viSecond); }

    QString GengoStr() const { return m_gengoStr; }
    QString GengoYearStr() const;
    QString YearStr() const;
    QString MonthStr() const;
    QString DayStr() const;
    QString AmpmStr() const;
    QString HourStr() const;
    QString MinuteStr() const;
    QString SecondStr() const;

    bool IsEmpty() const;
    TplDateEditErrors ErrorKinds() const { return m_errorKinds; }
    bool Focused() const;
    void SetEditEmpty();

    TplDateEditStyle EditStyle() const { return m_style; }
    void setEditStyle(TplDateEditStyle v);
    bool EditGengo() const { return m_editGengo; }
    void setEditGengo(bool v);
    bool EditAmpm() const { return m_editAmpm; }
    void setEditAmpm(bool v);
    // Caption box texts, 1 (year) to 6 (second).
    QString Label(int index) const;
    void setLabel(int index, const QString& text);
    int SpaceWidth() const { return m_spaceWidth; }
    void setSpaceWidth(int v);
    TplYeardigitSet Yeardigit() const { return m_yeardigit; }
    void setYeardigit(TplYeardigitSet v);
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool v) { m_autoSelect = v; }
    bool CanEmpty() const { return m_canEmpty; }
    void setCanEmpty(bool v) { m_canEmpty = v; }
    bool Gengo() const { return m_gengo; }
    // Stores the choice, then checks the fields and shows the value again.
    void setGengo(bool v);
    QColor DisableColor() const { return m_disableColor; }
    void setDisableColor(const QColor& c);
    QColor DisableFontColor() const { return m_disableFontColor; }
    void setDisableFontColor(const QColor& c);
    bool DropDownKey() const { return m_dropDownKey; }
    void setDropDownKey(bool v) { m_dropDownKey = v; }
    bool EnterNext() const { return m_enterNext; }
    void setEnterNext(bool v) { m_enterNext = v; }
    bool ExitCheck() const { return m_exitCheck; }
    void setExitCheck(bool v) { m_exitCheck = v; }
    bool DisplayError() const { return m_displayError; }
    void setDisplayError(bool v) { m_displayError = v; }
    QColor FocusedColor() const { return m_focusedColor; }
    void setFocusedColor(const QColor& c);
    QString DialogCaption() const { return m_dialogCaption; }
    void setDialogCaption(const QString& v) { m_dialogCaption = v; }
    bool TabStop() const { return m_tabStop; }
    void setTabStop(bool v);
    QColor Color() const { return m_color; }
    void setColor(const QColor& c);

    QComboBox* GengoCombo() const { return m_gengoCombo; }
    QComboBox* AmpmCombo() const { return m_ampmCombo; }
    QLineEdit* YearEdit() const { return m_edits[0]; }
    QLineEdit* MonthEdit() const { return m_edits[1]; }
    QLineEdit* DayEdit() const { return m_edits[2]; }
    QLineEdit* HourEdit() const { return m_edits[3]; }
    QLineEdit* MinuteEdit() const { return m_edits[4]; }
    QLineEdit* SecondEdit() const { return m_edits[5]; }
    TplDateEditLabel* CaptionBox(int index) const { return m_labels[index - 1]; } // 1..6

signals:
    void entered();
    void exited();
    // Raised for a field or selector, which is the sender argument.
    void keyDown(QWidget* field, int key, Qt::KeyboardModifiers modifiers);
    void keyPressed(QWidget* field, const QString& text);
    void changed(QWidget* field);
    void clicked(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum Part { pGengo, pYear, pMonth, pDay, pAmpm, pHour, pMinute, pSecond, pCount };

    QWidget* part(int p) const;
    bool shown(int p) const { return m_shown[p]; }
    void layoutFields();
    void applyColors();
    void paintField(QWidget* w, bool focused);
    void updateTabStops();
    void onFocusChanged(QWidget* old, QWidget* now);
    bool keyInPart(QWidget* w, QKeyEvent* e);
    void moveFocus(QWidget* from, bool forward);
    void showValue();
    bool report(TplDateEditErrors kinds, const QString& text, int focusPart);

    QComboBox* m_gengoCombo = nullptr;
    QComboBox* m_ampmCombo = nullptr;
    QObject* m_views[2] = {};   // the selectors' lists (era, AM/PM)
    QLineEdit* m_edits[6] = {};
    TplDateEditLabel* m_labels[6] = {};
    bool m_shown[pCount] = {};

    TplDateEditStyle m_style = TplDateEditStyle::desYearMonthDay;
    bool m_editGengo = true;
    bool m_editAmpm = false;
    int m_spaceWidth = 7;
    TplYeardigitSet m_yeardigit = TplYeardigitSet::yddigit4;
    bool m_autoSelect = true;
    bool m_canEmpty = true;
    bool m_gengo = true;
    QColor m_disableColor = QColor(128, 128, 128);
    QColor m_disableFontColor = QColor(255, 255, 255);
    bool m_dropDownKey = true;
    bool m_enterNext = true;
    bool m_exitCheck = false;
    bool m_displayError = true;
    QColor m_focusedColor = QColor(0, 255, 255);
    QString m_dialogCaption = QStringLiteral("日付時刻入力");
    bool m_tabStop = true;
    QColor m_color = QColor(255, 255, 255);

    QDateTime m_value = NoValue();
    int m_values[8] = {};   // by ValueIndex
    QString m_gengoStr;
    TplDateEditErrors m_errorKinds = 0;
    bool m_inside = false;
    bool m_reporting = false;
    bool m_checkQueued = false;
};
