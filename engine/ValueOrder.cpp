/*
 * Sends each value either straight into the outgoing batch (stream 0, while nothing of stream 0
 * waits) or into held storage, which finish drains stream by stream. The batch goes to the sink
 * once it reaches BatchBytes, before each failure and on destruction, so the sink gets values and
 * failures in the order they were found.
 */
#include "engine/ValueOrder.h"

#include "textio/FileText.h"

namespace tagmill {

namespace {

constexpr std::size_t BatchBytes = 256 * 1024;

} // namespace

ValueOrder::ValueOrder(FileSink& sink, HeldValues& held, ValueBatch& batch)
    : m_sink(sink), m_batch(batch), m_held(held) {
    m_held.clear();
    m_batch.clear();
}

ValueOrder::~ValueOrder() {
    flush();
}

void ValueOrder::undecided(std::size_t stream, std::string_view bytes) {
    m_anyUndecided = true;
    m_held.add(stream, HeldValues::Kind::Undecided, bytes);
}

void ValueOrder::failure(std::size_t stream, const QString& description) {
    // A stream-0 failure goes out at once only while nothing of stream 0 waits; flushing first
    // keeps it after the values already batched.
    if (stream == 0 && m_held.empty(0)) {
        flush();
        m_sink.failure(description);
    } else {
        m_held.add(stream, HeldValues::Kind::Failure, description.toUtf8().toStdString());
    }
}

void ValueOrder::finish(FileText& text) {
    // Undecided bytes pass unchanged when there were none or the whole file is UTF-8; otherwise
    // each one is decoded again through the file's text.
    const bool asTheyStand = !m_anyUndecided || text.isUtf8Throughout();
    for (std::size_t stream = 0; stream < m_held.streamCount(); ++stream)
        m_held.drain(
            stream,
            [&](HeldValues::Kind kind, std::string_view bytes) {
                switch (kind) {
                case HeldValues::Kind::Value:
                    append(bytes);
                    break;
                case HeldValues::Kind::Undecided:
                    // Decided now: the whole file has been read.
                    append(asTheyStand ? bytes : *text.utf8(bytes));
                    break;
                case HeldValues::Kind::Failure:
                    flush();
                    m_sink.failure(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
                    break;
                }
            },
            [&](ValueBatch& values) {
                flush();
                m_sink.values(std::move(values));
            },
            asTheyStand);
    flush();
}

void ValueOrder::append(std::string_view utf8) {
    m_batch.append(utf8);
    if (m_batch.byteSize() >= BatchBytes)
        flush();
}

void ValueOrder::flush() {
    if (m_batch.empty())
        return;
    m_sink.values(std::move(m_batch));
    // Cleared after the move, so the next value starts an empty batch.
    m_batch.clear();
}

} // namespace tagmill
