/*
 * Gives RowFormat a default header and ending that write nothing, and maps each output format to
 * the object that streams its rows, passing on whether rows carry the file name; the workbook
 * format gets a null result.
 */
#include "output/RowFormat.h"

#include "output/CommaDelimitedLines.h"
#include "output/CsvRows.h"
#include "output/JsonLines.h"
#include "output/TabDelimitedLine.h"
#include "output/TextReport.h"

namespace tagmill {

// A format with no header line adds no bytes before its first row.
void RowFormat::appendHeader(std::string&) const {}

void RowFormat::finish(DeviceSink&) {}

std::unique_ptr<RowFormat> rowFormat(OutputFormat format, bool withFilename) {
    switch (format) {
    case OutputFormat::Jsonl:
        return std::make_unique<JsonLines>();
    case OutputFormat::Csv:
        return std::make_unique<CsvRows>(withFilename);
    case OutputFormat::Report:
        return std::make_unique<TextReport>(withFilename);
    case OutputFormat::Comma:
        return std::make_unique<CommaDelimitedLines>(withFilename);
    case OutputFormat::Tab:
        return std::make_unique<TabDelimitedLine>(withFilename);
    // Xlsx falls through to the null return, since the workbook has no streaming side.
    case OutputFormat::Xlsx:
        break;
    }
    return nullptr;
}

} // namespace tagmill
