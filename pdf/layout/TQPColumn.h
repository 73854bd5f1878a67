#pragma once
// A column of the single-table engine's grid.

#include "pdf/layout/TQPColumnBase.h"

class TQPCell;
class TQPGrid;

class TQPColumn : public TQPColumnBase<TQPGrid, TQPCell> {
public:
    using TQPColumnBase::TQPColumnBase;
};

extern template class TQPColumnBase<TQPGrid, TQPCell>;
