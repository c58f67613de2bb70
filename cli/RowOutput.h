#pragma once

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "engine/ExtractionRun.h"
#include "output/RowFormat.h"

#include <QIODevice>

#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tagmill::cli {

/// Takes the rows of a run, file by file in order, and writes them in the chosen format (not a
/// workbook) as they come. The run's workers make the rows of a format whose rows stand apart
/// (formatter()), so that here they are only put in place and written; the rows of the others
/// are made here, in order.
class RowOutput {
public:
    RowOutput(const CommandLine& line, Destination& destination);

    /// What the run's workers make of each batch of values of a file, named by its entry: the
    /// rows of a format whose rows stand apart; none for the others, which take the values.
    ExtractionRun::Formatter formatter() const;
    /// The rows appended from now on come from the file with this entry.
    void startFile(const QString& entry);
    void startFile(std::string_view entryUtf8) { m_entry.assign(entryUtf8); }
    /// The values of the file, or the rows the formatter made of them; their buffer is taken
    /// back for the workers to fill again.
    void append(RunEvent& event);
    /// Rows of these values of the file, made here.
    void appendValues(const ValueBatch& values);
    /// Writes the rows so far, so that a message written next comes after them.
    void flush();
    /// Writes the rows so far when a reader may be waiting for them; a file gathers them.
    void handOn();
    /// Writes what is left; the destination then tells whether all of it was written.
    void finish();

private:
    class SpareBuffers;

    Destination& m_destination;
    std::shared_ptr<RowFormat> m_format;
    std::shared_ptr<const SeparateRows> m_separate; // m_format, when its rows stand apart
    std::string m_entry;                            // the current file's, for rows made here
    // Rows not yet written, in order: the workers' buffers as they came, with small rows
    // copied together and the rows made here, so that one write takes them all without copying
    // the large ones first.
    struct Gathered {
        std::string bytes;
        bool fromWorkers; // a worker's buffer, handed back once written
    };
    std::string& copiesBuffer(); // where rows copied together go
    void gatherCopy(std::string_view rows);
    void writeGathered();

    std::vector<Gathered> m_gathered;
    std::size_t m_gatheredBytes = 0;
    std::shared_ptr<SpareBuffers> m_spare; // shared with the formatter the workers call
};

} // namespace tagmill::cli
