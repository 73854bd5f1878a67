/*
 * Explicitly instantiates TQPColumnBase for TQPGridEx and its cells here.
 */
#include "pdf/qrvex/TQPColumn.h"

#include "pdf/TQPGridEx.h"
#include "pdf/qrvex/TQPCell.h"

template class TQPColumnBase<TQPGridEx, qrvex::TQPCell>;
