#pragma once
// The splash window of start-up: a borderless framed panel with a notice text,
// a status line and a smooth progress bar that start-up steps.

#include "core/app/TZezozida.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmTitle : public QWidget, public zz::ProgressSink {
    Q_OBJECT
public:
    explicit TfrmTitle(QWidget* parent = nullptr);

    // Sets the status text and pumps messages.
    void ShowMessage(const QString& text);
    QString Message() const;
    QProgressBar* Prog() const { return m_prog; }

    // zz::ProgressSink: linking raises the maximum and steps per row.
    void addMaximum(int count) override;
    void step() override;
    // The start-up's check names each file on the status line, and a mark
    // after it moves while a long check runs.
    void status(const QString& text) override;
    void pulse() override;

private:
    void FormCreate();
    // Processes the pending events (the splash's repaint among them).
    void pump();
    static constexpr qint64 kFrameMs = 16;
    QElapsedTimer m_sincePump;
    QLabel* lblMessage;
    QLabel* Label1;
    QProgressBar* m_prog;
    QString m_status;
    int m_pulses = 0;
};
