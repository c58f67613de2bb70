#pragma once

#include "output/DeviceSink.h"
#include "output/OutputFormat.h"
#include "results/ValueBatch.h"

#include <memory>
#include <string>
#include <string_view>

namespace tagmill {

/// The rows of a run in one format as they come: a batch of one file's values at a time, file
/// by file in order, on one thread. UTF-8 throughout.
class RowFormat {
public:
    virtual ~RowFormat() = default;

    /// The bytes before the first row.
    virtual void appendHeader(std::string& out) const;
    /// The rows of these values of the file with this entry, after the rows so far; a format
    /// that needs every row before its first line keeps them instead.
    virtual void appendRows(std::string& out, std::string_view entry, const ValueBatch& values) = 0;
    /// Writes what follows the last row: for a format that kept its rows, all of them.
    virtual void finish(DeviceSink& sink);
};

/// A format whose every row reads the same wherever it stands, so a batch's rows may be made
/// apart from the rest: on the run's workers, several at once, and put in place later in order.
class SeparateRows : public RowFormat {
public:
    /// The rows of the values, written from `at` on over whatever `out` holds there; `out` then
    /// ends with the last row. A buffer used again keeps its length, so most of it is not filled
    /// twice. Const, so any thread may make rows at once.
    virtual void writeRows(std::string& out, std::size_t at, std::string_view entry,
                           const ValueBatch& values) const = 0;
    void appendRows(std::string& out, std::string_view entry, const ValueBatch& values) final {
        writeRows(out, out.size(), entry, values);
    }
};

/// The streaming side of a format; nullptr for the workbook, which is written by name.
std::unique_ptr<RowFormat> rowFormat(OutputFormat format, bool withFilename);

} // namespace tagmill
