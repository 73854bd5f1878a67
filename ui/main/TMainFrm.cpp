#include "ui/main/TMainFrm.h"

#include "ui/shell/Guarded.h"
#include "core/format/JpegDecoder.h"
#include "core/messages/FileFaults.h"
#include "core/messages/KTErr.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/main/TConfigForm.h"
#include "ui/shell/TProgres.h"
#include "ui/main/TfrmMainMenu.h"
#include "ui/shell/TfrmTitle.h"
#include "ui/shell/TfrmVersion.h"
#include "documents/AppDocumentEnvironment.h"
#include "documents/ProgramStart.h"
#include "ui/editors/LibraryWindows.h"
#include "ui/editors/TZaiSctFrm.h"
#include "core/backup/TBackupFile.h"
#include "ui/exchange/TConvFrm.h"
#include "ui/exchange/TfrmBackUp.h"
#include "ui/main/ProgramWiring.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>

TMainFrm* MainFrm = nullptr;

// Outside any namespace: the resource's init function is a global one.
static void initResources()
{
    Q_INIT_RESOURCE(zz_ui);
}


namespace {

void pump()
{
    QCoreApplication::processEvents();
}

// The MDI client area: cream, with the background picture stretched over it.
// The picture is decoded when first painted or asked for, not before the main
// window can show.
class MdiBackground : public QMdiArea {
public:
    explicit MdiBackground(QWidget* parent)
        : QMdiArea(parent)
    {
        setBackground(QColor(255, 251, 240));
    }

    const QImage& picture()
    {
        if (!m_decoded) {
            m_decoded = true;
            QFile pic(QStringLiteral(":/zezozida/background.jpg"));
            if (pic.open(QIODevice::ReadOnly))
                m_picture = zz::decodeJpeg(pic.readAll());
        }
        return m_picture;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (picture().isNull()) {
            QMdiArea::paintEvent(event);
            return;
        }
        // Stretched once per size of the area, not on every paint.
        const qreal ratio = viewport()->devicePixelRatioF();
        const QSize size = viewport()->size() * ratio;
        if (m_stretched.size() != size || m_stretched.devicePixelRatio() != ratio) {
            m_stretched = QImage(size, QImage::Format_RGB32);
            m_stretched.setDevicePixelRatio(ratio);
            QPainter s(&m_stretched);
            s.setRenderHint(QPainter::SmoothPixmapTransform);
            s.drawImage(QRect(QPoint(0, 0), viewport()->size()), m_picture);
        }
        QPainter p(viewport());
        p.drawImage(QPoint(0, 0), m_stretched);
    }

private:
    QImage m_picture;
    QImage m_stretched; // m_picture at the area's size
    bool m_decoded = false;
};

bool isExempt(const QWidget* form, const QString& exemptName)
{
    const QString name = form->objectName();
    if (name == QLatin1String("MainFrm"))
        return true;
    if (!exemptName.isEmpty() && name == exemptName)
        return true;
    for (const char* part : {"FindZaiLite", "PDiary", "MPDiary", "LDiary"})
        if (name.contains(QLatin1String(part)))
            return true;
    return false;
}

const QString kFormTag = QStringLiteral("zzForm");
const char* const kPlaced = "zzPlaced";

} // namespace

TMainFrm::TMainFrm(QWidget* parent)
    : QMainWindow(parent)
{
    initResources();
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(Title());
    MainFrm = this;

    m_mdi = new MdiBackground(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    // Only the food master opens maximised; the window activated after it
    // keeps its own size.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A closing window hands the focus to the one used before it, never to
    // the first one opened (the main menu).
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // The area keeps that order only while the main window is active; a
    // window closed through a question closes while the question has the
    // focus, and the window manager activates the main window afterwards.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (!sub)
            return;
        m_used.removeAll(sub);
        m_used.prepend(sub);
    });
    setCentralWidget(m_mdi);
    // Each cascaded window leaves the title bar of the one before it in view.
    m_cascade = zz::MdiCascade(std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2));

    m_systemMenu = menuBar()->addMenu(QStringLiteral("システム"));
    QAction* n3 = m_systemMenu->addAction(QStringLiteral("メインメニュー表示"));
    n3->setShortcut(QKeySequence(Qt::Key_F1));
    QAction* n6 = m_systemMenu->addAction(QStringLiteral("設定"));
    QAction* n5 = m_systemMenu->addAction(QStringLiteral("製品・サポート情報"));
    m_systemMenu->addSeparator();
    QAction* n2 = m_systemMenu->addAction(QStringLiteral("終了"));
    n2->setObjectName(QStringLiteral("N2"));
    n2->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(n3, &QAction::triggered, this, [this] { zz::guarded(this, [this] { N3Click(); }); });
    connect(n6, &QAction::triggered, this, [this] { zz::guarded(this, [this] { N6Click(); }); });
    connect(n5, &QAction::triggered, this, [this] { zz::guarded(this, [this] { N5Click(); }); });
    connect(n2, &QAction::triggered, this, [this] { zz::guarded(this, [this] { N2Click(); }); });
    m_windowMenu = menuBar()->addMenu(QStringLiteral("ウィンドウ"));
    resize(1024, 720);
}

