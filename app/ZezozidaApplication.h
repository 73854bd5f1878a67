#pragma once
// The application object: no exception leaves an event handler; each one
// goes to the application's exception handler and the loop goes on.

#include <QApplication>

class ZezozidaApplication : public QApplication {
public:
    ZezozidaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
