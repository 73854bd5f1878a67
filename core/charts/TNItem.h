#pragma once
// One spoke of a percentage radar chart: its name, its percentage and
// whether it is drawn.

#include <QString>

struct TNItem {
    QString Name;
    double Percent = 0;
    bool Use = true;
};
