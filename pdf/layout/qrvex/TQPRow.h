#pragma once
// A row of the print-item engine's table (TQPGridEx).

#include "pdf/layout/TQPRowBase.h"

class TQPGridEx;

namespace qrvex {

class TQPCell;

class TQPRow : public TQPRowBase<TQPGridEx, TQPCell> {
public:
    using TQPRowBase::TQPRowBase;
};

} // namespace qrvex

extern template class TQPRowBase<TQPGridEx, qrvex::TQPCell>;
