/*
 * Writes the results as comma-delimited lines through a DeviceSink, in the table's row order. With
 * one column, a row's line end is held back until the next row or finish supplies it, so m_anyRow
 * carries state between calls. That is why rows must go through one formatter in order.
 */
#include "output/CommaDelimitedLines.h"

namespace tagmill {

void CommaDelimitedLines::appendHeader(std::string& out) const {
    if (!m_withFilename)
        return;
    // Every header is followed by a comma, the second too, so the header line ends with a trailing
    // comma before CR LF.
    for (int column = 0; column < 2; ++column) {
        appendUtf8(out, resultsHeader(true, column));
        out += ',';
    }
    out += "\r\n";
}

void CommaDelimitedLines::appendRow(std::string& out, std::span<const std::string_view> cells) {
    if (m_withFilename) {
        out.append(cells[0]);
        out += ',';
        out.append(cells[1]);
        out += "\r\n";
    } else {
        // The line before gets its comma and its end now that a row follows it.
        if (m_anyRow)
            out += ",\r\n";
        out.append(cells[0]);
    }
    m_anyRow = true;
}

void CommaDelimitedLines::appendRows(std::string& out, std::string_view entry,
                                     const ValueBatch& values) {
    for (std::size_t i = 0; i < values.count(); ++i) {
        const std::string_view cells[] = {entry, values.value(i)};
        // Without the file name column, only the value cell is passed: a one-element span starting
        // past the entry.
        appendRow(out, m_withFilename ? std::span(cells) : std::span(cells + 1, 1));
    }
}

void CommaDelimitedLines::finish(DeviceSink& sink) {
    // The last row's line gets CR LF without a comma; with no rows nothing is added.
    if (!m_withFilename && m_anyRow)
        sink.out() += "\r\n";
}

bool writeCommaDelimited(const ResultsSnapshot& table, QIODevice& device,
                                    std::stop_token stop) {
    CommaDelimitedLines lines(table.columnCount() == 2);
    DeviceSink sink(device, stop);
    lines.appendHeader(sink.out());
    table.forEachRow(0, [&](const ResultsSnapshot::Row& row) {
        lines.appendRow(sink.out(), std::span(row.cells, std::size_t(table.columnCount())));
        return sink.flushIfFull();
    });
    lines.finish(sink);
    return sink.finish();
}

} // namespace tagmill