TMainFrm::~TMainFrm()
{
    // Children go first so that they unregister while the menus still exist.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        delete sub;
    FormDestroy();
    if (MainFrm == this)
        MainFrm = nullptr;
}

const QImage& TMainFrm::BackgroundPicture() const
{
    return static_cast<MdiBackground*>(m_mdi)->picture();
}

// ---- start-up ----

void TMainFrm::FormCreate(std::unique_ptr<zz::BackgroundStart> started)
{
    if (m_created)
        return;
    m_created = true;
    m_startingError = true;
    m_splash = new TfrmTitle;
    m_splash->ShowMessage(QStringLiteral("Initializing Program...."));
    m_splash->Prog()->setMaximum(10);
    m_splash->show();
    pump();
    try {
        runStartup(std::move(started));
        m_startingError = false;
    } catch (const std::exception& e) {
        zz::handleException(this, e);
    }
    delete m_splash;
    m_splash = nullptr;
}

void TMainFrm::runStartup(std::unique_ptr<zz::BackgroundStart> started)
{
    if (!started)
        started = zz::BackgroundStart::begin();
    zz::setExceptionHandler([this](QObject* sender, const std::exception& e) { AppException(sender, e); });
    // While the start-up works: the background picture decoded and the main
    // window made on the screen (not shown), not after.
    BackgroundPicture();
    winId();
    // The splash paints between the start-up's steps; the start-up's end
    // wakes the wait at once.
    while (!started->waitFor(TfrmTitle::kFrameMs))
        m_splash->ShowProgress(started->progress().state());
    // The start-up's thread is done with the central object (none when its
    // making failed: result() says why).
    if (Zezozida)
        Zezozida->setWindowMenuHost(this);
    if (Zezozida && started->connected())
        wireProgram();
    const zz::StartResult result = started->result();
    m_folderFault = result.folder;
    m_startNotice = result.notice;
    if (m_folderFault)
        throw std::runtime_error("TZezozida.CheckDataFolder failed");
    if (!result.failed.isEmpty())
        throw std::runtime_error(result.failed.toStdString());
}

void TMainFrm::wireProgram()
{
    Zezozida->setDamageNotice(
        [this] { QMetaObject::invokeMethod(this, [this] { DataDamaged(); }, Qt::QueuedConnection); });
    zz::installDocumentWiring(*this);
    // Damage met by the start's last steps is told as the start's.
    if (Zezozida->DamageSeen())
        QMetaObject::invokeMethod(this, [this] { DataDamaged(true); }, Qt::QueuedConnection);
}

bool TMainFrm::ReloadProgram(zz::ProgressSink* progress, bool replaced)
{
    if (!Zezozida)
        return false;
    const zz::StartResult result = zz::ReloadProgram(*Zezozida, progress);
    if (result.ok()) {
        m_folderFault = {};
        if (std::exchange(m_startingError, false))
            wireProgram();
        return true;
    }
    // As after a start that failed. On the files that were in place the
    // fault is the one the user met before: the restore's failure is the news.
    m_startingError = true;
    m_folderFault = result.folder;
    if (!result.failed.isEmpty())
        KTErr_Write(QStringLiteral("TMainFrm.ReloadProgram ERR! ") + result.failed);
    showStartFault(replaced);
    return false;
}

void TMainFrm::ShowOnScreen()
{
    // Without a window manager showMaximized() changes nothing.
    if (QScreen* s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
}

void TMainFrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, [this] { zz::guarded(this, [this] { FormShow(); }); });
}

void TMainFrm::FormShow()
{
    if (!m_startNotice.isEmpty())
        MsgWarning(std::exchange(m_startNotice, QString()), zz::mbOK, zz::mbOK);
    if (m_startingError)
        showStartFault();
    else
        MainMenuShow();
}

