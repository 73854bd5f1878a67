/*
 * Window that imports data from older sources. Its drop panel takes one file: "onyx.mdb" leads to
 * the Onyx selection panel, and any other file is treated as a volume of a split backup, checked
 * and appended through m_joiner until no volume is missing, then split, after which the selection
 * panel appears. A start button runs an ImportDriver step through StartImport, which sets
 * Converting to block drops and closing, reports the outcome and turns the stop button into "閉じる".
 * m_joiner and m_import work in the data directory, and their leftovers are cleared when the
 * window is built and again when it is destroyed.
 */
#include "ui/exchange/TConvFrm.h"

#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "core/app/ProgramServices.h"
#include "core/clipboard/TKTFileType.h"
#include "documents/DocumentEnvironment.h"
#include "documents/Libraries.h"
#include "exchange/ImportDriver.h"
#include "exchange/ImportStaging.h"
#include "ui/exchange/TfrmBackUp.h"
#include "ui/shell/Guarded.h"
#include "ui/shell/TProgres.h"
#include "ui/shell/WindowHost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points to that window.
TConvFrm* ConvFrm = nullptr;

namespace {

QLabel* text(QWidget* parent, const char* utf8)
{
    auto* l = new QLabel(QString::fromUtf8(utf8), parent);
    l->setWordWrap(true);
    return l;
}

// Boxes start checked; ApplyEdition then unchecks and disables those the edition does not import.
QCheckBox* box(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(true);
    return b;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(96);
    return b;
}

// The start and stop buttons at the panel's bottom right.
void addButtons(QVBoxLayout* layout, QPushButton* start, QPushButton* stop)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(start);
    row->addWidget(stop);
    layout->addStretch();
    layout->addLayout(row);
}

// Handed to the joiner so that events keep being processed while volumes are joined.
void pumpMessages()
{
    QCoreApplication::processEvents();
}

// The window's progress calls as the import steps see them.
class WindowProgress : public zz::ImportProgress {
public:
    explicit WindowProgress(TConvFrm* w) : m_w(w) {}
    void Show() override { m_w->ShowProgress(); }
    void SetProgress(const QString& label, int maximum) override { m_w->SetProgress(label, maximum); }
    void StepProgress() override { m_w->StepProgress(); }
    void Close() override { m_w->CloseProgress(); }

private:
    TConvFrm* m_w;
};

} // namespace

