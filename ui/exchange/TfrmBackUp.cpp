#include "ui/exchange/TfrmBackUp.h"

#include "core/app/ProgramServices.h"
#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/MsgDialogs.h"
#include "documents/ProgramStart.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "ui/shell/Guarded.h"
#include "ui/shell/TProgres.h"
#include "ui/shell/WindowHost.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

TfrmBackUp* frmBackUp = nullptr;

namespace {

// The two prefixes are combined with a result's detail, by withDetail when a backup is written and
// by restoreFailureText when a restore fails.
const QString kReadError = QStringLiteral("バックアップ読み込み中にエラーが発生しました。");
const QString kWriteError = QStringLiteral("バックアップ作業中にエラーが発生しました。");

// Save dialog, name, CloseDummy, CreateBackUp and the result message: the
// window's "開　始" and the exit backup alike.
bool makeBackup(zz::ProgramServices& program, QWidget* parent, const QString& initialFolder)
{
    const QString title = QStringLiteral("バックアップ作成");
    const QString filter = QStringLiteral("バックアップファイル(*.KTB)");
    // Where the user saved the last backup, else the removable drive, else home.
    QString folder = zz::UserSettings::backupFolder();
    // A saved folder that no longer exists is ignored. The exit backup passes no initial folder,
    // so it falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = initialFolder.isEmpty() ? QDir::homePath() : initialFolder;
    const QString chosen = zz::chooseSaveFile(parent, title, filter, folder);
    // An empty name means the dialog was cancelled, so nothing is closed or written.
    if (chosen.isEmpty())
        return false;
    // CloseDummy runs before every backup. Button2Click calls OpenDummy afterwards, but ExitBackup
    // does not.
    program.CloseDummy();
    const zz::BackupResult written = program.CreateBackUp(zz::backupFileName(chosen));
    // The notice is shown whether the backup succeeded or failed, before the result message.
    if (!written.notice.isEmpty())
        MsgWarning(written.notice, zz::mbOK, zz::mbOK);
    // Only a successful backup remembers its folder for the next save dialog.
    if (written) {
        zz::UserSettings::setBackupFolder(QFileInfo(chosen).absolutePath());
        MsgInfo(QStringLiteral("バックアップの作成が完了しました。"), zz::mbOK, zz::mbOK);
        return true;
    }
    MsgWarning(zz::withDetail(kWriteError, written), zz::mbOK, zz::mbOK);
    return false;
}

} // namespace

namespace zz {

// Without a program it returns false at once and shows no dialog.
bool ExitBackup(ProgramServices* program, QWidget* parent)
{
    return program && makeBackup(*program, parent, QString());
}

} // namespace zz

TBackupDropPanel::TBackupDropPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("DropPanel"));
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
}

void TBackupDropPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without URLs are not accepted, so no drop and no filesDropped signal can follow from
    // them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TBackupDropPanel::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Every URL is passed on. DropFiles only checks how many there are.
    for (const QUrl& url : event->mimeData()->urls())
        paths << url.toLocalFile();
    event->acceptProposedAction();
    emit filesDropped(paths);
}

TfrmBackUp::TfrmBackUp(const zz::WindowContext& context, QWidget* parent)
    : QWidget(parent), m_ctx(context)
{
    // The destructor clears the global only while it still points here.
    frmBackUp = this;
    setObjectName(QStringLiteral("frmBackUp"));
    setWindowTitle(QStringLiteral("バックアップ"));
    auto* layout = new QVBoxLayout(this);
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    layout->addWidget(TabControl1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QVBoxLayout(Panel1);
    p1->addWidget(new QLabel(QStringLiteral("バックアップﾌｧｲﾙの作成を行います。"), Panel1));
    p1->addWidget(new QLabel(QStringLiteral("\"開始\"ボタンをクリックしてください。"), Panel1));
    Button2 = new QPushButton(QStringLiteral("開　始"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    p1->addWidget(Button2);
    layout->addWidget(Panel1);

    DropPanel = new TBackupDropPanel(this);
    auto* p2 = new QVBoxLayout(DropPanel);
    for (const char* text : {"バックアップﾌｧｲﾙの読み込みを行います。", "○Zezozida バックアップﾌｧｲﾙ(*.KTB)",
                             "ここに読み込むバックアップファイルをドラッグして下さい。",
                             "※バックアップファイルを読み込む際、", "現状のデータは削除されます。御注意ください。"})
        p2->addWidget(new QLabel(QString::fromUtf8(text), DropPanel));
    layout->addWidget(DropPanel);

    connect(Button2, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { Button2Click(); }); });
    connect(TabControl1, &QTabBar::currentChanged, this,
            [this](int i) { zz::guarded(this, [this, i] { TabControl1Change(i); }); });
    connect(DropPanel, &TBackupDropPanel::filesDropped, this,
            [this](const QStringList& p) { zz::guarded(this, [this, p] { DropFiles(p); }); });
    // The window is registered with the program here and removed again by WindowClose in the
    // destructor.
    if (m_ctx.program)
        m_ctx.program->WindowCreate(this, windowTitle());
}

TfrmBackUp::~TfrmBackUp()
{
    if (m_ctx.program)
        m_ctx.program->WindowClose(this);
    if (frmBackUp == this)
        frmBackUp = nullptr;
}

void TfrmBackUp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs only on the first show. Later shows keep the current tab and folder.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    zz::guarded(this, [this] { FormShow(); });
}

