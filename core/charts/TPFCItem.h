#pragma once
// One corner of the protein/fat/carbohydrate chart: the actual energy share
// and the recommended share (the stored forms spell it MaxParcent).

#include <QString>

struct TPFCItem {
    QString Name;
    double Percent = 1.0;
    double MaxParcent = 1.0;
};
