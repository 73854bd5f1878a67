/*
 * Explicitly instantiates the row template for TQPGridEx and its cells here.
 */
#include "pdf/layout/qrvex/TQPRow.h"

#include "pdf/layout/TQPGridEx.h"
#include "pdf/layout/qrvex/TQPCell.h"

template class TQPRowBase<TQPGridEx, qrvex::TQPCell>;
