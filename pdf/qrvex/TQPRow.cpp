/*
 * Explicitly instantiates TQPRowBase for TQPGridEx and its cells here.
 */
#include "pdf/qrvex/TQPRow.h"

#include "pdf/TQPGridEx.h"
#include "pdf/qrvex/TQPCell.h"

template class TQPRowBase<TQPGridEx, qrvex::TQPCell>;
