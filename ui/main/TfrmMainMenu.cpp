/*
 * Builds the main menu window from a table of ten named buttons. Each button is made with the
 * default gradient colours, tied to its click handler through a map keyed by the button, and
 * placed in a grid. Hovering swaps the gradient to the on-mouse colours, and leaving swaps it
 * back. The library buttons ask the main window for a library of one kind. The food master, backup
 * and import buttons first confirm, then close every other window. The constructor publishes the
 * window in frmMainMenu and registers it with the program, and the destructor undoes both.
 */
#include "ui/main/TfrmMainMenu.h"

#include "ui/controls/TplButton.h"
#include "ui/shell/Guarded.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/main/TMainFrm.h"
#include "core/app/ProgramServices.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

// Set by the constructor. The destructor clears it only while it still points at that window, so a
// newer menu's reference survives an older one's deletion.
TfrmMainMenu* frmMainMenu = nullptr;

TfrmMainMenu::TfrmMainMenu(const zz::WindowContext& context, TMainFrm* mainWindow, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(QStringLiteral("メインメニュー"));
    frmMainMenu = this;
    // The colours are set before any button is made, because makeButton paints each new button
    // with DefColor1 and DefColor2.
    DefColor1 = QColor(238, 242, 248);
    DefColor2 = QColor(168, 197, 248);
    OMColor1 = QColor(181, 241, 208);
    OMColor2 = QColor(168, 197, 248);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(28, 20, 28, 24);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(16);
    auto* head = new QLabel(QStringLiteral("Zezozida2015  メインメニュー"), this);
    QFont hf = head->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    head->setFont(hf);
    head->setStyleSheet(QStringLiteral("color: #2f5f8a;"));
    grid->addWidget(head, 0, 0, 1, 2);

    using Handler = void (TfrmMainMenu::*)();
    // One row per button: object name, the two caption lines, the click handler, and grid cell and
    // visibility. Row 0 is taken by the heading, which spans both columns.
    struct Def { const char* name; const char* a; const char* b; Handler handler; int row, col; bool shown; };
    const Def defs[] = {
        {"plButton2", "      献立ライブラリ", "", &TfrmMainMenu::plButton2Click, 1, 0, true},
        {"plButton3", "  　 料理ライブラリ", "", &TfrmMainMenu::plButton3Click, 2, 0, true},
        {"plButton4", "　栄養分析", "", &TfrmMainMenu::plButton4Click, 3, 0, true},
        {"plButton5", "材料データ", "", &TfrmMainMenu::plButton5Click, 1, 1, true},
        {"plButton6", "バックアップ", "", &TfrmMainMenu::plButton6Click, 2, 1, true},
        {"plButton8", "Zezozida", "終 了", &TfrmMainMenu::plButton8Click, 3, 1, true},
        {"plButton1", "ダイアリー", "", &TfrmMainMenu::plButton1Click, 4, 0, false},
        {"plButton7", "外部データ", "インポート", &TfrmMainMenu::plButton7Click, 4, 1, false},
        {"plButton9", "", "", &TfrmMainMenu::plButton8Click, 5, 0, false},
        {"plButton10", "", "", &TfrmMainMenu::plButton8Click, 5, 1, false},
    };
    for (const Def& d : defs) {
        QWidget* b = makeButton(QString::fromLatin1(d.name), QString::fromUtf8(d.a), QString::fromUtf8(d.b));
        const Handler handler = d.handler;
        // The handler is looked up by button when clicked. plButton9 and plButton10 share
        // plButton8's entry, but the next lines leave them hidden and disabled.
        m_handlers[b] = [this, handler] { (this->*handler)(); };
        grid->addWidget(b, d.row, d.col);
        b->setVisible(d.shown);
        if (QString::fromLatin1(d.name) == QLatin1String("plButton9")
            || QString::fromLatin1(d.name) == QLatin1String("plButton10"))
            b->setEnabled(false);
    }
    // Stretches the row below the last button row (5), so spare height gathers under the buttons
    // instead of spreading them apart.
    grid->setRowStretch(6, 1);
    resize(600, 380);
    updateAvailability();
    // Registers with the program under the window title only when the context carries a program.
    // The destructor unregisters under the same condition.
    if (m_ctx.program)
        m_ctx.program->WindowCreate(this, windowTitle());
}

TfrmMainMenu::~TfrmMainMenu()
{
    if (m_ctx.program)
        m_ctx.program->WindowClose(this);
    if (frmMainMenu == this)
        frmMainMenu = nullptr;
}

