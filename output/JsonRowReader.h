#pragma once

// The reading side of the JSON lines rows that JsonLines writes, so that rows written by one run
// can be read back and written again in another format.

#include <QString>

#include <string>
#include <string_view>

namespace tagmill {

/// Why a line is no row.
struct RowFault {
    QString reason;
};

/// Reads one line of well-formed UTF-8, without its line end, as a row:
/// {"file":"ENTRY","value":"VALUE"}, the keys in either order with blanks around the tokens, any
/// JSON escape in the strings, both keys needed and nothing else. Strict: whatever the writer of
/// rows cannot have written, a tool between it and here has changed, and a row taken wrongly
/// would go on unseen into the table. Throws RowFault with the first fault.
void parseJsonRow(std::string_view line, std::string& file, std::string& value);

} // namespace tagmill
