#pragma once

#include "cli/CommandLine.h"
#include "cli/StandardInput.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <vector>

namespace tagmill::cli {

/// A list file named on the command line that is missing or cannot be read, or standard input
/// ("-") when it cannot be read.
class ListFileError : public std::runtime_error {
public:
    ListFileError(const QString& path, const QString& description)
        : std::runtime_error(description.toStdString()), path(path), description(description) {}

    QString path; ///< as given on the command line
    QString description;
};

/// Where the file entries go as the sources give them.
struct EntryTarget {
    std::function<void(const QStringList& entries)> entries;
    /// One entry whose bytes are read from another path: the copy of standard input for "-".
    std::function<void(const QString& entry, const QString& readFrom)> entryReadFrom;
    /// What a scan leaves out, and why, in its place among the entries.
    std::function<void(const QString& path, const QString& reason)> leftOut;
};

/// The sources of a command: the tags they name, and the file entries they stand for, each
/// source added in turn as the window's lists add it: a folder adds the files a folder scan
/// finds, a list file its lines or its NUL-separated entries. A list file may be anything that
/// can be read, a pipe included; a list or FILE "-" is standard input.
class Inputs {
public:
    /// Reads the tags, opens every file list, and copies standard input for a FILE "-" that is
    /// to be searched, so that a source that is not there is refused before anything is
    /// searched. Throws ListFileError for the first that cannot be loaded.
    explicit Inputs(const CommandLine& line);
    ~Inputs();
    Inputs(const Inputs&) = delete;
    Inputs& operator=(const Inputs&) = delete;

    const QStringList& tags() const { return m_tags; }

    /// Hands the file entries to the target, in order, each piece as soon as it is certain: a
    /// folder's files as the scan finds them, a list's entries as its bytes come. Ends early
    /// when asked to stop. Throws ListFileError for a list that cannot be read.
    void feed(const EntryTarget& target, std::stop_token stop = {});

private:
    void closeLists();
    void feedList(const Source& source, int fd, const EntryTarget& target, std::stop_token stop);
    static void scanFolder(const QString& folder, const QString& pattern,
                           const EntryTarget& target, std::stop_token stop);

    const CommandLine& m_line;
    QStringList m_tags;
    std::vector<int> m_lists; // the descriptor of each file list, in the order of the sources
    std::unique_ptr<StandardInputCopy> m_standardInput;
};

} // namespace tagmill::cli
