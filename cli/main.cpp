// tagmill-cli: the extraction engine without the window, writing rows to standard output or to a
// file. Everything it does is in cli/Program.cpp.

#include "cli/Program.h"

int main(int argc, char** argv) {
    return tagmill::cli::runProgram(argc, argv);
}
