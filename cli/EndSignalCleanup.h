#pragma once

namespace tagmill::cli {

/// Makes INT, TERM and HUP remove the temporary names the run holds (see TemporaryName) before
/// they end the program as they would have: a run stopped by Ctrl+C, a kill or a closed
/// terminal leaves nothing behind, even where files cannot be made without a name. A signal
/// that the program was started to ignore stays ignored. False, errno set, when a handler
/// could not be set.
bool removeTemporariesOnEndSignals();

} // namespace tagmill::cli