void TMainFrm::showStartFault(bool tell)
{
    const auto lines = [](const QStringList& parts) {
        QStringList kept;
        for (const QString& p : parts)
            if (!p.isEmpty())
                kept << p;
        return kept.join(QStringLiteral("\r"));
    };
    const zz::DataFolderFault& f = m_folderFault;
    // A data file that is a link was not opened: its data may be whole, and
    // a restore would replace the link, not what it points at.
    const QFileInfo link(Zezozida && !f.file.isEmpty() ? Zezozida->dbFile(f.file) : QString());
    const bool linked = f.kind == zz::DataFolderFault::Damaged && link.isSymLink();
    // The data is intact when only the folder cannot be written: no restore
    // is offered for it, nor for a link.
    const bool intact = f.kind == zz::DataFolderFault::NotWritable || linked;
    if (tell) {
        if (f.kind == zz::DataFolderFault::NotWritable)
            MsgWarning(lines({zz::folderNotWritableText(), f.cause, f.detail}), zz::mbOK, zz::mbOK);
        else if (linked)
            MsgWarning(zz::linkedDataFileText(f.file, QDir::toNativeSeparators(link.symLinkTarget())), zz::mbOK,
                       zz::mbOK);
        else if (f.kind == zz::DataFolderFault::Damaged)
            // SQLite's account of the damage is in the log; the box names the file and its place.
            MsgWarning(lines({zz::damagedFileText(f.file), zz::messageText(58),
                              Zezozida ? QDir::toNativeSeparators(Zezozida->dbFile(f.file)) : QString()}),
                       zz::mbOK, zz::mbOK);
        else
            MsgWarning(lines({zz::messageText(58), f.detail}), zz::mbOK, zz::mbOK);
    }
    MenuItemDisable();
    // The user was told to restart or to restore: the exit stays usable
    // and the window opens on its restore tab.
    if (QAction* exit = m_systemMenu->findChild<QAction*>(QStringLiteral("N2"))) {
        m_systemMenu->menuAction()->setEnabled(true);
        exit->setEnabled(true);
    }
    if (!intact)
        if (auto* backUp = qobject_cast<TfrmBackUp*>(ShowBackUp()))
            backUp->SelectRestoreTab();
}

namespace {

const char* const kDamageSearch = "DamagedFileSearch";

// Names the damaged file (when found), found by the start or while working
// (saving is then held until a restore), and offers the restore. Told once:
// a refused save that named the file told it already.
void tellDataDamaged(TMainFrm& frm, const QString& file, bool atStart)
{
    if (!zz::heldWritesTold()) {
        QStringList text;
        if (atStart)
            text << (file.isEmpty() ? QString() : zz::damagedFileText(file)) << zz::messageText(58);
        else
            text << zz::damageWhileWorkingText(file);
        if (!file.isEmpty() && Zezozida)
            text << QDir::toNativeSeparators(Zezozida->dbFile(file));
        text.removeAll(QString());
        if (!file.isEmpty())
            zz::noteHeldWritesTold();
        MsgWarning(text.join(QStringLiteral("\r")), zz::mbOK, zz::mbOK);
    }
    if (auto* backUp = qobject_cast<TfrmBackUp*>(frm.ShowBackUp()))
        backUp->SelectRestoreTab();
}

} // namespace

void TMainFrm::DataDamaged(bool atStart)
{
    // Finding the file reads every data file whole, seconds for a large
    // folder: on a thread of its own. On this one nothing would be painted
    // or sent to the screen meanwhile, and what was last shown (the start's
    // splash, a window half drawn) would stay there.
    TZezozida* program = Zezozida;
    if (!program) {
        tellDataDamaged(*this, QString(), atStart);
        return;
    }
    auto file = std::make_shared<QString>();
    QThread* search = QThread::create([program, file] { *file = program->DamagedFile(); });
    search->setObjectName(QLatin1String(kDamageSearch));
    search->setParent(this);
    connect(search, &QThread::finished, this, [this, search, file, atStart] {
        search->deleteLater();
        zz::guarded(this, [this, file, atStart] { tellDataDamaged(*this, *file, atStart); });
    });
    search->start();
}

