#pragma once

#include "output/RowFormat.h"
#include "results/ResultsSnapshot.h"

#include <QIODevice>

#include <stop_token>
#include <string>
#include <string_view>

namespace tagmill {

/// The tab-delimited line: the first cell of every row, the file's entry with the file name
/// column, else the value, each followed by a TAB; then CR LF.
class TabDelimitedLine : public SeparateRows {
public:
    explicit TabDelimitedLine(bool withFilename) : m_withFilename(withFilename) {}

    static void appendCell(std::string& out, std::string_view firstCell) {
        out.append(firstCell);
        out += '\t';
    }
    void writeRows(std::string& out, std::size_t at, std::string_view entry,
                   const ValueBatch& values) const override;
    void finish(DeviceSink& sink) override { sink.out() += "\r\n"; }

private:
    bool m_withFilename;
};

/// Writes the first column of every row as one tab-delimited line. UTF-8, no byte-order mark.
/// False when a write failed or the writer was stopped.
bool writeTabDelimited(const ResultsSnapshot& table, QIODevice& device, std::stop_token stop = {});

} // namespace tagmill