QWidget* TfrmMainMenu::makeButton(const QString& name, const QString& captionA, const QString& captionB)
{
    auto* b = new TplButton(name, this);
    b->CaptionA().setCaption(captionA);
    b->CaptionB().setCaption(captionB);
    b->CaptionA().setAlignment(TplBtnAlignment::taLeft);
    b->CaptionB().setAlignment(TplBtnAlignment::taCenter);
    b->CaptionA().setLeft(16);
    b->setButtonStyle(TplButtonStyle::bsRoundRect);
    b->setRoundDiameter(12);
    // The guard pointer lets the click lambda see whether the menu was deleted before the queued
    // work runs. The lambda already captures the button.
    QPointer<TfrmMainMenu> self(this);
    connect(b, &TplButton::clicked, this, [self, b] {
        // A click whose handler closes this menu leaves the button alone.
        if (!self)
            return;
        zz::guarded(self, [&] {
            // A button with no entry in the map does nothing when clicked.
            const auto it = self->m_handlers.find(b);
            if (it != self->m_handlers.end())
                it->second();
        });
    });
    connect(b, &TplButton::mouseEnter, this,
            [this, b](Qt::KeyboardModifiers, int, int) { zz::guarded(this, [&] { ButtonMouseEnter(b); }); });
    connect(b, &TplButton::mouseLeave, this,
            [this, b](Qt::KeyboardModifiers, int, int) { zz::guarded(this, [&] { ButtonMouseLeave(b); }); });
    b->setObjectName(name);
    b->setMinimumSize(230, 64);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    b->setFont(f);
    b->setProperty("GradBeginColor", DefColor1);
    b->setProperty("GradEndColor", DefColor2);
    return b;
}

QWidget* TfrmMainMenu::button(const QString& name) const
{
    // Only direct children are searched. All buttons are made with this window as parent, so names
    // like plButton7 are found, and nested widgets with the same name are not.
    return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void TfrmMainMenu::updateAvailability()
{
    // Only plButton7 is touched. It is made hidden, so enabling it has no visible effect until
    // something shows it.
    if (QWidget* b = button(QStringLiteral("plButton7")))
        b->setEnabled(true);
}

void TfrmMainMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    zz::guarded(this, [this] { FormShow(); });
}

void TfrmMainMenu::FormShow()
{
    // Resets the colours and every plButton gradient on each show. A button left in its hover
    // colour, for example by a mouse-leave that never arrived while the menu was hidden, returns
    // to the default.
    DefColor1 = QColor(238, 242, 248);
    DefColor2 = QColor(168, 197, 248);
    OMColor1 = QColor(181, 241, 208);
    OMColor2 = QColor(168, 197, 248);
    for (QWidget* b : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!b->objectName().startsWith(QLatin1String("plButton")))
            continue;
        b->setProperty("GradBeginColor", DefColor1);
        b->setProperty("GradEndColor", DefColor2);
    }
    updateAvailability();
}

void TfrmMainMenu::ButtonMouseEnter(QWidget* b)
{
    if (!b)
        return;
    b->setProperty("GradBeginColor", OMColor1);
    b->setProperty("GradEndColor", OMColor2);
}

void TfrmMainMenu::ButtonMouseLeave(QWidget* b)
{
    if (!b)
        return;
    b->setProperty("GradBeginColor", DefColor1);
    b->setProperty("GradEndColor", DefColor2);
}

void TfrmMainMenu::openLibrary(TKTFileType kind)
{
    if (m_main)
        m_main->ShowLibrary(kind);
}

// Returns false when there is no main window, when the user declines message 39 (No is the
// default), or when a window refuses to close. This menu is exempt by its object name
// "frmMainMenu". The main window's menu items are disabled only after every close succeeded.
bool TfrmMainMenu::closeOthersForTool()
{
    if (!m_main)
        return false;
    if (MsgWarning(zz::messageText(39), zz::mbYes | zz::mbNo, zz::mbNo) != zz::mrYes)
        return false;
    if (!m_main->AllWindowClose(objectName()))
        return false;
    m_main->MenuItemDisable();
    return true;
}

void TfrmMainMenu::plButton2Click() { openLibrary(ftMenu); }
void TfrmMainMenu::plButton3Click() { openLibrary(ftCook); }
void TfrmMainMenu::plButton4Click() { openLibrary(ftParson); }
void TfrmMainMenu::plButton1Click() { openLibrary(ftCallender); }

void TfrmMainMenu::plButton5Click()
{
    // The food master opens beside the menu, so the menu stays open. The backup and import buttons
    // below close it.
    if (closeOthersForTool())
        m_main->ShowFoodMaster();
}

void TfrmMainMenu::plButton6Click()
{
    if (closeOthersForTool()) {
        m_main->ShowBackUp();
        // The menu closes after the backup window is asked for, so the tool window opens while the
        // menu still exists.
        close();
    }
}

void TfrmMainMenu::plButton7Click()
{
    if (closeOthersForTool()) {
        m_main->ShowImport();
        close();
    }
}

void TfrmMainMenu::plButton8Click()
{
    // Exit goes through the main window's close, so its close handling runs rather than the
    // program ending here.
    if (m_main)
        m_main->close();
}
