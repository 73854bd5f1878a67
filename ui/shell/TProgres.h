#pragma once
// The small progress dialog of long operations: caption, an animated picture,
// a text line and a bar. Each operation creates its own (owner: the main
// window), steps it and frees it; every step pumps messages.

#include "core/app/TZezozida.h"
#include "core/database/StepProgress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QMovie;
class QProgressBar;

class TProgres : public QDialog, public zz::StepProgress, public zz::ProgressSink {
    Q_OBJECT
public:
    // Created centred on its owner and shown at once.
    explicit TProgres(QWidget* owner = nullptr, bool showNow = true);
    ~TProgres() override;

    void SetFormCaption(const QString& text);
    void SetLabelCaption(const QString& text);   // pumps messages
    void SetMaxValue(int value);
    int MaxValue() const;
    void ResetVal();
    void IncValue();                             // one step, pumps messages
    int Value() const;
    QString LabelCaption() const;
    // Waits (pumping, a second at most) until the window is on the screen and
    // painted: before work that pumps only now and then.
    void WaitPainted();
    bool Painted() const { return m_painted; }

    // zz::StepProgress / zz::ProgressSink
    void setLabel(const QString& text) override { SetLabelCaption(text); }
    void step() override { IncValue(); }
    int value() const override { return Value(); }
    void addMaximum(int count) override { SetMaxValue(MaxValue() + count); }
    void pulse() override; // pumps messages, at most every few hundredths of a second

    // A factory for the database operations' progress windows.
    static zz::StepProgressFactory factory(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* Label1;
    QLabel* Image1;
    QMovie* m_movie;
    QProgressBar* ProgrBar;
    int m_max = 0;
    int m_pos = 0;
    bool m_painted = false;
    QElapsedTimer m_sincePump;
};
