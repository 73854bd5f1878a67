/*
 * Explicitly instantiates TQPRowBase for TQPGrid and TQPCell in this unit.
 */
#include "pdf/TQPRow.h"

#include "pdf/TQPCell.h"
#include "pdf/TQPGrid.h"

template class TQPRowBase<TQPGrid, TQPCell>;
