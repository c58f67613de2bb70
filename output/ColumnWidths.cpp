/*
 * Starts each column at zero and widens it to the longest cell the table's store recorded.
 */
#include "output/ColumnWidths.h"

namespace tagmill {

ColumnWidths::ColumnWidths(const ResultsSnapshot& table) : m_columnCount(table.columnCount()) {
    for (int column = 0; column < m_columnCount; ++column)
        widen(column, table.longestCell(column));
}

} // namespace tagmill
