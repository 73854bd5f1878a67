#pragma once
// The splash window of start-up: a borderless framed panel with a notice text,
// a status line and a smooth progress bar that start-up steps.

#include "core/app/StartProgress.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmTitle : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTitle(QWidget* parent = nullptr);

    // Sets the status text and pumps messages.
    void ShowMessage(const QString& text);
    QString Message() const;
    QProgressBar* Prog() const { return m_prog; }

    // Shows what the start-up has reported: its step's text (a mark after it
    // moves while a long check runs) and the bar, its steps beyond the
    // splash's own maximum; then pumps messages.
    void ShowProgress(const zz::StartProgress::State& state);
    // How long the window waits at most between two pumps while the start-up works.
    static constexpr int kFrameMs = 16;

private:
    void FormCreate();
    // Processes the pending events (the splash's repaint among them).
    void pump();
    QLabel* lblMessage;
    QLabel* Label1;
    QProgressBar* m_prog;
    int m_ownMaximum = -1; // the bar's maximum before the start-up's own
};
