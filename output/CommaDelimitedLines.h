#pragma once

#include "output/RowFormat.h"
#include "results/ResultsSnapshot.h"

#include <QIODevice>

#include <span>
#include <stop_token>
#include <string>
#include <string_view>

namespace tagmill {

/// The comma-delimited lines. With two columns: a header line of each header and a comma, then
/// each row's cells joined by a comma. With one column: no header, and the rows' cells joined by
/// ",\r\n", so every row but the last ends with a comma. Nothing is quoted or escaped; lines end
/// with CR LF. As a row's line with one column ends only once the next row comes, the rows are
/// made in order, never apart.
class CommaDelimitedLines : public RowFormat {
public:
    explicit CommaDelimitedLines(bool withFilename) : m_withFilename(withFilename) {}

    void appendHeader(std::string& out) const override;
    /// One row: the file's entry and the value with the file name column, else the value.
    void appendRow(std::string& out, std::span<const std::string_view> cells);
    void appendRows(std::string& out, std::string_view entry, const ValueBatch& values) override;
    void finish(DeviceSink& sink) override;

private:
    bool m_withFilename;
    bool m_anyRow = false;
};

/// Writes every row, ticked or not, as comma-delimited lines. UTF-8, no byte-order mark. False
/// when a write failed or the writer was stopped.
bool writeCommaDelimited(const ResultsSnapshot& table, QIODevice& device,
                                    std::stop_token stop = {});

} // namespace tagmill
