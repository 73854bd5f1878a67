/*
 * Stores one exception handler in a function-local static, created on first use, and routes each
 * reported exception to it.
 */
#include "ui/shell/Guarded.h"

#include <QMessageBox>

namespace zz {
namespace {

ExceptionHandler& installedHandler()
{
    static ExceptionHandler handler;
    return handler;
}

} // namespace

void setExceptionHandler(ExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

void handleException(QObject* sender, const std::exception& e)
{
    // An empty std::function tests false, so installing an empty handler restores the box.
    if (const ExceptionHandler& handler = installedHandler()) {
        handler(sender, e);
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Zezozida"), QString::fromLocal8Bit(e.what()));
}

} // namespace zz
