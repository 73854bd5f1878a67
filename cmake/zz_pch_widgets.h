#pragma once
// Precompiled for the window layers: Qt Widgets headers dominate their build time.
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <memory>
#include <string>
#include <vector>
