#pragma once
// The program's multiple-document main window: builds every global object in
// a fixed order behind the splash window, shows the main menu (or, after a
// failed start, the backup/restore window), keeps the "ウィンドウ" menu of
// open windows, closes all child windows on request, and at exit offers a
// backup, frees the globals and compacts the data databases.

#include "core/app/TZezozida.h"
#include "core/clipboard/TKTFileType.h"
#include "documents/ProgramStart.h"
#include "ui/main/MdiCascade.h"
#include "ui/shell/WindowContext.h"
#include "ui/shell/WindowHost.h"

#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TfrmTitle;

class TMainFrm : public QMainWindow, public zz::WindowHost {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget* parent = nullptr);
    ~TMainFrm() override;

    // Start-up, in the fixed order (splash, central object and log, database
    // preparation, properties and lists, libraries), the data work on a thread
    // of its own while the splash shows its steps: started's when the program
    // began it before the toolkit, else begun here. Never throws: a failed
    // step is handed to AppException and leaves StartingErrorOccurred set.
    virtual void FormCreate(std::unique_ptr<zz::BackgroundStart> started = {});
    // When first shown: the main menu, or the start-up error and the
    // backup/restore window.
    virtual void FormShow();
    // Frees the globals, closes the databases and compacts them (once).
    virtual void FormDestroy();

    virtual void N5Click();   // "製品・サポート情報"
    virtual void WClick(QAction* item);
    virtual void AppException(QObject* sender, const std::exception& e);
    // A data file met damaged (by the start's last steps, or while working:
    // saving is then held): named, and the restore offered.
    void DataDamaged(bool atStart = false);
    virtual void N6Click();   // "設定"
    virtual void N2Click();   // "終了"
    virtual void N3Click();   // "メインメニュー表示"
    // The windows the main menu opens, each created once and brought forward
    // when open: a library window of a kind, the food master, backup/restore.
    QWidget* ShowLibrary(TKTFileType kind);
    QWidget* ShowFoodMaster();
    QWidget* ShowBackUp();
    QWidget* ShowImport();
    // The open window of each, null when none.
    QWidget* LibraryWindow(TKTFileType kind) const;
    QWidget* FoodMasterWindow() const { return m_foodMaster.data(); }
    QWidget* BackUpWindow() const { return m_backUp.data(); }
    QWidget* ImportWindow() const { return m_import.data(); }

    virtual bool IsOwnedForm(QWidget* form);
    void WndMenuAdd(QWidget* form, const QString& caption) override;
    void WndMenuDel(QWidget* form) override;
    void MainMenuShow() override;
    void MenuItemDisable() override;
    void MenuItemEnable() override;
    // Closes every form except the exempt ones; false as soon as one refuses.
    bool AllWindowClose(const QString& exemptName = QString()) override;
    QWidget* HostWidget() override { return this; }
    // What the windows are handed when they are made: the program's document
    // environment, this window as their host and the central object (null
    // before start-up and after shut-down).
    zz::WindowContext windowContext();
    zz::StepProgressFactory progressFactory() override;
    // After a restore: the program made again as at a start (zz::ReloadProgram)
    // and this window as after that start, or as after a failed start.
    bool ReloadProgram(zz::ProgressSink* progress, bool replaced) override;

    // Shows the window filling the screen's available area, also where no
    // window manager maximises it.
    void ShowOnScreen();

    bool StartingErrorOccurred() const { return m_startingError; }
    QMdiArea* mdiArea() const override { return m_mdi; }
    // Puts a window into the MDI area (closing it frees it); returns its frame.
    // The frame keeps a size the window was given; when first shown, it is
    // placed on the cascade inside the area.
    QMdiSubWindow* AddChild(QWidget* form) override;
    QMenu* SystemMenu() const { return m_systemMenu; }
    QMenu* WindowMenu() const { return m_windowMenu; }
    // The items under "ウィンドウ": caption and window, in order.
    QList<QAction*> WindowMenuItems() const;
    // The open forms as the sweep sees them, first to last.
    QList<QWidget*> Forms() const;
    const QImage& BackgroundPicture() const;

    static QString Title() { return QStringLiteral("Zezozida2015 アルファ編"); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The exit question, the sweep and the backup offer; true when closing goes on.
    virtual bool FormCloseQuery();

private:
    void runStartup(std::unique_ptr<zz::BackgroundStart> started);
    // The windows' side of a started program: the damage notice and the
    // documents' editors.
    void wireProgram();
    // What the start found wrong, told (tell: not told already); the exit
    // and the restore stay.
    void showStartFault(bool tell = true);
    void offerBackup();
    void placeChild(QMdiSubWindow* sub);
    // A window of the work area closed (or hid): the one used before it, still
    // open, is to be the active one again.
    void windowClosed(QMdiSubWindow* sub);
    // Makes that window, or when none is due the window used last of those
    // still open, the active one of the work area.
    void returnToWindowUsedBefore();

    QMdiArea* m_mdi = nullptr;
    QMenu* m_systemMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    bool m_startingError = true;
    zz::DataFolderFault m_folderFault; // what start-up found wrong with the data folder
    QString m_startNotice;             // entries start-up moved aside in the data folder
    bool m_created = false;
    bool m_destroyed = false;
    bool m_shown = false;
    bool m_closeAccepted = false;
    TfrmTitle* m_splash = nullptr;
    QPointer<QWidget> m_libraries[4];
    QPointer<QWidget> m_foodMaster;
    QPointer<QWidget> m_backUp;
    QPointer<QWidget> m_import;
    zz::MdiCascade m_cascade;
    // The windows of the work area, the one used last first.
    QList<QPointer<QMdiSubWindow>> m_used;
    QPointer<QMdiSubWindow> m_returnTo; // due after a window closed
    QRect m_mainMenuPlace;               // where the main menu stood when it closed
};

// The main window; null before start-up and after it is freed.
extern TMainFrm* MainFrm;
