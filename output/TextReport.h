#pragma once

#include "output/ColumnWidths.h"
#include "output/RowFormat.h"
#include "results/ResultsSnapshot.h"

#include <QIODevice>

#include <stop_token>
#include <string>
#include <vector>

namespace tagmill {

/// The aligned text report: a header line, then one line per ticked row. Every cell is filled
/// out with spaces to its column's width (the longest header or cell of the column, ticked or
/// not, in UTF-16 units) and followed by a TAB; lines end with CR LF. UTF-8, no byte-order mark.
///
/// As a run's rows come, every one ticked, they are kept and the widths widened; the report is
/// written once the last row is in.
class TextReport : public RowFormat {
public:
    explicit TextReport(bool withFilename);

    void appendRows(std::string& out, std::string_view entry, const ValueBatch& values) override;
    void finish(DeviceSink& sink) override;

private:
    // A run's rows, kept until the widths are known: each batch's entry once, and each value
    // after its length in bytes, seven bits a byte, so most rows cost a byte more than their
    // value.
    struct Batch {
        std::string entry;
        std::string values;
    };
    bool m_withFilename;
    ColumnWidths m_widths;
    std::vector<Batch> m_batches;
};

/// Writes the table as the aligned text report. False when a write failed or the writer was
/// stopped.
bool writeAlignedReport(const ResultsSnapshot& table, QIODevice& device,
                                std::stop_token stop = {});

} // namespace tagmill
