#pragma once
// The splash window of start-up: a borderless framed panel with a notice text,
// a status line and a smooth progress bar that start-up steps.

#include "core/app/TZezozida.h"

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
    void message(const QString& text) override { ShowMessage(text); }

private:
    void FormCreate();
    QLabel* lblMessage;
    QLabel* Label1;
    QProgressBar* m_prog;
};
