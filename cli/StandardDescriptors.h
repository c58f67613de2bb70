#pragma once

namespace tagmill::cli {

/// Puts /dev/null on each of standard input, output and error that the program was started
/// with closed, so that no file opened later takes its number and is read or written in its
/// place, and remembers which were closed. Called first thing; false when /dev/null cannot be
/// opened, when nothing is safe to open.
bool holdStandardDescriptors();

/// True when the descriptor (0, 1 or 2) was closed when the program started.
bool wasClosedAtStart(int fd);

} // namespace tagmill::cli