TConvFrm::TConvFrm(const zz::WindowContext& context, QWidget* parent)
    : QWidget(parent)
    , m_ctx(context)
    , m_joiner(dataDir(), pumpMessages)
    , m_import(dataDir())
{
    ConvFrm = this;
    setObjectName(QStringLiteral("ConvFrm"));
    setWindowTitle(QStringLiteral("外部データの取り込み"));
    // The three panels share the rectangle 16, 24, 353, 217, and only one of them is shown at a
    // time.
    setFixedSize(387, 260);

    DropPanel = new TBackupDropPanel(this);
    auto* drop = new QVBoxLayout(DropPanel);
    drop->addWidget(text(DropPanel, "以下のデータを取り込むことができます。"));
    drop->addWidget(text(DropPanel, "○Zezozida VerA　以降 (*.K01)"));
    drop->addWidget(text(DropPanel, "○給食管理システム　ソラネス Ver2.0以降 (Onyx.mdb)"));
    drop->addStretch();
    drop->addWidget(text(DropPanel, "ここに取り込みたいデータをドラッグして下さい。"));
    drop->addStretch();
    DropPanel->setGeometry(16, 24, 353, 217);

    SelectPanel = makePanel("SelectPanel");
    auto* sel = new QVBoxLayout(SelectPanel);
    Path = text(SelectPanel, "");
    Path->setObjectName(QStringLiteral("Path"));
    sel->addWidget(Path);
    sel->addWidget(text(SelectPanel, "取り込むデータを選択します。"));
    CheckBox1 = box(SelectPanel, "CheckBox1", "料理データ");
    CheckBox3 = box(SelectPanel, "CheckBox3", "献立グループ");
    CheckBox2 = box(SelectPanel, "CheckBox2", "個人情報");
    for (QCheckBox* b : {CheckBox1, CheckBox3, CheckBox2})
        sel->addWidget(b);
    Button1 = button(SelectPanel, "Button1", "取り込み開始");
    Button2 = button(SelectPanel, "Button2", "中　止");
    addButtons(sel, Button1, Button2);

    SelectPanelOnyx = makePanel("SelectPanelOnyx");
    auto* onyx = new QVBoxLayout(SelectPanelOnyx);
    Label6 = text(SelectPanelOnyx, "");
    Label6->setObjectName(QStringLiteral("Label6"));
    onyx->addWidget(Label6);
    onyx->addWidget(text(SelectPanelOnyx, "変換には数十分を要する場合があります。"));
    onyx->addWidget(text(SelectPanelOnyx, "充分な作業時間を確保して、開始してください。"));
    onyx->addWidget(text(SelectPanelOnyx, "取り込むデータを選択します。"));
    CheckBox4 = box(SelectPanelOnyx, "CheckBox4", "料理キャビネット");
    CheckBox6 = box(SelectPanelOnyx, "CheckBox6", "献立キャビネット");
    CheckBox5 = box(SelectPanelOnyx, "CheckBox5", "食事・食数");
    CheckBox7 = box(SelectPanelOnyx, "CheckBox7", "取引先");
    auto* grid = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->addWidget(CheckBox4);
    left->addWidget(CheckBox6);
    right->addWidget(CheckBox5);
    right->addWidget(CheckBox7);
    grid->addLayout(left);
    grid->addLayout(right);
    onyx->addLayout(grid);
    Button3 = button(SelectPanelOnyx, "Button3", "取り込み開始");
    Button4 = button(SelectPanelOnyx, "Button4", "中　止");
    addButtons(onyx, Button3, Button4);

    connect(Button3, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { Button3Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { Button2Click(); }); });
    // Both stop buttons run Button2Click and simply close the window.
    connect(Button4, &QPushButton::clicked, this, [this] { zz::guarded(this, [this] { Button2Click(); }); });
    connect(DropPanel, &TBackupDropPanel::filesDropped, this,
            [this](const QStringList& p) { zz::guarded(this, [this, p] { WMDropFiles(p); }); });

    Converting = false;
    // Leftovers of an earlier import.
    if (!dataDir().isEmpty()) {
        m_joiner.Reset();
        m_import.Discard();
    }
    if (m_ctx.program)
        m_ctx.program->WindowCreate(this, windowTitle());
}

TConvFrm::~TConvFrm()
{
    // Any progress dialog is deleted before the window goes away.
    CloseProgress();
    // The joined backup and the two databases split from it are the user's
    // older data: none of it stays in the data folder once the window is gone.
    if (!dataDir().isEmpty()) {
        m_joiner.Reset();
        m_import.Discard();
    }
    if (m_ctx.program)
        m_ctx.program->WindowClose(this);
    if (ConvFrm == this)
        ConvFrm = nullptr;
}

QString TConvFrm::dataDir() const
{
    return m_ctx.program ? m_ctx.program->DBDirectry() : QString();
}

QFrame* TConvFrm::makePanel(const char* name)
{
    auto* p = new QFrame(this);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::StyledPanel);
    p->setGeometry(16, 24, 353, 217);
    p->hide();
    return p;
}

void TConvFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs on the first show only.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    zz::guarded(this, [this] { FormShow(); });
}

void TConvFrm::FormShow()
{
    if (m_ctx.program)
        ApplyEdition(m_ctx.program->ProgramCode());
}

// An unknown code leaves every box as it is; "KTC" disables only CheckBox2 (個人情報), while "KTB"
// disables every box but CheckBox4.
void TConvFrm::ApplyEdition(const QString& editionCode)
{
    QList<QCheckBox*> off;
    if (editionCode == QLatin1String("KTB"))
        off = {CheckBox1, CheckBox2, CheckBox3, CheckBox5, CheckBox6, CheckBox7};
    else if (editionCode == QLatin1String("KTA") || editionCode == QLatin1String("KTD"))
        off = {CheckBox5, CheckBox7};
    else if (editionCode == QLatin1String("KTC"))
        off = {CheckBox2};
    for (QCheckBox* b : off) {
        b->setChecked(false);
        b->setEnabled(false);
    }
}

