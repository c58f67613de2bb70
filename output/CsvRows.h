#pragma once

#include "output/RowFormat.h"

#include <string>
#include <string_view>

namespace tagmill {

/// One CSV field, quoted when it holds a comma, a quotation mark, CR or LF.
void appendCsvField(std::string& out, std::string_view text);

/// The CSV rows: a header line, then each row's fields joined by commas; lines end with CR LF.
class CsvRows : public SeparateRows {
public:
    explicit CsvRows(bool withFilename) : m_withFilename(withFilename) {}

    void appendHeader(std::string& out) const override;
    void writeRows(std::string& out, std::size_t at, std::string_view entry,
                   const ValueBatch& values) const override;

private:
    bool m_withFilename;
};

} // namespace tagmill
