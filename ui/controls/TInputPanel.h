#pragma once
// A small panel that edits one reference value, or a range of two, with a
// comparison word beside it. Its children are built for its kind: one edit
// for a single value, one edit and the word for less than / at least / at
// most, two edits joined by "～" for a range. The second value is kept while
// a kind without a second edit is shown.

#include "core/database/ForeignValues.h"
#include "core/nutrients/TValType.h"
#include "ui/controls/TBevelPanel.h"

class QLabel;
class QLineEdit;

class TInputPanel : public TBevelPanel {
    Q_OBJECT
public:
    explicit TInputPanel(QWidget* parent = nullptr);

    TValType ValType() const { return FValType; }
    // A new kind frees the children and builds those of the kind.
    void setValType(TValType value);
    QString ValFormat() const { return FValFormat; }
    void setValFormat(const QString& value);
    double Value() const { return FValue; }
    // Shows the value and raises Change (also for an equal value).
    void setValue(double value);
    double Value2() const { return FValue2; }
    void setValue2(double value);

    // The children of the current kind (null when the kind has none).
    QLineEdit* ValEdit() const { return FValEdit; }
    QLineEdit* ValEdit2() const { return FValEdit2; }
    QLabel* CLabel() const { return FCLabel; }
    QLabel* RLabel() const { return FRLabel; }
    // The boxes' names in a refusal and the bound a typed value must keep;
    // a value beyond it is refused when its box is left and the value stays.
    void setBox(const QString& name, const QString& name2, const zz::foreign::Bound& bound);

signals:
    void Change();
    // A typed value was refused: the message naming the box and its range.
    void Refused(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* makeEdit(int tag, double value);
    QLabel* makeLabel(const QString& text);
    void editLeft(QLineEdit* edit);
    void layoutChildren();

    TValType FValType = TValType::Between;
    QString FValFormat = QStringLiteral("0");
    double FValue = 0;
    double FValue2 = 0;
    QLineEdit* FValEdit = nullptr;
    QLineEdit* FValEdit2 = nullptr;
    QLabel* FCLabel = nullptr;
    QLabel* FRLabel = nullptr;
    QString FBox, FBox2;
    zz::foreign::Bound FBound;
};
