#include "output/ClipboardText.h"

#include "output/ColumnWidths.h"
#include "textio/TextEncoding.h"

namespace tagmill {

namespace {

void appendLine(std::string& out, const ResultsSnapshot::Row& row, const ColumnWidths& widths,
                CellFill& fill) {
    const int last = widths.columnCount() - 1;
    for (int column = 0; column < last; ++column) {
        const std::string_view text = row.cells[column];
        out.append(text);
        out.append(fill.of(text, widths.width(column)), ' ');
        out += '\t';
    }
    // The last cell loses its trailing spaces; the TAB before it stays.
    std::string_view text = row.cells[last];
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    out.append(text);
    out += "\r\n";
}

} // namespace

std::optional<QString> clipboardText(const ResultsSnapshot& table, std::stop_token stop) {
    if (table.rowCount() == 0)
        return std::nullopt;
    // Headers do not count.
    const ColumnWidths widths(table);
    CellFill fill;
    std::string out;
    table.forEachRow(0, [&](const ResultsSnapshot::Row& row) {
        if (row.ticked)
            appendLine(out, row, widths, fill);
        return !stop.stop_requested();
    });
    // Not QString::fromUtf8, which would drop a U+FEFF that starts the first cell.
    return decodeUtf8(QByteArrayView(out.data(), qsizetype(out.size())));
}

} // namespace tagmill
