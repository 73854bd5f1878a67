/*
 * Compiles the shared row template once for the single-table grid's cells.
 */
#include "pdf/layout/TQPRow.h"

#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPGrid.h"

template class TQPRowBase<TQPGrid, TQPCell>;