void TMainFrm::AppException(QObject* sender, const std::exception& e)
{
    QString message;
    if (const auto* dbe = dynamic_cast<const zz::db::DbError*>(&e))
        message = dbe->message();
    else
        message = QString::fromUtf8(e.what());
    const QString module = sender ? QString::fromLatin1(sender->metaObject()->className()) : QString();
    KTErr_Write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))
                + QStringLiteral(" Exception : ") + message);
    KTErr_Write(QStringLiteral("                    Module : ") + module);
}

// ---- menu commands ----

void TMainFrm::N3Click()
{
    if (!m_foodMaster)
        MainMenuShow();
}

void TMainFrm::N6Click()
{
    if (MsgWarning(zz::messageText(39), zz::mbYes | zz::mbNo, zz::mbNo) != zz::mrYes)
        return;
    if (!AllWindowClose())
        return;
    MenuItemDisable();
    if (!ConfigForm)
        ConfigForm = new TConfigForm(windowContext(), this);
    ConfigForm->show();
    ConfigForm->raise();
}

void TMainFrm::N5Click()
{
    TfrmVersion about(windowContext(), this);
    zz::execModal(about);
}

void TMainFrm::N2Click()
{
    close();
}

void TMainFrm::MainMenuShow()
{
    m_returnTo = nullptr;
    if (!frmMainMenu) {
        frmMainMenu = new TfrmMainMenu(windowContext(), this);
        QMdiSubWindow* sub = AddChild(frmMainMenu);
        // Made again (after the backup or import window), where it stood.
        if (m_mainMenuPlace.isValid()) {
            sub->setGeometry(m_mainMenuPlace);
            sub->setProperty(kPlaced, true);
        }
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frmMainMenu->parentWidget())) {
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    }
    frmMainMenu->show();
    frmMainMenu->raise();
}

void TMainFrm::MenuItemDisable()
{
    m_systemMenu->menuAction()->setEnabled(false);
    for (QAction* a : m_systemMenu->actions())
        a->setEnabled(false);
}

void TMainFrm::MenuItemEnable()
{
    m_systemMenu->menuAction()->setEnabled(true);
    for (QAction* a : m_systemMenu->actions())
        a->setEnabled(true);
}

// ---- the windows the main menu opens ----

namespace {
int librarySlot(TKTFileType kind)
{
    switch (kind) {
    case ftCook: return 0;
    case ftMenu: return 1;
    case ftCallender: return 2;
    case ftParson: return 3;
    default: return -1;
    }
}

QWidget* bringForward(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sub->show();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    w->show();
    w->raise();
    return w;
}
} // namespace

QWidget* TMainFrm::ShowLibrary(TKTFileType kind)
{
    m_returnTo = nullptr;
    const int slot = librarySlot(kind);
    if (slot < 0)
        return nullptr;
    if (!m_libraries[slot])
        m_libraries[slot] = zz::LibraryWindows::Create(windowContext(), kind, nullptr);
    return m_libraries[slot] ? bringForward(m_libraries[slot]) : nullptr;
}

QWidget* TMainFrm::LibraryWindow(TKTFileType kind) const
{
    const int slot = librarySlot(kind);
    return slot < 0 ? nullptr : m_libraries[slot].data();
}

QWidget* TMainFrm::ShowFoodMaster()
{
    m_returnTo = nullptr;
    if (!m_foodMaster) {
        zz::db::Connection* con = zz::AppDocumentEnvironment::instance().SharedConnection();
        if (!con)
            return nullptr;
        // A window of the frame like the others, filling it.
        ZaiSctFrm = TZaiSctFrm::FromGlobals(con, windowContext(), nullptr);
        m_foodMaster = ZaiSctFrm;
        AddChild(ZaiSctFrm)->showMaximized();
    }
    return bringForward(m_foodMaster);
}

QWidget* TMainFrm::ShowBackUp()
{
    m_returnTo = nullptr;
    if (!m_backUp) {
        auto* w = new TfrmBackUp(windowContext());
        AddChild(w);
        m_backUp = w;
    }
    return bringForward(m_backUp);
}

QWidget* TMainFrm::ShowImport()
{
    m_returnTo = nullptr;
    const bool opening = !m_import;
    if (opening) {
        m_import = new TConvFrm(windowContext());
        AddChild(m_import);
    }
    QWidget* w = bringForward(m_import);
    // Placed at the centre of the main window's client area.
    if (opening)
        if (QWidget* frame = w->parentWidget())
            frame->move(qMax(0, (m_mdi->viewport()->width() - frame->width()) / 2),
                        qMax(0, (m_mdi->viewport()->height() - frame->height()) / 2));
    return w;
}

