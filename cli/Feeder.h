#pragma once

#include "cli/Inputs.h"
#include "engine/ExtractionRun.h"

#include <optional>
#include <thread>

namespace tagmill::cli {

/// Hands the inputs' file entries to a run from a thread of its own, so that the files are
/// searched while a long list still comes in, from "find" through a pipe say. The run's list
/// ends when the entries do, or when one list cannot be read.
class Feeder {
public:
    Feeder(Inputs& inputs, ExtractionRun& run);
    /// Stops feeding, and waits for the thread.
    ~Feeder() = default;
    Feeder(const Feeder&) = delete;
    Feeder& operator=(const Feeder&) = delete;

    /// Stops feeding, waits for the thread, and gives the list that could not be read, if any.
    std::optional<ListFileError> finish();

private:
    void feed(Inputs& inputs, ExtractionRun& run, std::stop_token stop);

    std::optional<ListFileError> m_failure; // written by the thread, read once it has ended
    std::jthread m_thread;
};

} // namespace tagmill::cli