void TConvFrm::WMDropFiles(const QStringList& paths)
{
    // A drop while an import runs, or once a source has been chosen, would
    // overwrite the files being read.
    if (Converting || !DropPanel->isVisibleTo(this))
        return;
    if (paths.size() != 1) {
        MsgWarning(QStringLiteral("ドロップするファイルは１個にしてください。"));
        return;
    }
    const QString path = paths.first();
    Path->setText(path);
    // The catering system's file name, exactly as it writes it.
    if (QFileInfo(path).fileName() == QLatin1String("onyx.mdb")) {
        Label6->setText(path);
        FileName = path;
        SelectPanelOnyx->show();
        DropPanel->hide();
        return;
    }
    const QString name = QFileInfo(path).fileName();
    // Base name up to the first dot: "DATA.K01" gives "DATA", "a.b.K01" gives "a", and a name
    // without a dot is kept whole.
    FileName = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (!CheckVolumeHeader()) {
        MsgError(zz::messageText(41));
        return;
    }
    if (!AppendVolume(path))
        return;
    // The drop panel stays visible, so the next volume can be dropped the same way.
    if (m_joiner.MoreVolumes()) {
        MsgInfo(QStringLiteral("次のバックアップファイル") + QLatin1Char('"') + m_joiner.NextVolumeName()
                + QLatin1Char('"') + QStringLiteral("をドロップして下さい."));
        return;
    }
    if (SplitBackup()) {
        SelectPanel->show();
        DropPanel->hide();
    }
}

bool TConvFrm::CheckVolumeHeader()
{
    QList<zz::SplitBackupJoiner::Notice> notices;
    const bool ok = m_joiner.CheckVolumeHeader(Path->text(), notices);
    // Notices are shown in the order the joiner gave them, as errors or as information.
    for (const auto& n : notices) {
        if (n.kind == zz::MsgKind::Error)
            MsgError(n.text);
        else
            MsgInfo(n.text);
    }
    return ok;
}

bool TConvFrm::AppendVolume(const QString& path)
{
    QString error;
    if (m_joiner.AppendVolume(path, error))
        return true;
    MsgWarning(error);
    return false;
}

bool TConvFrm::SplitBackup()
{
    QString error;
    if (m_joiner.SplitBackup(error))
        return true;
    MsgWarning(error);
    return false;
}

void TConvFrm::DeleteWorks()
{
    zz::ImportStaging::DeleteWorks(m_ctx.env->SharedConnection());
}

void TConvFrm::Button2Click()
{
    close();
}

// On an exception the busy state, cursor, progress dialog and stop button are restored first, then
// the exception is rethrown to the guarded caller. m_leftOut is reset because the driver counts
// through env.leftOut.
void TConvFrm::StartImport(QPushButton* stop, const std::function<bool()>& driver)
{
    // Until the outcome is told and the stop button reads "閉じる".
    zz::BusyWindow busy(this);
    Converting = true;
    m_leftOut = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = driver();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        Converting = false;
        CloseProgress();
        stop->setText(QStringLiteral("閉じる"));
        stop->setEnabled(true);
        throw;
    }
    QApplication::restoreOverrideCursor();
    // On success the message ends with the count of items left out.
    if (ok)
        MsgInfo(QStringLiteral("データの取り込みが完了しました。") + zz::ImportDriver::LeftOutText(m_leftOut));
    else
        MsgWarning(zz::writeErrorText(QStringLiteral("取り込み作業中にエラーが発生しました。")));
    Converting = false;
    stop->setText(QStringLiteral("閉じる"));
    stop->setEnabled(true);
}

void TConvFrm::Button1Click()
{
    StartImport(Button2, [this] { return ConvOldData(); });
}

void TConvFrm::Button3Click()
{
    StartImport(Button4, [this] { return ConvOnyxData(); });
}

