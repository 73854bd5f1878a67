/*
 * Catches any exception thrown while an event is delivered and passes it to zz::handleException.
 */
#include "app/ZezozidaApplication.h"

#include "ui/shell/Guarded.h"

ZezozidaApplication::ZezozidaApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool ZezozidaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        zz::handleException(receiver, e);
    } catch (...) {
        zz::handleException(receiver, std::runtime_error("unknown exception"));
    }
    // This is reached only after an exception, and the event then counts as not handled.
    return false;
}
