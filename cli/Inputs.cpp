#include "cli/Inputs.h"

#include "lists/FolderScan.h"
#include "lists/ListFile.h"
#include "lists/ListStream.h"
#include "textio/FileBytes.h"
#include "textio/FileError.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <vector>

namespace tagmill::cli {

namespace {

// Nothing longer can be a path the system opens, or a tag a run can take; nor can more tags.
constexpr qsizetype LongestPath = PATH_MAX;
constexpr qsizetype LongestTag = 64 * 1024;
constexpr qsizetype MostTags = 1000000;

bool isStandardInput(const QString& name) {
    return name == QLatin1String("-");
}

// Throws ListFileError naming the list for whatever FileError reading it throws.
template <typename Read> auto readNamed(const QString& name, Read read) {
    try {
        return read();
    } catch (const FileError& error) {
        throw ListFileError(name, QString::fromStdString(error.what()));
    }
}

ListSeparator separatorOf(const CommandLine& line) {
    return line.nulSeparated ? ListSeparator::Nul : ListSeparator::Lines;
}

int openList(const QString& path) {
    return readNamed(path, [&] {
        if (isStandardInput(path))
            return standardInputForReading();
        const int fd = openStream(path);
        if (fd < 0)
            throw ListFileError(path, ListFileNotFound);
        return fd;
    });
}

// Waits until the list has bytes or ends; false when asked to stop first. A pipe may stay
// silent for as long as its writer likes, so the wait looks up now and then.
bool waitForBytes(int fd, const std::stop_token& stop) {
    pollfd list{fd, POLLIN, 0};
    while (!stop.stop_requested()) {
        const int ready = ::poll(&list, 1, 100);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true; // the read that follows reports any failure
    }
    return false;
}

// Reads the list to its end as it comes, handing on its entries as they end; false when asked
// to stop first.
bool readList(int fd, ListStream& list, const std::function<void(const QStringList&)>& hand,
              std::stop_token stop) {
    std::vector<char> buffer(1 << 16);
    while (waitForBytes(fd, stop)) {
        const std::size_t got = readPiece(fd, buffer.data(), buffer.size());
        if (got == 0) {
            hand(list.finish());
            return true;
        }
        if (const QStringList entries = list.take({buffer.data(), qsizetype(got)});
            !entries.isEmpty())
            hand(entries);
    }
    return false;
}

// An endless list, /dev/zero say, must end with a message rather than with all of memory. The
// tags before it, from other lists or the command line, count towards the most a run takes.
QStringList loadTags(const QString& path, ListSeparator separator, qsizetype tagsBefore) {
    const int fd = openList(path);
    QStringList tags;
    try {
        readNamed(path, [&] {
            ListStream list(separator, LongestTag);
            readList(
                fd, list,
                [&](const QStringList& entries) {
                    tags += entries;
                    if (tagsBefore + tags.size() > MostTags)
                        throw FileError(QStringLiteral("More than %1 tags").arg(MostTags));
                },
                {});
        });
    } catch (...) {
        if (fd != STDIN_FILENO)
            ::close(fd);
        throw;
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    return tags;
}

} // namespace

Inputs::Inputs(const CommandLine& line) : m_line(line) {
    try {
        for (const Source& source : line.sources) {
            if (source.kind == Source::Kind::Tag)
                m_tags.append(source.text);
            else if (source.kind == Source::Kind::TagList)
                m_tags += loadTags(source.text, separatorOf(line), m_tags.size());
            else if (source.kind == Source::Kind::FileList)
                m_lists.push_back(openList(source.text));
            else if (source.kind == Source::Kind::File && isStandardInput(source.text) &&
                     !line.listFiles) // only a search reads the file; --files just names it
                m_standardInput =
                    readNamed(source.text, [] { return std::make_unique<StandardInputCopy>(); });
        }
    } catch (...) {
        closeLists();
        throw;
    }
}

Inputs::~Inputs() {
    closeLists();
}

void Inputs::closeLists() {
    for (const int fd : m_lists)
        if (fd != STDIN_FILENO)
            ::close(fd);
    m_lists.clear();
}

void Inputs::feed(const EntryTarget& target, std::stop_token stop) {
    const QString pattern =
        m_line.extension ? patternForExtension(*m_line.extension) : EveryFilePattern;
    auto list = m_lists.begin();
    for (const Source& source : m_line.sources) {
        if (stop.stop_requested())
            return;
        switch (source.kind) {
        case Source::Kind::File:
            if (isStandardInput(source.text) && m_standardInput)
                target.entryReadFrom(source.text, m_standardInput->path());
            else
                target.entries({source.text});
            break;
        case Source::Kind::Folder:
            // Each scan starts afresh, so folders an earlier scan entered are entered again and
            // every --scan adds all that lies below its folder.
            scanFolder(source.text, pattern, target, stop);
            break;
        case Source::Kind::FileList:
            feedList(source, *list++, target, stop);
            break;
        case Source::Kind::Tag:
        case Source::Kind::TagList:
            break;
        }
    }
}

void Inputs::feedList(const Source& source, int fd, const EntryTarget& target,
                      std::stop_token stop) {
    readNamed(source.text, [&] {
        ListStream list(separatorOf(m_line), LongestPath);
        readList(fd, list, target.entries, stop);
    });
}

void Inputs::scanFolder(const QString& folder, const QString& pattern, const EntryTarget& target,
                        std::stop_token stop) {
    FolderScan scan(std::move(stop));
    scan.tellLeftOut(target.leftOut);
    scan.addFilesBelow(folder, pattern, target.entries);
}

} // namespace tagmill::cli
