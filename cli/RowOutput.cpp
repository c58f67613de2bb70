#include "cli/RowOutput.h"

#include <mutex>
#include <vector>

namespace tagmill::cli {

namespace {

constexpr std::size_t FlushBytes = 1 << 20;
// Rows of fewer bytes are copied together; larger ones wait in the workers' buffers.
constexpr std::size_t SmallRows = 16 << 10;

} // namespace

// Buffers of rows, handed back once written for the workers to fill again. A fresh buffer for
// every batch of rows would have the system map fresh pages for every few kilobytes of output,
// which costs more than making the rows.
class RowOutput::SpareBuffers {
public:
    std::string take() {
        std::lock_guard lock(m_mutex);
        if (m_buffers.empty())
            return {};
        std::string buffer = std::move(m_buffers.back());
        m_buffers.pop_back();
        m_bytes -= buffer.capacity();
        return buffer;
    }
    // A buffer keeps its length, and the rows made in it next are written over its bytes.
    void giveBack(std::string&& buffer) {
        std::lock_guard lock(m_mutex);
        if (m_bytes + buffer.capacity() > KeptBytes)
            return;
        m_bytes += buffer.capacity();
        m_buffers.push_back(std::move(buffer));
    }

private:
    // A few batches' worth: as many as are written at once and a little more.
    static constexpr std::size_t KeptBytes = 32 << 20;

    std::mutex m_mutex;
    std::vector<std::string> m_buffers;
    std::size_t m_bytes = 0; // the capacity of the kept buffers
};

RowOutput::RowOutput(const CommandLine& line, Destination& destination)
    : m_destination(destination), m_format(rowFormat(line.format, line.withFilename)),
      m_separate(std::dynamic_pointer_cast<const SeparateRows>(m_format)),
      m_spare(std::make_shared<SpareBuffers>()) {
    std::string header;
    m_format->appendHeader(header);
    gatherCopy(header);
}

ExtractionRun::Formatter RowOutput::formatter() const {
    if (!m_separate)
        return {};
    // Read only, so every worker may use them at once.
    return [format = m_separate, spare = m_spare](qsizetype, const QString& name,
                                                  const ValueBatch& values) {
        const QByteArray entry = name.toUtf8();
        std::string rows = spare->take();
        format->writeRows(rows, 0, std::string_view(entry.constData(), std::size_t(entry.size())),
                          values);
        return rows;
    };
}

void RowOutput::startFile(const QString& entry) {
    const QByteArray bytes = entry.toUtf8();
    startFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void RowOutput::append(RunEvent& event) {
    if (!m_separate) {
        appendValues(event.values);
        return;
    }
    if (event.formatted.size() < SmallRows) {
        gatherCopy(event.formatted);
        m_spare->giveBack(std::move(event.formatted));
    } else {
        m_gatheredBytes += event.formatted.size();
        m_gathered.push_back({std::move(event.formatted), true});
    }
    if (m_gatheredBytes >= FlushBytes)
        writeGathered();
}

void RowOutput::appendValues(const ValueBatch& values) {
    std::string& copies = copiesBuffer();
    const std::size_t before = copies.size();
    m_format->appendRows(copies, m_entry, values);
    m_gatheredBytes += copies.size() - before;
    if (m_gatheredBytes >= FlushBytes)
        writeGathered();
}

std::string& RowOutput::copiesBuffer() {
    if (m_gathered.empty() || m_gathered.back().fromWorkers)
        m_gathered.push_back({{}, false});
    return m_gathered.back().bytes;
}

void RowOutput::gatherCopy(std::string_view rows) {
    copiesBuffer().append(rows);
    m_gatheredBytes += rows.size();
}

void RowOutput::writeGathered() {
    std::vector<std::string_view> pieces;
    for (const Gathered& gathered : m_gathered)
        pieces.push_back(gathered.bytes);
    m_destination.write(pieces);
    for (Gathered& gathered : m_gathered)
        if (gathered.fromWorkers)
            m_spare->giveBack(std::move(gathered.bytes));
    m_gathered.clear();
    m_gatheredBytes = 0;
}

void RowOutput::flush() {
    writeGathered();
    m_destination.flush();
}

void RowOutput::handOn() {
    if (m_destination.streams())
        flush();
}

void RowOutput::finish() {
    writeGathered();
    DeviceSink sink(m_destination.device(), {});
    m_format->finish(sink);
    if (!sink.finish())
        m_destination.fail(m_destination.device().errorString());
}

} // namespace tagmill::cli
