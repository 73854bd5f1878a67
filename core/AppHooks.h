#pragma once
// Where the higher layers plug into the main window and the main menu: the
// document libraries loaded at start-up, the library and tool windows opened
// by kind, the program's gradient button, and the application's exception
// handler. The program's entry fills these in; the core windows only call them.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>

namespace zz {

// Kinds of windows the main window and the main menu open.
namespace wk {
inline const QString ListKo = QStringLiteral("TListKo");             // menu library
inline const QString ListRy = QStringLiteral("TListRy");             // dish library
inline const QString ListParsonal = QStringLiteral("TListParsonal"); // person library
inline const QString ListDiary = QStringLiteral("TListDiary");       // diary library
inline const QString FoodMaster = QStringLiteral("TZaiSctFrm");      // food master
inline const QString BackUp = QStringLiteral("TfrmBackUp");          // backup and restore
inline const QString Import = QStringLiteral("TConvFrm");            // import
} // namespace wk

// One document library: loaded at start-up, freed at exit.
struct LibraryHook {
    std::function<void()> load;  // may throw: the start-up then fails
    std::function<void()> free;
};

class AppHooks {
public:
    static AppHooks& instance();

    // The four libraries in start-up order: dishes, menus, diaries, persons.
    enum Library { Dishes, Menus, Diaries, Persons, LibraryCount };
    LibraryHook libraries[LibraryCount];

    // Creates a window of a kind (shown by the caller). The owner is the main
    // window for tool windows; library windows are MDI children either way.
    using WindowFactory = std::function<QWidget*(QWidget* owner)>;
    void registerWindow(const QString& kind, WindowFactory factory);
    bool hasWindow(const QString& kind) const;
    // The window's global reference: creates it when there is none, shows it
    // and returns it; null when no factory is registered.
    QWidget* showWindow(const QString& kind, QWidget* owner);
    // The current window of a kind, null when none is open.
    QWidget* window(const QString& kind) const;

    // The main menu's buttons (the program's gradient button, two caption
    // lines, gradient colours as the properties "GradBeginColor" and
    // "GradEndColor"); when unset a plain push button stands in. The factory
    // connects the button's click and its mouse entering (true) and leaving
    // (false) to the given callbacks.
    struct ButtonSpec {
        QString name, captionA, captionB;
        std::function<void()> onClick;
        std::function<void(bool entered)> onHover;
    };
    using ButtonFactory = std::function<QWidget*(const ButtonSpec& spec, QWidget* parent)>;
    ButtonFactory buttonFactory;

    // Chooses a file name to save to; empty when cancelled. Tests replace it.
    using SaveDialog = std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;
    SaveDialog saveDialog;

    // The application's exception handler (the main window's AppException).
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& e)>;
    ExceptionHandler exceptionHandler;

    void clearWindows();

private:
    AppHooks() = default;
    std::map<QString, WindowFactory> m_factories;
    std::map<QString, QPointer<QWidget>> m_windows;
};

// Hands an exception caught at an event boundary to the application's handler;
// before one is installed the toolkit's own error box reports it.
void handleException(QObject* sender, const std::exception& e);

// Runs an event handler so that no exception crosses the event loop.
template <typename Fn>
void guarded(QObject* sender, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        handleException(sender, e);
    } catch (...) {
        handleException(sender, std::runtime_error("unknown exception"));
    }
}

} // namespace zz