void TfrmBackUp::FormShow()
{
    if (TabControl1->count() == 0) {
        TabControl1->addTab(QStringLiteral("作成"));
        TabControl1->addTab(QStringLiteral("読み込み"));
    }
    // RemoveLeftovers reports the entries it moved aside. The report is shown only when it is not
    // empty.
    if (m_ctx.program)
        if (const QString moved = m_ctx.program->BackupFile().RemoveLeftovers(); !moved.isEmpty())
            MsgWarning(moved, zz::mbOK, zz::mbOK);
    // After the first addTab the current index is already 0, so setCurrentIndex(0) emits no
    // currentChanged. The explicit TabControl1Change call sets the panels anyway.
    TabControl1->setCurrentIndex(m_firstTab);
    TabControl1Change(m_firstTab);
    // This is the first removable drive at first show. makeBackup falls back to it when no saved
    // folder is usable.
    m_initialFolder = zz::firstRemovableDrive();
}

void TfrmBackUp::SelectRestoreTab()
{
    // Before the first show this only records the tab for FormShow. After it, setCurrentIndex
    // emits currentChanged, which switches the panels.
    m_firstTab = 1;
    if (m_shownOnce)
        TabControl1->setCurrentIndex(m_firstTab);
}

void TfrmBackUp::TabControl1Change(int index)
{
    // Index 0 shows Panel1 and index 1 shows DropPanel. Any other index hides both.
    Panel1->setVisible(index == 0);
    DropPanel->setVisible(index == 1);
}

void TfrmBackUp::Button2Click()
{
    if (!m_ctx.program)
        return;
    makeBackup(*m_ctx.program, this, m_initialFolder);
    // OpenDummy runs whether the backup was written, failed or was cancelled.
    m_ctx.program->OpenDummy();
}

bool TfrmBackUp::DropFiles(const QStringList& paths)
{
    // Zero paths or several paths are refused before any confirmation is asked.
    if (paths.size() != 1) {
        MsgWarning(QStringLiteral("ドロップするファイルは１個にしてください。"));
        return false;
    }
    zz::ProgramServices* program = m_ctx.program;
    if (!program)
        return false;
    const QString path = paths.first().trimmed();
    if (MsgConfirm(QStringLiteral("\"") + path + QStringLiteral("\"を読み込みます。よろしいですか？"),
                   zz::mbYes | zz::mbNo, zz::mbNo) != zz::mrYes)
        return false;

    // The documents of the files about to be replaced go with their windows
    // first: the program is made anew from the files in place.
    if (m_ctx.host && !m_ctx.host->AllWindowClose(objectName()))
        return false;
    // The dummy and the shared connection are closed before the files are read and replaced.
    // reload opens them again.
    program->CloseDummy();
    program->CloseConnection();
    // Until the outcome is told.
    zz::BusyWindow busy(this);
    bool restored = false;
    zz::BackupResult outcome;
    QString setAside; // entries moved aside on the way, for the user
    {
        // The progress window lives only inside this block, so it is gone before the final
        // messages appear. It has 7 steps: two are taken here and reload gets the same window.
        TProgres progress(m_ctx.host ? m_ctx.host->HostWidget() : nullptr);
        progress.SetMaxValue(7);
        progress.SetFormCaption(QStringLiteral("バックアップデータ復元"));
        progress.SetLabelCaption(QStringLiteral("データ量により数分かかる場合があります。"));
        TBackupFile backup = program->BackupFile();
        outcome = backup.ReadBackUp(path);
        // Keeps ReadBackUp's notice only on success. A failing notice stays in outcome and is
        // shown with the failure.
        setAside = outcome ? outcome.notice : QString();
        // Nothing is replaced before the restored set starts as the program will.
        if (outcome) {
            // CheckRestoredSet's notice is joined with "\r". For example, "A" then "B" gives
            // "A\rB".
            outcome = backup.CheckRestoredSet();
            if (outcome && !outcome.notice.isEmpty())
                setAside += (setAside.isEmpty() ? QString() : QStringLiteral("\r")) + outcome.notice;
        }
        if (outcome) {
            progress.IncValue();
            outcome = backup.ReplaceDataFiles();
            // restored is true only when ReplaceDataFiles succeeded. It is both the replaced flag
            // passed to reload and the return value.
            restored = bool(outcome);
            progress.IncValue();
        }
        // In every case the program starts again on the files in place; a
        // library that cannot be loaded goes to the application's handler,
        // and the window must not stay disabled.
        try {
            // A failed reload turns only a success into a failure. An earlier failure keeps its
            // own text.
            if (!reload(progress, restored) && outcome)
                outcome = zz::BackupResult::failure(QStringLiteral("The restored files cannot be opened."));
        } catch (const std::exception& e) {
            zz::handleException(this, e);
            if (outcome)
                outcome = zz::BackupResult::failure(QString::fromUtf8(e.what()));
        }
    }
    if (outcome) {
        if (!setAside.isEmpty())
            MsgWarning(setAside);
        MsgInfo(QStringLiteral("バックアップの読み込みが完了しました。"));
    } else {
        if (!outcome.notice.isEmpty())
            MsgWarning(outcome.notice);
        MsgWarning(zz::restoreFailureText(kReadError, outcome, path));
    }
    // true means the data files were replaced, even when the program could not be started again on
    // them afterwards.
    return restored;
}

bool TfrmBackUp::reload(TProgres& progress, bool replaced)
{
    // The main window starts the program again and is as after that start;
    // standing alone, the window has the program started again itself.
    if (m_ctx.host)
        return m_ctx.host->ReloadProgram(&progress, replaced);
    auto* program = dynamic_cast<TZezozida*>(m_ctx.program);
    return program && zz::ReloadProgram(*program, &progress).ok();
}

void TfrmBackUp::closeEvent(QCloseEvent* event)
{
    zz::guarded(this, [this] {
        // The menu is restored on every close, and the event always goes on to the base class.
        if (m_ctx.host) {
            m_ctx.host->MainMenuShow();
            m_ctx.host->MenuItemEnable();
        }
    });
    QWidget::closeEvent(event);
}
