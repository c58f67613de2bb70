#include "output/TextReport.h"

#include "results/Utf16Length.h"

#include <array>
#include <cstring>
#include <span>
#include <thread>

namespace tagmill {

namespace {

// The rows laid out at once on each of the two threads.
constexpr std::size_t PartRows = 32768;
// The same for rows kept by the report itself: the bytes of their values.
constexpr std::size_t PartBytes = 256 << 10;

void appendLength(std::string& out, std::size_t length) {
    for (; length >= 0x80; length >>= 7)
        out += char(0x80 | (length & 0x7F));
    out += char(length);
}

std::size_t readLength(std::string_view bytes, std::size_t& at) {
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        length |= std::size_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            return length;
    }
}

// One line: each cell, its fill and a TAB, then CR LF. The line is laid down as spaces first,
// so the fills need no writing of their own.
[[gnu::always_inline]] inline void appendLine(std::string& out,
                                              std::span<const std::string_view> cells,
                                              std::span<const std::size_t> fills) {
    std::size_t length = 2;
    for (std::size_t c = 0; c < cells.size(); ++c)
        length += cells[c].size() + fills[c] + 1;
    const std::size_t start = out.size();
    out.append(length, ' ');
    char* at = out.data() + start;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        std::memcpy(at, cells[c].data(), cells[c].size());
        at += cells[c].size() + fills[c];
        *at++ = '\t';
    }
    at[0] = '\r';
    at[1] = '\n';
}

// Lays out the lines of a row's cells, each filled out to its column's width. Made for each part
// and inlined where it lays out its lines, so that what it holds stays in registers: the lines'
// bytes are written through char pointers, which may alias anything held in memory.
class LineLayout {
public:
    explicit LineLayout(const ColumnWidths& widths) {
        for (int c = 0; c < widths.columnCount(); ++c)
            m_widths[std::size_t(c)] = widths.width(c);
    }

    [[gnu::always_inline]] void append(std::string& out, std::span<const std::string_view> cells) {
        std::array<std::size_t, 2> fills{};
        for (std::size_t c = 0; c < cells.size(); ++c)
            fills[c] = m_fill[c].of(cells[c], m_widths[c]);
        appendLine(out, cells, std::span(fills.data(), cells.size()));
    }

private:
    std::array<qsizetype, 2> m_widths{};
    std::array<CellFill, 2> m_fill;
};

// Widens the columns to their headers and writes the header line.
void appendHeaderLine(std::string& out, ColumnWidths& widths) {
    const int columns = widths.columnCount();
    std::array<std::string, 2> headers;
    std::array<std::string_view, 2> cells;
    for (int c = 0; c < columns; ++c) {
        const QString header = resultsHeader(columns == 2, c);
        widths.widen(c, header.size());
        headers[std::size_t(c)] = header.toStdString();
        cells[std::size_t(c)] = headers[std::size_t(c)];
    }
    LineLayout(widths).append(out, std::span(cells.data(), std::size_t(columns)));
}

// Lays out the lines part by part, two parts at once on two threads, and writes them in order:
// the report is written only once every row is in, so both cores are free for it.
template <typename LayOut>
void writeInParts(DeviceSink& sink, std::size_t parts, const LayOut& layOut) {
    std::string second;
    for (std::size_t part = 0; part < parts && sink.ok(); part += 2) {
        std::thread helper([&] {
            if (part + 1 < parts)
                layOut(second, part + 1);
        });
        layOut(sink.out(), part);
        helper.join();
        sink.put(second);
    }
}

} // namespace

TextReport::TextReport(bool withFilename)
    : m_withFilename(withFilename), m_widths(withFilename ? 2 : 1) {}

void TextReport::appendRows(std::string&, std::string_view entry, const ValueBatch& values) {
    if (values.empty())
        return;
    const int valueColumn = m_withFilename ? 1 : 0;
    if (m_withFilename)
        m_widths.widen(0, utf16Length(entry));
    // Values are mostly ASCII, where each byte is one unit: the whole batch is counted at once.
    const bool ascii = utf16Length(values.text()) == qsizetype(values.textSize());
    Batch batch{std::string(entry), {}};
    batch.values.reserve(values.textSize() + values.count());
    for (std::size_t i = 0; i < values.count(); ++i) {
        const std::string_view value = values.value(i);
        m_widths.widen(valueColumn, ascii ? qsizetype(value.size()) : utf16Length(value));
        appendLength(batch.values, value.size());
        batch.values.append(value);
    }
    m_batches.push_back(std::move(batch));
}

void TextReport::finish(DeviceSink& sink) {
    appendHeaderLine(sink.out(), m_widths);
    // Each part a run of whole batches of at least PartBytes bytes.
    std::vector<std::size_t> partStarts;
    std::size_t bytes = PartBytes;
    for (std::size_t b = 0; b < m_batches.size(); ++b) {
        if (bytes >= PartBytes) {
            partStarts.push_back(b);
            bytes = 0;
        }
        bytes += m_batches[b].values.size();
    }
    partStarts.push_back(m_batches.size());
    writeInParts(sink, partStarts.size() - 1, [&](std::string& out, std::size_t part) {
        LineLayout layout(m_widths);
        for (std::size_t b = partStarts[part]; b < partStarts[part + 1]; ++b) {
            const Batch& batch = m_batches[b];
            const std::string_view values = batch.values;
            for (std::size_t at = 0; at < values.size();) {
                const std::size_t size = readLength(values, at);
                const std::string_view cells[] = {batch.entry, values.substr(at, size)};
                at += size;
                layout.append(out, m_withFilename ? std::span(cells) : std::span(cells + 1, 1));
            }
        }
    });
}

bool writeAlignedReport(const ResultsSnapshot& table, QIODevice& device,
                                std::stop_token stop) {
    const auto columns = std::size_t(table.columnCount());
    ColumnWidths widths(table);
    DeviceSink sink(device, stop);
    appendHeaderLine(sink.out(), widths);
    const auto parts = std::size_t(table.rowCount() + qsizetype(PartRows) - 1) / PartRows;
    writeInParts(sink, parts, [&](std::string& out, std::size_t part) {
        LineLayout layout(widths);
        qsizetype count = qsizetype(PartRows);
        table.forEachRow(qsizetype(part * PartRows), [&](const ResultsSnapshot::Row& row) {
            if (row.ticked)
                layout.append(out, std::span(row.cells, columns));
            return --count > 0;
        });
    });
    return sink.finish();
}

} // namespace tagmill
