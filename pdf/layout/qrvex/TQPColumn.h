#pragma once
// A column of the print-item engine's table (TQPGridEx).

#include "pdf/layout/TQPColumnBase.h"

class TQPGridEx;

namespace qrvex {

class TQPCell;

class TQPColumn : public TQPColumnBase<TQPGridEx, TQPCell> {
public:
    using TQPColumnBase::TQPColumnBase;
};

} // namespace qrvex

extern template class TQPColumnBase<TQPGridEx, qrvex::TQPCell>;
