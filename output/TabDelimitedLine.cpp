/*
 * Builds the single tab-delimited line, either batch by batch as a run streams or from a finished
 * results table, and closes it with CR LF in finish().
 */
#include "output/TabDelimitedLine.h"

namespace tagmill {

void TabDelimitedLine::writeRows(std::string& out, std::size_t at, std::string_view entry,
                                 const ValueBatch& values) const {
    // Cutting back to `at` drops whatever a reused buffer held past it, so only this batch's cells
    // follow.
    out.resize(at);
    for (std::size_t i = 0; i < values.count(); ++i)
        appendCell(out, m_withFilename ? entry : values.value(i));
}

bool writeTabDelimited(const ResultsSnapshot& table, QIODevice& device, std::stop_token stop) {
    TabDelimitedLine line(table.columnCount() == 2);
    DeviceSink sink(device, stop);
    table.forEachRow(0, [&](const ResultsSnapshot::Row& row) {
        TabDelimitedLine::appendCell(sink.out(), row.cells[0]);
        return sink.flushIfFull();
    });
    // Appends the closing CR LF before the sink itself is finished.
    line.finish(sink);
    return sink.finish();
}

} // namespace tagmill