namespace {

// newPecNo yields nullopt when there is no program; recalcProgress is set only when the window has
// a host.
zz::ImportDriver::Env importEnv(const zz::WindowContext& ctx, zz::db::Connection& con, zz::ImportProgress* progress,
                                int* leftOut)
{
    zz::ImportDriver::Env env;
    env.leftOut = leftOut;
    env.con = &con;
    env.progress = progress;
    zz::ProgramServices* program = ctx.program;
    env.newPecNo = [program] { return program ? program->NewPecNo() : std::nullopt; };
    if (ctx.host)
        env.recalcProgress = ctx.host->progressFactory();
    return env;
}

} // namespace

bool TConvFrm::ConvOnyxData()
{
    // The run's controls are disabled for good; StartImport re-enables only the stop button.
    for (QWidget* w : std::initializer_list<QWidget*>{Button3, Button4, CheckBox4, CheckBox5, CheckBox6, CheckBox7})
        w->setEnabled(false);
    zz::db::Connection* con = m_ctx.env->SharedConnection();
    // A missing connection returns false, and StartImport then shows the error warning.
    if (!con)
        return false;
    const zz::OnyxImport::Choice choice{CheckBox4->isChecked(), CheckBox6->isChecked()};
    WindowProgress progress(this);
    zz::ImportDriver::OnyxCommitted done;
    const bool ok = zz::ImportDriver::ConvOnyxData(importEnv(m_ctx, *con, &progress, &m_leftOut), m_import, FileName,
                                                   choice, &done);
    // Steps committed before a failure stay: their libraries are read anew too.
    if (done.dishCabinets)
        zz::Libraries::Rebuild(ftCook);
    if (ok || done.menuCabinets)
        zz::Libraries::Rebuild(ftMenu);
    return ok;
}

bool TConvFrm::ConvOldData()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button2, CheckBox1, CheckBox2, CheckBox3})
        w->setEnabled(false);
    zz::db::Connection* con = m_ctx.env->SharedConnection();
    if (!con)
        return false;
    const zz::OldDataImport::Choice choice{CheckBox1->isChecked(), CheckBox3->isChecked(), CheckBox2->isChecked()};
    WindowProgress progress(this);
    if (!zz::ImportDriver::ConvOldData(importEnv(m_ctx, *con, &progress, &m_leftOut), m_import, dataDir(), choice))
        return false;
    // Every library the import wrote is read anew, so that the new items
    // show and new codes are not handed out twice.
    if (choice.dishes)
        zz::Libraries::Rebuild(ftCook);
    // The menu library is rebuilt after every successful import, whatever was chosen.
    zz::Libraries::Rebuild(ftMenu);
    if (choice.persons)
        zz::Libraries::Rebuild(ftParson);
    return true;
}

void TConvFrm::ShowProgress()
{
    // Any earlier dialog is deleted first, so at most one exists.
    CloseProgress();
    frmPro = new TProgres(m_ctx.host ? m_ctx.host->HostWidget() : nullptr);
    frmPro->SetFormCaption(QStringLiteral("データ変換中"));
    frmPro->SetLabelCaption(QStringLiteral("データ量により数十分かかる場合があります。"));
}

void TConvFrm::SetProgress(const QString& label, int maximum)
{
    if (!frmPro)
        return;
    // Each step restarts the bar from zero with its own maximum.
    frmPro->ResetVal();
    frmPro->SetMaxValue(maximum);
    frmPro->SetLabelCaption(label);
}

void TConvFrm::StepProgress()
{
    if (frmPro)
        frmPro->IncValue();
    // Events are processed even without a dialog, so the window stays responsive during long
    // steps.
    QCoreApplication::processEvents();
}

void TConvFrm::CloseProgress()
{
    // frmPro becomes null if the dialog was deleted elsewhere, and deleting null does nothing.
    delete frmPro.data();
    frmPro = nullptr;
}

void TConvFrm::closeEvent(QCloseEvent* event)
{
    // Closing is refused while an import runs; otherwise the host's menu is restored before the
    // window closes.
    if (Converting) {
        event->ignore();
        return;
    }
    zz::guarded(this, [this] {
        if (m_ctx.host) {
            m_ctx.host->MenuItemEnable();
            m_ctx.host->MainMenuShow();
        }
    });
    QWidget::closeEvent(event);
}
