#pragma once

#include "results/ResultsSnapshot.h"
#include "results/Utf16Length.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <string_view>

namespace tagmill {

/// The widths the aligned report and the clipboard text fill their cells out to: per column the
/// longest text it holds, in UTF-16 units, gathered as the rows come.
class ColumnWidths {
public:
    explicit ColumnWidths(int columnCount) : m_columnCount(columnCount) {}
    /// The longest cell of each column over every row of the table, ticked or not, as its store
    /// gathered them while the rows came.
    explicit ColumnWidths(const ResultsSnapshot& table);

    int columnCount() const { return m_columnCount; }
    qsizetype width(int column) const { return m_widths[std::size_t(column)]; }
    /// Makes the column at least as wide as a text of this many UTF-16 units.
    void widen(int column, qsizetype length) {
        m_widths[std::size_t(column)] = std::max(m_widths[std::size_t(column)], length);
    }

private:
    int m_columnCount;
    std::array<qsizetype, 2> m_widths{};
};

/// The spaces that fill a cell out to its column's width; none for a cell as wide or wider. Rows
/// of one file share their path's bytes, so the path's length is counted once per file, not once
/// per row.
class CellFill {
public:
    // Always inline: asked for every cell of every line.
    [[gnu::always_inline]] std::size_t of(std::string_view text, qsizetype width) {
        if (text.data() != m_last.data() || text.size() != m_last.size()) {
            m_last = text;
            m_length = utf16Length(text);
        }
        return std::size_t(std::max<qsizetype>(0, width - m_length));
    }

private:
    std::string_view m_last;
    qsizetype m_length = 0;
};

} // namespace tagmill
