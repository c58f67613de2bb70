/*
 * Turns values into rows of jsonl, csv, comma or tab text appended to a byte string. For csv and
 * jsonl, a batch's rows go straight into a buffer sized beforehand to the most they can take,
 * which is then cut to what was written. Comma and tab rows go through the delimited-line writers,
 * and joinRows puts their batches in place. A file's name becomes a prefix once per file, and each
 * of its rows reuses it.
 */
#include "cli/RowFormat.h"

#include "cli/JsonRows.h"
#include "simd/Implementation.h"

#include <algorithm>
#include <cstring>

namespace tagmill::cli {

namespace {

// True when the field holds a comma, a quotation mark, CR or LF; values are mostly plain, so a
// vector of bytes is tested at once.
bool needsCsvQuotes(std::string_view text) {
    return simd::kernels().needsCsvQuotes(text);
}

// Position of the next quotation mark at or after `from`; the text's length when there is none.
std::size_t findQuote(std::string_view text, std::size_t from) {
    // Clamped to the length, so that any position the kernel gives past the end stops the loops
    // that call this.
    return std::min(simd::kernels().findByte(text, from, '"'), text.size());
}

char* put(char* to, std::string_view bytes) {
    std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

std::size_t countQuotes(std::string_view text) {
    std::size_t count = 0;
    // Each search starts just past the mark last found, so each mark counts once: in x"" the marks
    // at 1 and 2 give 2.
    for (std::size_t i = findQuote(text, 0); i < text.size(); i = findQuote(text, i + 1))
        ++count;
    return count;
}

// The most room a field of this text takes: quoted, each quotation mark doubled.
std::size_t csvFieldBound(std::string_view text) {
    // Two bytes for the enclosing marks and one more per mark: a"b needs 3 + 2 + 1 = 6, the size
    // of "a""b".
    return text.size() + 2 + countQuotes(text);
}

// Writes the field at `to`, which has room for csvFieldBound bytes; returns its end.
char* writeCsvField(char* to, std::string_view text) {
    if (!needsCsvQuotes(text))
        return put(to, text);
    *to++ = '"';
    // Each run of bytes up to a quotation mark goes in whole, and the mark once more after it.
    std::size_t plain = 0;
    for (std::size_t i = findQuote(text, 0); i < text.size(); i = findQuote(text, i + 1)) {
        // The piece ends with the mark, and setting plain to the mark makes the next piece start
        // with it again, so each mark is written twice: for a"b the pieces are a" and "b.
        to = put(to, text.substr(plain, i + 1 - plain));
        plain = i;
    }
    to = put(to, text.substr(plain));
    *to++ = '"';
    return to;
}

void writeCsvRows(std::string& out, std::size_t at, std::string_view prefix,
                  const ValueBatch& values) {
    constexpr std::string_view end = "\r\n";
    // Room for every row quoted, with its prefix and CRLF, plus one byte per quotation mark in the
    // batch's text; the bytes past at are written over, not cleared, and the last resize cuts off
    // what went unused.
    out.resize(at + values.textSize() + countQuotes(values.text()) +
               values.count() * (prefix.size() + 2 + end.size()));
    char* to = out.data() + at;
    for (std::size_t i = 0; i < values.count(); ++i) {
        to = put(to, prefix);
        to = writeCsvField(to, values.value(i));
        to = put(to, end);
    }
    out.resize(std::size_t(to - out.data()));
}

} // namespace

void appendCsvField(std::string& out, std::string_view text) {
    const std::size_t at = out.size();
    out.resize(at + csvFieldBound(text));
    // Grows by the bound, then cuts back to where the field ended.
    out.resize(std::size_t(writeCsvField(out.data() + at, text) - out.data()));
}

RowFormat::RowFormat(OutputFormat format, bool withFilename)
    : m_format(format), m_withFilename(withFilename), m_commaLines(withFilename ? 2 : 1) {}

void RowFormat::appendHeader(std::string& out) const {
    if (m_format == OutputFormat::Csv)
        out += m_withFilename ? "Filename,Results\r\n" : "Results\r\n";
    if (m_format == OutputFormat::Comma) {
        QStringList headers;
        // One header per column, two when the file name leads, the same counts the comma writer
        // was built with.
        for (int column = 0; column < (m_withFilename ? 2 : 1); ++column)
            headers.append(resultsHeader(m_withFilename, column));
        m_commaLines.appendHeader(out, headers);
    }
}

std::string RowFormat::filePrefix(std::string_view entry) const {
    std::string prefix;
    if (m_format == OutputFormat::Jsonl) {
        // Everything before the escaped value, so each row only appends the value and closes the
        // object.
        prefix = "{\"file\":\"";
        appendJsonEscaped(prefix, entry);
        prefix += "\",\"value\":\"";
    } else if (m_format == OutputFormat::Csv && m_withFilename) {
        appendCsvField(prefix, entry);
        prefix += ',';
    }
    // Empty for comma and tab, which take the entry itself from m_entry or from the call.
    return prefix;
}

void RowFormat::setFile(std::string_view entry) {
    m_filePrefix = filePrefix(entry);
    m_entry.assign(entry);
}

void RowFormat::appendRow(std::string& out, std::string_view value) {
    if (m_format == OutputFormat::Comma) {
        const std::string_view cells[] = {m_entry, value};
        // Uses the comma writer's appendRow, not appendFollowingRow, because rows given one at a
        // time may include the first; without a file name only the value cell is passed.
        m_commaLines.appendRow(out, m_withFilename ? std::span(cells) : std::span(cells + 1, 1));
    } else {
        appendRowAfterAnother(out, m_filePrefix, m_entry, value);
    }
}

void RowFormat::appendRows(std::string& out, std::string_view entry,
                           const ValueBatch& values) const {
    writeRowsFrom(out, out.size(), entry, values);
}

void RowFormat::writeRows(std::string& out, std::string_view entry,
                          const ValueBatch& values) const {
    writeRowsFrom(out, 0, entry, values);
}

void RowFormat::writeRowsFrom(std::string& out, std::size_t at, std::string_view entry,
                              const ValueBatch& values) const {
    const std::string prefix = filePrefix(entry);
    // jsonl and csv write over out from at onward; the others cut out back to at and append.
    if (m_format == OutputFormat::Jsonl) {
        writeJsonRows(out, at, prefix, values);
    } else if (m_format == OutputFormat::Csv) {
        writeCsvRows(out, at, prefix, values);
    } else {
        out.resize(at);
        for (std::size_t i = 0; i < values.count(); ++i)
            appendRowAfterAnother(out, prefix, entry, values.value(i));
    }
}

std::string_view RowFormat::joinRows(std::string_view rows) {
    // Rows of the other formats read the same in any place, so they need no joining.
    return m_format == OutputFormat::Comma ? m_commaLines.joinRows(rows) : rows;
}

// Only a comma row of one column reads differently as the first row.
void RowFormat::appendRowAfterAnother(std::string& out, std::string_view prefix,
                                      std::string_view entry, std::string_view value) const {
    switch (m_format) {
    case OutputFormat::Jsonl:
        out += prefix;
        appendJsonEscaped(out, value);
        out += "\"}\n";
        break;
    case OutputFormat::Csv:
        out += prefix;
        appendCsvField(out, value);
        out += "\r\n";
        break;
    case OutputFormat::Comma: {
        const std::string_view cells[] = {entry, value};
        m_commaLines.appendFollowingRow(out, m_withFilename ? std::span(cells)
                                                            : std::span(cells + 1, 1));
        break;
    }
    case OutputFormat::Tab:
        m_tabLine.appendRow(out, m_withFilename ? entry : value);
        break;
    case OutputFormat::Report:
    // Formats that need the whole table add no rows here.
    case OutputFormat::Xlsx:
        break;
    }
}

void RowFormat::finish(std::string& out) const {
    if (m_format == OutputFormat::Comma)
        m_commaLines.finish(out);
    if (m_format == OutputFormat::Tab)
        m_tabLine.finish(out);
}

} // namespace tagmill::cli
