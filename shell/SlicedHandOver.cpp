#include "shell/SlicedHandOver.h"

#include <QElapsedTimer>

namespace tagmill {

namespace {

// Pieces are handed over for at most this long per turn of the event loop.
constexpr qint64 SliceMs = 8;

} // namespace

SlicedHandOver::SlicedHandOver(HandOverNext handOverNext, QObject* parent)
    : QObject(parent), m_handOverNext(std::move(handOverNext)) {
    connect(this, &SlicedHandOver::drainWanted, this, &SlicedHandOver::drain, Qt::QueuedConnection);
}

void SlicedHandOver::wake() {
    if (!m_wakePosted.exchange(true))
        emit drainWanted(QPrivateSignal());
}

void SlicedHandOver::drain() {
    // A message box shown for a piece runs an event loop of its own; the rest waits until it
    // closes.
    if (m_draining)
        return;
    m_draining = true;
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        Turn turn = m_handOverNext();
        if (turn == Turn::NothingYet) {
            // From here on what is made queues a new drain; look once more for what came just
            // now.
            m_wakePosted = false;
            turn = m_handOverNext();
        }
        if (turn == Turn::Ended)
            return;
        if (turn == Turn::NothingYet)
            break;
        if (slice.elapsed() >= SliceMs) {
            // Let the window repaint and take input before the next slice.
            m_wakePosted = true;
            emit drainWanted(QPrivateSignal());
            break;
        }
    }
    m_draining = false;
}

} // namespace tagmill
