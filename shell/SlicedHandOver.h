#pragma once

#include <QObject>

#include <atomic>
#include <functional>

namespace tagmill {

/// Hands what worker threads made over to the window's thread in short slices: a wake from any
/// thread queues one drain on the window's thread, which hands pieces over for a few
/// milliseconds and leaves the rest for the next turn of the event loop, so the window repaints
/// and answers while the workers go on.
class SlicedHandOver : public QObject {
    Q_OBJECT
public:
    /// What handing over one piece came to.
    enum class Turn {
        HandedOver, ///< one piece was handed over; more may follow
        NothingYet, ///< nothing is ready now; a wake brings the next drain
        Ended,      ///< nothing is ever handed over again
    };
    /// Hands over the next piece, on the window's thread. After Ended the drain returns at once
    /// and touches nothing: what was handed over last may have ended the owner.
    using HandOverNext = std::function<Turn()>;

    explicit SlicedHandOver(HandOverNext handOverNext, QObject* parent = nullptr);

    /// Asks for a drain once something is ready. Safe from any thread; wakes that come while a
    /// drain is queued add none.
    void wake();

signals:
    /// Asks for a drain on the window's thread, from the workers too. A queued signal, not
    /// invokeMethod: the call object invokeMethod makes on the worker reaches the window's thread
    /// through Qt's event queue, whose lock ThreadSanitizer cannot see, while a connection is
    /// made once, on the window's thread.
    void drainWanted(QPrivateSignal);

private:
    void drain();

    HandOverNext m_handOverNext;
    std::atomic<bool> m_wakePosted{false}; // a drain is queued
    bool m_draining = false;               // stays set once the hand-over has ended
};

} // namespace tagmill