zz::WindowContext TMainFrm::windowContext()
{
    return zz::WindowContext{&zz::AppDocumentEnvironment::instance(), this, Zezozida};
}

zz::StepProgressFactory TMainFrm::progressFactory()
{
    return TProgres::factory(this);
}

// ---- window menu ----

QMdiSubWindow* TMainFrm::AddChild(QWidget* form)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    const bool designed = form->testAttribute(Qt::WA_Resized);
    const QSize client = form->size();
    QMdiSubWindow* sub = m_mdi->addSubWindow(form);
    // The frame takes the window's designed size; it would otherwise shrink
    // the window to its smallest layout.
    if (designed)
        sub->resize(client + sub->size() - sub->contentsRect().size());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself (an editor's own close button) would leave
    // its empty frame behind.
    connect(form, &QObject::destroyed, sub, [sub] { sub->deleteLater(); });
    sub->installEventFilter(this);
    form->installEventFilter(this);
    return sub;
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        // A window opened after one closed is the one to work in.
        if (sub && sub->mdiArea() == m_mdi)
            m_returnTo = nullptr;
        if (sub && sub->mdiArea() == m_mdi && !sub->property(kPlaced).toBool())
            zz::guarded(this, [&] { placeChild(sub); });
    }
    // A window closed by its frame hides the frame; one that closes itself (its
    // own "閉じる") hides only itself, and its empty frame stays until it is freed.
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (!sub)
            if (auto* w = qobject_cast<QWidget*>(watched))
                sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (sub && sub->mdiArea() == m_mdi)
            zz::guarded(this, [&] { windowClosed(sub); });
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainFrm::event(QEvent* event)
{
    // Before the activation gives the focus back: without an active window
    // in the area it would go to the first one that takes it, the main menu.
    if (event->type() == QEvent::WindowActivate)
        zz::guarded(this, [this] { returnToWindowUsedBefore(); });
    return QMainWindow::event(event);
}

namespace {
// A window of the area the user can work in: shown, with its form, not minimised.
bool isOpen(const QMdiSubWindow* sub)
{
    return sub && sub->isVisible() && sub->widget() && sub->widget()->isVisible()
           && !(sub->windowState() & Qt::WindowMinimized);
}
} // namespace

void TMainFrm::windowClosed(QMdiSubWindow* sub)
{
    // The main menu's place, kept for the next one made.
    if (frmMainMenu && sub->widget() == frmMainMenu)
        m_mainMenuPlace = sub->geometry();
    m_used.removeAll(nullptr);
    m_used.removeAll(sub);
    m_returnTo = nullptr;
    for (const QPointer<QMdiSubWindow>& used : std::as_const(m_used))
        if (isOpen(used)) {
            m_returnTo = used;
            break;
        }
    // After the area has done its own part of the hiding.
    QTimer::singleShot(0, this, [this] { zz::guarded(this, [this] { returnToWindowUsedBefore(); }); });
}

void TMainFrm::returnToWindowUsedBefore()
{
    if (!m_mdi)
        return;
    // Whatever the area or the focus chain activated meanwhile (a window that
    // closed itself hands the focus on in creation order, to the main menu).
    QMdiSubWindow* target = isOpen(m_returnTo) ? m_returnTo.data() : nullptr;
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    if (!target) {
        if (isOpen(active))
            return;
        m_used.removeAll(nullptr);
        for (const QPointer<QMdiSubWindow>& sub : std::as_const(m_used))
            if (isOpen(sub)) {
                target = sub;
                break;
            }
    }
    if (!target)
        return;
    if (active != target)
        m_mdi->setActiveSubWindow(target);
    // Until the main window has the keys again, its activation brings it back.
    if (isActiveWindow())
        m_returnTo = nullptr;
}

