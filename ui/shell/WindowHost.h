#pragma once
// The main window as the windows below it see it: the MDI area they open in,
// the system menu they switch, the sweep that closes the others, and a save
// dialog that tests can answer. A window reaches it through its context
// (WindowContext.h); without one (tests of a single window) it stands alone.

#include "core/app/TZezozida.h"
#include "core/database/StepProgress.h"

#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace zz {

class WindowHost : public WindowMenuHost {
public:
    // The main window itself (owner of tool windows, width of finders).
    virtual QWidget* HostWidget() = 0;
    virtual QMdiArea* mdiArea() const = 0;
    // Puts a window into the MDI area (closing it frees it); returns its frame.
    virtual QMdiSubWindow* AddChild(QWidget* form) = 0;
    virtual void MainMenuShow() = 0;
    virtual void MenuItemEnable() = 0;
    virtual void MenuItemDisable() = 0;
    // Closes every window except the exempt one; false as soon as one refuses.
    virtual bool AllWindowClose(const QString& exemptName = QString()) = 0;
    virtual StepProgressFactory progressFactory() = 0;
    // The data files were replaced or put back (a restore): the program is
    // made again from them as at a start, and the main window is as after
    // that start. False when the start fails. replaced: the files are new;
    // when they are the ones in place before (a restore that failed), a
    // fault the start finds was there before and is not told again.
    virtual bool ReloadProgram(ProgressSink* progress, bool replaced) = 0;
};

// An editor shown, raised and activated, with its MDI frame when it has one.
void showEditorWindow(QWidget* form);
// An editor asked to close through its MDI frame when it has one.
void closeEditorWindow(QWidget* form);
// The field of form being typed in stores its value as when the focus leaves
// it (it loses the focus and takes it back): editors run this before they
// save or ask whether to save, which the user may reach without leaving it.
void commitFocusedField(QWidget* form);

// A window at work of its own (a paste, a drop, a batch edit, an import, a
// restore) for as long as this lives: disabled, so that no input reaches it
// and nothing starts twice; then enabled, its own window active and in front
// (not the window a dropped menu came from), the form's frame the active one
// of its work area, and the focus where it was (or on the next widget of the
// form that takes it).
// Disabling a form takes the focus out of its window; left so, the next
// activation of that window (a window manager's, once a question asked
// during the work closes) hands the focus to the first widget that takes it,
// which may stand in another window of the work area. A form closed
// meanwhile is left alone.
class BusyWindow {
public:
    explicit BusyWindow(QWidget* form);
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_focus;   // the focus widget of the form's window
    QPointer<QMdiSubWindow> m_frame; // the form's frame, when active in its area
};

// Runs a modal dialog of the program (a question, a range, a name, a file);
// afterwards the window the user was in is active again, with or without a
// window manager. Without one nobody hands the keys back when the dialog
// goes; with one, the manager may pick another window of the program.
int execModal(QDialog& dialog);
// Gives the keys back to the window the user was in, once no modal dialog
// is up. Asked of the window system itself: until the dialog's focus-out
// comes in, the toolkit still counts that window as active and would not ask.
void giveBackKeys(QWidget* window);

// Asks for a file name to save to, starting in `folder`; empty when
// cancelled. Tests answer it.
using SaveFileChooser =
    std::function<QString(QWidget* parent, const QString& title, const QString& filter, const QString& folder)>;
QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                       const QString& folder = QString());
// Installs a chooser in place of the file dialog; returns the previous one.
SaveFileChooser setSaveFileChooser(SaveFileChooser chooser);

// Asks for a folder, starting at start; empty when cancelled. Tests answer it.
using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
QString chooseFolder(QWidget* parent, const QString& title, const QString& start);
// Installs a chooser in place of the folder dialog; returns the previous one.
FolderChooser setFolderChooser(FolderChooser chooser);

} // namespace zz
