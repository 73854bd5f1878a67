#pragma once
// The backup and restore window ("バックアップ"): an MDI child with the tabs
// "作成" (make a backup on request) and "読み込み" (restore one dropped on
// its panel). The main menu closes every other window and disables the
// "システム" menu before opening it; closing it shows the main menu again and
// enables the menu.

#include "ui/shell/WindowContext.h"

#include <QFrame>
#include <QStringList>
#include <QWidget>

class QFileDialog;
class QPushButton;
class QTabBar;

// The panel that takes the dropped backup file.
class TBackupDropPanel : public QFrame {
    Q_OBJECT
public:
    explicit TBackupDropPanel(QWidget* parent = nullptr);
signals:
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TfrmBackUp : public QWidget {
    Q_OBJECT
public:
    // context: the program as the window reaches it (the shared connection,
    // the data folder, the host's menu and progress window).
    explicit TfrmBackUp(const zz::WindowContext& context, QWidget* parent = nullptr);
    ~TfrmBackUp() override;

    // "開　始": asks for the file and writes the backup.
    void Button2Click();
    // Opens on the restore tab ("読み込み") instead of the first one; at once
    // when the window is already shown.
    void SelectRestoreTab();
    // Restores from the dropped files (exactly one is accepted); true when the
    // data was replaced.
    bool DropFiles(const QStringList& paths);
    void TabControl1Change(int index);

    QTabBar* TabControl1 = nullptr;
    QWidget* Panel1 = nullptr;
    TBackupDropPanel* DropPanel = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    // Connections, libraries and property tables over the current files.
    // false when the files in place cannot be opened; replaced: by the restore
    bool reload(class TProgres& progress, bool replaced);
    zz::WindowContext m_ctx;
    bool m_shownOnce = false;
    int m_firstTab = 0;
    QString m_initialFolder;
};

// The window's global reference (null when it is not open).
extern TfrmBackUp* frmBackUp;

namespace zz {

// The exit backup: save dialog ("バックアップ作成", "バックアップファイル(*.KTB)"),
// the name completed, CloseDummy, CreateBackUp and its result message.
// Returns false when cancelled or failed, or without a program.
bool ExitBackup(ProgramServices* program, QWidget* parent);

} // namespace zz
