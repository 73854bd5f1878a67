#pragma once
// The settings window ("設定"): which nutrients of the composition table and
// of the reference intakes are shown, whether reports print their creation
// date, and the (hidden) calculation base. Modeless; opened after all other
// windows were closed, it gives the "システム" menu back when it closes.

#include "ui/shell/WindowContext.h"

#include <QDialog>

#include <utility>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
namespace zz::db { class Connection; }

class TConfigForm : public QDialog {
    Q_OBJECT
public:
    // env: the program as the window reaches it (the settings tables).
    explicit TConfigForm(const zz::WindowContext& context, QWidget* owner = nullptr);
    ~TConfigForm() override;

    virtual void FormShow();
    // Applies the choices (in memory and in the databases) and frees the window.
    virtual void FormClose();
    bool Save();
    bool SaveIB();

    // Writes Visible per column name into a settings table (ColName,
    // IBColName) in one transaction; logs its line and rolls back on failure.
    static bool saveVisibleColumns(zz::db::Connection* con, const QString& table,
                                   const std::vector<std::pair<QString, bool>>& flags, bool ib);

    QTabBar* Tabs;
    QTreeWidget* ListView1;
    QTreeWidget* ListView2;
    QRadioButton* RadPrintYes;
    QRadioButton* RadPrintNo;
    QRadioButton* RadSyou;
    QRadioButton* RadJun;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    zz::WindowContext m_ctx;
    QStackedWidget* m_pages;
    QGroupBox* m_calcGroup;
    bool m_applied = false;
};

// The settings window; null while it is not open.
extern TConfigForm* ConfigForm;