void TMainFrm::placeChild(QMdiSubWindow* sub)
{
    // Placed once, at the size the window had when it was first shown; a
    // window opened before the frame is on screen is left to the area.
    if (!m_mdi->isVisible() || m_mdi->viewport()->size().isEmpty())
        return;
    sub->setProperty(kPlaced, true);
    if (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    sub->setGeometry(m_cascade.Place(m_mdi->viewport()->size(), sub->size()));
}

void TMainFrm::WndMenuAdd(QWidget* form, const QString& caption)
{
    QAction* item = m_windowMenu->addAction(caption);
    item->setProperty(kFormTag.toLatin1().constData(), QVariant::fromValue(QPointer<QWidget>(form)));
    connect(item, &QAction::triggered, this, [this, item] { zz::guarded(this, [&] { WClick(item); }); });
    // A document named or renamed later retitles its window; the list follows.
    if (form)
        connect(form, &QWidget::windowTitleChanged, item, [item](const QString& title) { item->setText(title); });
}

void TMainFrm::WndMenuDel(QWidget* form)
{
    for (QAction* item : m_windowMenu->actions()) {
        const auto tag = item->property(kFormTag.toLatin1().constData()).value<QPointer<QWidget>>();
        if (tag.data() == form) {
            m_windowMenu->removeAction(item);
            delete item;
            return;
        }
    }
}

QList<QAction*> TMainFrm::WindowMenuItems() const
{
    return m_windowMenu->actions();
}

void TMainFrm::WClick(QAction* item)
{
    QWidget* form = item->property(kFormTag.toLatin1().constData()).value<QPointer<QWidget>>().data();
    if (!form)
        return;
    m_returnTo = nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    }
    form->show();
    form->raise();
    form->activateWindow();
}

// ---- closing all windows ----

QList<QWidget*> TMainFrm::Forms() const
{
    QList<QWidget*> forms;
    forms.append(const_cast<TMainFrm*>(this));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || !w->isWindow())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        forms.append(w);
    }
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget() && sub->isVisible())
            forms.append(sub->widget());
    }
    return forms;
}

bool TMainFrm::IsOwnedForm(QWidget*)
{
    return Forms().size() <= 1;
}

bool TMainFrm::AllWindowClose(const QString& exemptName)
{
    QList<QWidget*> passed;   // closed but still shown: not asked twice
    for (;;) {
        const QList<QWidget*> forms = Forms();
        QWidget* target = nullptr;
        for (int i = forms.size() - 1; i >= 0; --i) {
            if (!isExempt(forms[i], exemptName) && !passed.contains(forms[i])) {
                target = forms[i];
                break;
            }
        }
        if (!target)
            return true;
        if (IsOwnedForm(target)) {
            passed.append(target);
            continue;
        }
        QPointer<QWidget> guard(target);
        bool closed;
        // In front before it closes: its question (unsaved edits) is about it.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(target->parentWidget())) {
            m_mdi->setActiveSubWindow(sub);
            closed = sub->close();
        } else {
            target->raise();
            target->activateWindow();
            closed = target->close();
        }
        pump();
        // Windows free themselves on close; let that happen before the next scan.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!closed)
            return false;
        if (guard && guard->isVisible())
            passed.append(guard.data());
    }
}

// ---- shut-down ----

void TMainFrm::closeEvent(QCloseEvent* event)
{
    if (m_closeAccepted) {
        event->accept();
        return;
    }
    bool goOn = false;
    zz::guarded(this, [&] { goOn = FormCloseQuery(); });
    if (goOn) {
        m_closeAccepted = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool TMainFrm::FormCloseQuery()
{
    pump();
    if (MsgConfirm(zz::messageText(44), zz::mbYes | zz::mbNo, zz::mbNo) != zz::mrYes)
        return false;
    if (!AllWindowClose())
        return false;
    if (!m_startingError)
        offerBackup();
    return true;
}

void TMainFrm::offerBackup()
{
    if (!Zezozida)
        return;
    if (MsgConfirm(zz::messageText(45), zz::mbYes | zz::mbNo, zz::mbYes) != zz::mrYes)
        return;
    zz::ExitBackup(Zezozida, this);
}

void TMainFrm::FormDestroy()
{
    if (m_destroyed || !m_created)
        return;
    m_destroyed = true;
    // A search for the damaged file reads through the central object.
    for (QThread* t : findChildren<QThread*>(QLatin1String(kDamageSearch), Qt::FindDirectChildrenOnly))
        t->wait();
    try {
        if (Zezozida) {
            {
                // Shown with its caption, not before.
                TProgres progress(this, false);
                progress.SetFormCaption(QStringLiteral("終了処理中"));
                progress.SetLabelCaption(QString());
                progress.SetMaxValue(0);
                progress.ResetVal();
                progress.WaitPainted();
                zz::FinishProgram(*Zezozida, &progress);
            }
            delete Zezozida;
            Zezozida = nullptr;
        }
    } catch (const std::exception& e) {
        AppException(this, e);
    }
    zz::setExceptionHandler(nullptr);
    KTErr* log = KTErr::Instance();
    KTErr::SetInstance(nullptr);
    delete log;
}
