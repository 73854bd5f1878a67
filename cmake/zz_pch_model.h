#pragma once
// Precompiled for the model test programs: Qt Core and Gui, never Widgets.
#include <QtCore>
#include <QtGui>
#include <memory>
#include <string>
#include <vector>
