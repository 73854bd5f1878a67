// Fixture: a window that includes a library it does not list.
#include "base/Base.h"
#include "model/Fine.h"
#include <QWidget>
