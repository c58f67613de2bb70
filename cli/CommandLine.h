#pragma once

#include "engine/ExtractionOption.h"
#include "output/OutputFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tagmill::cli {

/// One input named on the command line, before it is turned into file entries or tags.
struct Source {
    enum class Kind { File, Folder, FileList, Tag, TagList };
    Kind kind;
    QString text;
};

struct CommandLine {
    QList<Source> sources;            ///< in command-line order
    std::optional<QString> extension; ///< what folders are scanned for; every file when unset
    ExtractionOption option = ExtractionOption::TagAndValue;
    bool listFiles = false;
    bool withFilename = false;
    bool nulSeparated = false; ///< lists are split, and --files ends entries, at NUL bytes
    OutputFormat format = OutputFormat::Jsonl;
    std::optional<QString> output; ///< the file to write; standard output when unset
    /// --progress or --no-progress, whichever came last; unset, the line shows on a terminal.
    std::optional<bool> progress;
    /// JSON lines rows to write instead of searching; "-" for standard input.
    std::optional<QString> rowsFrom;
};

inline const char* const Usage =
    "usage: tagmill-cli [--option N] (--tag TAG | --tags-from LIST)... [--with-filename] "
    "[--format jsonl|csv|report|comma|tab|xlsx] [--output FILE] [--files] [-0] [--ext EXT] "
    "[--progress | --no-progress] "
    "(--scan DIR | --files-from LIST | FILE)...\n"
    "       tagmill-cli --rows-from ROWS [--with-filename] [--format FORMAT] [--output FILE]";

/// What a command line asks for before any run.
enum class Request { Run, Help, Version };

/// Help or Version when "--help" or "--version", whichever comes first, stands before any "--":
/// asking how to call the program wins over whatever else the line holds, a slip included.
Request requestOf(const QStringList& arguments);

/// An argument, or a set of them, that makes no command: the argument and the reason.
struct UsageError {
    QString message;
};

/// Parses the arguments after the program name (see Options.cpp for each option). Throws
/// UsageError for an unknown option, a value missing or not valid, a value given to an option
/// that takes none, --rows-from beside what it cannot take, or standard input read twice.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace tagmill::cli
