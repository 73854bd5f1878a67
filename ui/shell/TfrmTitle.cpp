/*
 * Builds the start-up splash: a white borderless window, centred on the primary screen, holding a
 * boxed panel with the title, edition, notice text, a hidden status line and a ten-step bar.
 * ShowMessage and ShowProgress update the line and bar, then process pending events other than
 * user input, so the splash repaints while start-up work holds the event loop.
 */
#include "ui/shell/TfrmTitle.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TfrmTitle::TfrmTitle(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmTitle"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    auto* title = new QLabel(QStringLiteral("Zezozida2015"), panel);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 14);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #2f5f8a;"));
    auto* edition = new QLabel(QStringLiteral("アルファ編 7訂"), panel);
    QFont mid = edition->font();
    mid.setPointSize(mid.pointSize() + 3);
    edition->setFont(mid);
    // One table a line: wrapped by width it would break inside an edition's name.
    Label1 = new QLabel(QStringLiteral("日本食品標準成分表（八訂）増補2023年・\n日本人の食事摂取基準（2020年版）準拠"), panel);
    Label1->setWordWrap(true);
    lblMessage = new QLabel(panel);
    lblMessage->setVisible(false);
    m_prog = new QProgressBar(panel);
    m_prog->setTextVisible(false);
    m_prog->setRange(0, 10);
    m_prog->setValue(0);
    m_prog->setFixedHeight(12);

    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(24, 20, 24, 16);
    inner->addWidget(title);
    inner->addWidget(edition);
    inner->addStretch(1);
    inner->addWidget(Label1);
    inner->addWidget(lblMessage);
    inner->addWidget(m_prog);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(panel);
    resize(460, 240);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

void TfrmTitle::FormCreate()
{
    lblMessage->clear();
}

void TfrmTitle::ShowMessage(const QString& text)
{
    lblMessage->setText(text);
    pump();
}

void TfrmTitle::pump()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TfrmTitle::Message() const
{
    return lblMessage->text();
}

void TfrmTitle::ShowProgress(const zz::StartProgress::State& state)
{
    // The first report records the splash's own maximum, 10, once; each report then sets the
    // maximum to 10 plus addedMaximum, so 30 gives 40, instead of adding to the previous sum.
    if (m_ownMaximum < 0)
        m_ownMaximum = m_prog->maximum();
    m_prog->setMaximum(m_ownMaximum + state.addedMaximum);
    // Steps beyond the maximum leave the bar full.
    m_prog->setValue(std::min(state.steps, m_prog->maximum()));
    // An empty status keeps the previous line.
    if (!state.status.isEmpty()) {
        lblMessage->setVisible(true);
        // With pulses 0 the text stands alone; otherwise pulses % 8 + 1 dots follow, cycling from
        // one to eight, so pulses 9 gives two dots.
        lblMessage->setText(state.pulses == 0 ? state.status
                                              : state.status + QLatin1Char(' ')
                                                    + QString(state.pulses % 8 + 1, QLatin1Char('.')));
    }
    pump();
}
