#include "output/CsvRows.h"

#include "simd/Implementation.h"

#include <algorithm>
#include <cstring>

namespace tagmill {

namespace {

// True when the field holds a comma, a quotation mark, CR or LF; values are mostly plain, so a
// vector of bytes is tested at once.
bool needsCsvQuotes(std::string_view text) {
    return simd::kernels().needsCsvQuotes(text);
}

// Position of the next quotation mark at or after `from`; the text's length when there is none.
std::size_t findQuote(std::string_view text, std::size_t from) {
    return std::min(simd::kernels().findByte(text, from, '"'), text.size());
}

char* put(char* to, std::string_view bytes) {
    std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

std::size_t countQuotes(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = findQuote(text, 0); i < text.size(); i = findQuote(text, i + 1))
        ++count;
    return count;
}

// The most room a field of this text takes: quoted, each quotation mark doubled.
std::size_t csvFieldBound(std::string_view text) {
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
    out.resize(std::size_t(writeCsvField(out.data() + at, text) - out.data()));
}

void CsvRows::appendHeader(std::string& out) const {
    out += m_withFilename ? "Filename,Results\r\n" : "Results\r\n";
}

void CsvRows::writeRows(std::string& out, std::size_t at, std::string_view entry,
                        const ValueBatch& values) const {
    std::string prefix;
    if (m_withFilename) {
        appendCsvField(prefix, entry);
        prefix += ',';
    }
    writeCsvRows(out, at, prefix, values);
}

} // namespace tagmill
