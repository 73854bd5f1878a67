#pragma once
// The About box ("製品・サポート情報"): product, version, edition and the
// publisher's web and mail links.

#include "ui/shell/WindowContext.h"

#include <QDialog>

class QLabel;

class TfrmVersion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVersion(const zz::WindowContext& context, QWidget* owner = nullptr);

    virtual void FormShow();
    QLabel* strVersion;
    QLabel* WebLabel;
    QLabel* MailLabel;

    static QString webAddress() { return QStringLiteral("https://www.example.org/zezozida/"); }
    static QString mailAddress() { return QStringLiteral("support@example.org"); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    zz::WindowContext m_ctx;
};
