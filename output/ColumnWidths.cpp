#include "output/ColumnWidths.h"

#include "results/Utf16Length.h"

namespace tagmill {

ColumnWidths::ColumnWidths(const ResultsSnapshot& table) : m_columnCount(table.columnCount()) {
    for (int column = 0; column < m_columnCount; ++column)
        widen(column, table.longestCell(column));
}

std::size_t CellFill::of(std::string_view text, qsizetype width) {
    if (text.data() != m_last.data() || text.size() != m_last.size()) {
        m_last = text;
        m_length = utf16Length(text);
    }
    return std::size_t(std::max<qsizetype>(0, width - m_length));
}

} // namespace tagmill
