#include "shell/RunPump.h"

#include "results/ValueBatch.h"

namespace tagmill {

using Turn = SlicedHandOver::Turn;

RunPump::RunPump(RunInput input, RowsHandler rows, FailureHandler failed, BrokenHandler broken,
                 FinishedHandler finished, QObject* parent)
    : QObject(parent), m_rows(std::move(rows)), m_failed(std::move(failed)),
      m_broken(std::move(broken)), m_finished(std::move(finished)),
      m_handOver([this] { return handOverNext(); }),
      m_run(std::move(input), [this](ExtractionRun::Readiness readiness) {
          if (readiness.shouldWake())
              m_handOver.wake();
      }) {
    m_handOver.wake();
}

RunPump::~RunPump() {
    cancel();
}

void RunPump::cancel() {
    m_cancelled = true;
    m_run.cancel();
}

// Once the run has ended, or a handler has cancelled it, nothing of the pump is touched: the
// handler may have dropped it.
Turn RunPump::handOverNext() {
    if (m_cancelled)
        return Turn::Ended;
    RunEvent event;
    const auto state = m_run.poll(event);
    if (state == ExtractionRun::Poll::Pending)
        return Turn::NothingYet;
    if (state == ExtractionRun::Poll::Finished) {
        m_finished();
        return Turn::Ended;
    }
    // A failure here would leave the event loop and end the program; it ends the run instead.
    try {
        deliver(event);
    } catch (const std::exception& failure) {
        cancel();
        m_broken(QString::fromUtf8(failure.what()));
        return Turn::Ended;
    }
    return m_cancelled ? Turn::Ended : Turn::HandedOver;
}

void RunPump::deliver(RunEvent& event) {
    if (event.isFailure())
        m_failed(event.entry, event.failure);
    else
        m_rows(event.entry, event.values);
}

} // namespace tagmill
