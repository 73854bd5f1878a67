/*
 * Builds the About dialog: product, version line, edition and two clickable link labels above an
 * OK button. The version text is filled on each show from the running program when the context has
 * one, otherwise from zz::versionString. Left-button releases on the labels, caught by the
 * dialog's event filter, open the web address or a mailto link through zz::openInViewer, with
 * exceptions handed to handleException.
 */
#include "ui/shell/TfrmVersion.h"

#include "ui/shell/Guarded.h"
#include "core/app/ProgramServices.h"
#include "platform/Shell.h"
#include "platform/Version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVersion::TfrmVersion(const zz::WindowContext& context, QWidget* owner)
    : QDialog(owner), m_ctx(context)
{
    setObjectName(QStringLiteral("frmVersion"));
    setWindowTitle(QStringLiteral("製品・サポート情報"));
    auto* product = new QLabel(QStringLiteral("Zezozida2015"), this);
    QFont pf = product->font();
    pf.setPointSize(pf.pointSize() + 8);
    pf.setBold(true);
    product->setFont(pf);
    strVersion = new QLabel(this);
    strVersion->setObjectName(QStringLiteral("strVersion"));
    auto* edition = new QLabel(QStringLiteral("アルファ編 7訂"), this);
    auto* support = new QLabel(QStringLiteral("サポート・製品案内"), this);
    QFont sf = support->font();
    sf.setBold(true);
    support->setFont(sf);
    WebLabel = new QLabel(webAddress(), this);
    MailLabel = new QLabel(mailAddress(), this);
    // The dialog filters both labels' events, so their clicks reach eventFilter.
    for (QLabel* link : {WebLabel, MailLabel}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color: #1a4fa0; text-decoration: underline;"));
        link->installEventFilter(this);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(strVersion);
    layout->addWidget(edition);
    layout->addSpacing(12);
    layout->addWidget(support);
    layout->addWidget(WebLabel);
    layout->addWidget(MailLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

void TfrmVersion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs guarded because showEvent is called from the event loop, which no exception
    // may cross.
    zz::guarded(this, [this] { FormShow(); });
}

void TfrmVersion::FormShow()
{
    const QString version = m_ctx.program ? m_ctx.program->VersinString() : zz::versionString();
    strVersion->setText(QStringLiteral("ﾊﾞｰｼﾞｮﾝ:") + version + QString(14, QLatin1Char(' ')));
}

bool TfrmVersion::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == WebLabel) {
            zz::guarded(this, [this] { zz::openInViewer(WebLabel->text()); });
            // Returning true consumes the release, so the label does nothing more with it.
            return true;
        }
        if (watched == MailLabel) {
            zz::guarded(this, [this] { zz::openInViewer(QStringLiteral("mailto:") + MailLabel->text()); });
            return true;
        }
    }
    // Other events and other mouse buttons go on to QDialog.
    return QDialog::eventFilter(watched, event);
}
