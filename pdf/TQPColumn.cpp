/*
 * Explicitly instantiates TQPColumnBase for TQPGrid and TQPCell in this unit.
 */
#include "pdf/TQPColumn.h"

#include "pdf/TQPCell.h"
#include "pdf/TQPGrid.h"

template class TQPColumnBase<TQPGrid, TQPCell>;
