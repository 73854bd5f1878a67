#pragma once
// Fixture: Gui headers, a listed library and a header that QtWidgets merely
// forwards are all allowed in a model folder.
#include "base/Base.h"
#include "model/Boxes.h"
#include <QAction>
#include <QImage>
#include <qaction.h>
