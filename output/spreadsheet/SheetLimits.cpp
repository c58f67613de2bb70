#include "output/spreadsheet/SheetLimits.h"

#include <algorithm>

namespace tagmill {

std::uint64_t sheetXmlBound(const ResultsSnapshot& table) {
    constexpr std::uint64_t Markup = 100;   // per cell, and per row
    constexpr std::uint64_t Header = 65536; // the sheet's own markup and the header row
    std::uint64_t bound = Header;
    const qsizetype rows = std::min(table.rowCount(), SheetRows - 1);
    for (qsizetype row = 0; row < rows; ++row) {
        if (!table.isTicked(row))
            continue;
        bound += Markup;
        for (int column = 0; column < table.columnCount(); ++column)
            bound += 7 * table.cell(row, column).size() + Markup;
    }
    return bound;
}

} // namespace tagmill
