/*
 * Instantiates the shared column template for the single-table grid and cell types.
 */
#include "pdf/layout/TQPColumn.h"

#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPGrid.h"

template class TQPColumnBase<TQPGrid, TQPCell>;
