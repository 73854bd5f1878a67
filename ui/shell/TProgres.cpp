#include "ui/shell/TProgres.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

// Outside any namespace: the resource's init function is a global one.
static void initResources()
{
    Q_INIT_RESOURCE(zz_ui);
}

namespace {

void pump()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TProgres::TProgres(QWidget* owner, bool showNow)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    initResources();
    setObjectName(QStringLiteral("Progres"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    Image1 = new QLabel(this);
    m_movie = new QMovie(QStringLiteral(":/zezozida/busy.gif"), QByteArray(), this);
    Image1->setMovie(m_movie);
    Image1->setFixedSize(32, 32);
    Label1 = new QLabel(this);
    Label1->setMinimumWidth(260);
    ProgrBar = new QProgressBar(this);
    ProgrBar->setTextVisible(false);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(Label1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ProgrBar);
    ProgrBar->setRange(0, 1);
    ProgrBar->setValue(0);
    if (owner)
        move(owner->geometry().center() - rect().center());
    if (showNow) {
        show();
        pump();
    }
}

TProgres::~TProgres() = default;

void TProgres::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Speed in percent of the picture's own pace.
    m_movie->setSpeed(600);
    m_movie->start();
    ResetVal();
}

void TProgres::paintEvent(QPaintEvent* event)
{
    m_painted = true;
    QDialog::paintEvent(event);
}

void TProgres::WaitPainted()
{
    if (!isVisible())
        show();
    QElapsedTimer waited;
    waited.start();
    // The window system maps the window and asks for its paint in its own time.
    while (!m_painted && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        if (!m_painted && windowHandle() && windowHandle()->isExposed())
            repaint();
    }
    pump();
    m_sincePump.start();
}

void TProgres::pulse()
{
    // Often enough for the window and its picture, seldom enough to cost nothing.
    if (m_sincePump.isValid() && m_sincePump.elapsed() < 30)
        return;
    pump();
    m_sincePump.start();
}

void TProgres::SetFormCaption(const QString& text)
{
    setWindowTitle(text);
}

void TProgres::SetLabelCaption(const QString& text)
{
    Label1->setText(text);
    pump();
}

QString TProgres::LabelCaption() const
{
    return Label1->text();
}

void TProgres::SetMaxValue(int value)
{
    // A bar of maximum 0 would show "busy"; keep it a real bar.
    ProgrBar->setMaximum(std::max(1, value));
    m_max = value;
}

int TProgres::MaxValue() const
{
    return m_max;
}

void TProgres::ResetVal()
{
    m_pos = 0;
    ProgrBar->setValue(0);
}

void TProgres::IncValue()
{
    // Stepping beyond the maximum leaves the bar full.
    if (m_pos < m_max)
        ++m_pos;
    ProgrBar->setValue(std::min(m_pos, ProgrBar->maximum()));
    pump();
    m_sincePump.start();
}

int TProgres::Value() const
{
    return m_pos;
}

zz::StepProgressFactory TProgres::factory(QWidget* owner)
{
    // The owner may be gone before the documents stop asking for progress.
    return [guard = QPointer<QWidget>(owner)](const QString& caption, const QString& label,
                                              int maximum) -> std::unique_ptr<zz::StepProgress> {
        auto p = std::make_unique<TProgres>(guard.data());
        p->SetFormCaption(caption);
        p->SetMaxValue(maximum);
        p->SetLabelCaption(label);
        return p;
    };
}
