#pragma once

namespace tagmill::cli {

/// Runs tagmill-cli with the arguments main was given; its exit status.
int runProgram(int argc, char** argv);

} // namespace tagmill::cli
