/*
 * Keeps one process-wide registry of window factories by kind, plus the windows they built, and
 * sends exceptions to an installed handler or a message box. showWindow reuses a window while it
 * still exists and otherwise builds a new one through its factory.
 */
#include "core/AppHooks.h"

#include <QMessageBox>
#include <QPushButton>

#include <stdexcept>

namespace zz {

AppHooks& AppHooks::instance()
{
    static AppHooks hooks;
    return hooks;
}

void AppHooks::registerWindow(const QString& kind, WindowFactory factory)
{
    m_factories[kind] = std::move(factory);
}

bool AppHooks::hasWindow(const QString& kind) const
{
    const auto it = m_factories.find(kind);
    // A kind registered with an empty std::function counts as having no factory.
    return it != m_factories.end() && it->second;
}

QWidget* AppHooks::showWindow(const QString& kind, QWidget* owner)
{
    // operator[] adds a null QPointer for a new kind. QPointer turns null when its window is
    // destroyed, so a deleted window is rebuilt on the next call.
    QPointer<QWidget>& ref = m_windows[kind];
    if (!ref) {
        const auto it = m_factories.find(kind);
        if (it == m_factories.end() || !it->second)
            return nullptr;
        ref = it->second(owner);
        if (!ref)
            return nullptr;
    }
    ref->show();
    ref->raise();
    return ref;
}

QWidget* AppHooks::window(const QString& kind) const
{
    const auto it = m_windows.find(kind);
    return it == m_windows.end() ? nullptr : it->second.data();
}

void AppHooks::clearWindows()
{
    // Only the references are dropped; the windows themselves stay open.
    m_windows.clear();
}

void handleException(QObject* sender, const std::exception& e)
{
    auto& hooks = AppHooks::instance();
    if (hooks.exceptionHandler) {
        hooks.exceptionHandler(sender, e);
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Zezozida"), QString::fromLocal8Bit(e.what()));
}

} // namespace zz
