#pragma once
// Fixture: a model header that reaches for Qt Widgets, once by class, once by module path.
#include <QMessageBox>
#include <QtWidgets/QLineEdit>
