#pragma once
// A row of the single-table engine's grid.

#include "pdf/layout/TQPRowBase.h"

class TQPCell;
class TQPGrid;

class TQPRow : public TQPRowBase<TQPGrid, TQPCell> {
public:
    using TQPRowBase::TQPRowBase;
};

extern template class TQPRowBase<TQPGrid, TQPCell>;
