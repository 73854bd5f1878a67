/*
 * Explicitly instantiates the column template for TQPGridEx and its cells here.
 */
#include "pdf/layout/qrvex/TQPColumn.h"

#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/qrvex/TQPCell.h"

template class TQPColumnBase<TQPGridEx, qrvex::TQPCell>;
