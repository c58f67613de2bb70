/*
 * Starts a jthread in the constructor that runs Inputs::feed, passing each entry batch, read-from
 * entry and left-out path on to the ExtractionRun; a ListFileError is kept for finish, which stops
 * and joins the thread.
 */
#include "cli/Feeder.h"

#include <exception>

namespace tagmill::cli {

Feeder::Feeder(Inputs& inputs, ExtractionRun& run)
    : m_thread([this, &inputs, &run](std::stop_token stop) { feed(inputs, run, stop); }) {}

void Feeder::feed(Inputs& inputs, ExtractionRun& run, std::stop_token stop) {
    try {
        inputs.feed({[&run](const QStringList& entries) { run.addEntries(entries); },
                     [&run](const QString& entry, const QString& readFrom) {
                         run.addEntry(entry, readFrom);
                     },
                     [&run](const QString& path, const QString& reason) {
                         run.addLeftOut(path, reason);
                     }},
                    stop);
    } catch (const ListFileError& failure) {
        m_failure = failure;
    }
    // Ends the run's list whether the inputs ran out or a list failed part way.
    run.endEntries();
}

std::optional<ListFileError> Feeder::finish() {
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
    return m_failure;
}

} // namespace tagmill::cli
