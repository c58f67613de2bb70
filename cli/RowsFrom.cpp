#include "cli/RowsFrom.h"

#include "cli/RowOutput.h"
#include "cli/StandardDescriptors.h"
#include "output/JsonRowReader.h"
#include "lists/ListFile.h"
#include "textio/SystemError.h"
#include "textio/Utf8Check.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace tagmill::cli {

namespace {

constexpr std::size_t BatchBytes = 1 << 20;
constexpr std::size_t ReadBytes = 1 << 20;
// No row of a run comes near this; a longer line is no row, and holding it would take memory
// without end (/dev/zero read as rows).
constexpr std::size_t LongestLine = std::size_t(1) << 30;

// Rows read a piece at a time, each piece whole lines; the line numbers run on across pieces.
class RowsParser {
public:
    explicit RowsParser(QString name) : m_name(std::move(name)) {}

    // The lines of the piece, the last one without its line feed only at the end of the input.
    void parse(std::string_view lines) {
        // Checked whole at once, as it mostly is valid; only a fault is looked for line by line.
        const bool wholeValid = isValidUtf8(lines);
        for (std::size_t begin = 0; begin < lines.size();) {
            ++m_lineNumber;
            const std::size_t end = std::min(lines.find('\n', begin), lines.size());
            std::string_view line = lines.substr(begin, end - begin);
            begin = end + 1;
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            if (line.empty())
                continue;
            try {
                if (!wholeValid && !isValidUtf8(line))
                    throw RowFault{QStringLiteral("not UTF-8")};
                parseJsonRow(line, m_file, m_value);
            } catch (const RowFault& fault) {
                throw RowsError(m_name, m_lineNumber, fault.reason);
            }
            if (m_rows.size() == 0 || m_file != m_rows.currentPath())
                m_rows.startFile(m_file);
            m_rows.append(m_value, true);
        }
    }
    RowStore take() { return std::move(m_rows); }

    /// The start of the next line, not ended yet, holds a byte no row may hold: refused now,
    /// at that byte, rather than at a line end that may never come.
    [[noreturn]] void refuseUnended(std::string_view start) {
        try {
            parseJsonRow(start, m_file, m_value);
        } catch (const RowFault& fault) {
            throw RowsError(m_name, m_lineNumber + 1, fault.reason);
        }
        throw RowsError(m_name, m_lineNumber + 1, QStringLiteral("a control character"));
    }
    [[noreturn]] void refuseTooLong() {
        throw RowsError(m_name, m_lineNumber + 1, QStringLiteral("longer than 1 GiB"));
    }

private:
    QString m_name;
    RowStore m_rows;
    qsizetype m_lineNumber = 0;
    std::string m_file;
    std::string m_value;
};

// Reads the descriptor to its end, a piece at a time into one buffer, and parses the whole
// lines of each piece. The input is not kept whole: a hundred megabytes of fresh memory would
// cost the system more to map than the rows take to parse.
RowStore parseStream(int fd, const QString& name) {
    RowsParser parser(name);
    std::vector<char> buffer(ReadBytes);
    std::size_t held = 0;    // bytes of a line not yet whole, at the start of the buffer
    std::size_t checked = 0; // how many of them are known to hold no control character
    for (;;) {
        if (held == buffer.size()) {
            if (held > LongestLine)
                parser.refuseTooLong();
            buffer.resize(2 * buffer.size());
        }
        const ssize_t got = ::read(fd, buffer.data() + held, buffer.size() - held);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw RowsError(name, 0, systemErrorText(errno));
        if (got == 0) {
            parser.parse(std::string_view(buffer.data(), held));
            return parser.take();
        }
        const std::string_view bytes(buffer.data(), held + std::size_t(got));
        const std::size_t whole = bytes.rfind('\n') + 1; // 0 when no line ends here
        parser.parse(bytes.substr(0, whole));
        if (whole > 0)
            checked = 0;
        held = bytes.size() - whole;
        std::memmove(buffer.data(), buffer.data() + whole, held);
        // Outside a string only blanks may be control characters, and inside one none may: a
        // NUL, say, ends the row wherever it stands.
        const std::string_view unended(buffer.data(), held);
        const auto control = std::find_if(unended.begin() + std::ptrdiff_t(checked),
                                          unended.end(), [](char c) {
                                              return static_cast<unsigned char>(c) < 0x20 &&
                                                     c != '\t' && c != '\r';
                                          });
        if (control != unended.end())
            parser.refuseUnended(unended.substr(0, std::size_t(control - unended.begin()) + 1));
        checked = held;
    }
}

struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd != STDIN_FILENO)
            ::close(fd);
    }
};

} // namespace

QString RowsError::message() const {
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(name).arg(line).arg(reason)
                    : QStringLiteral("%1: %2").arg(name, reason);
}

RowStore readRows(const QString& path) {
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    OpenFile file{STDIN_FILENO};
    // Closed at the start, it holds /dev/null, which would pass for no rows at all.
    if (standardInput && wasClosedAtStart(STDIN_FILENO))
        throw RowsError(name, 0, systemErrorText(EBADF));
    if (!standardInput) {
        file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (file.fd < 0)
            throw RowsError(name, 0, errno == ENOENT ? ListFileNotFound : systemErrorText(errno));
    }
    // Nobody types rows; waiting for them would look like a hang.
    if (::isatty(file.fd))
        throw RowsError(name, 0,
                        QStringLiteral("A terminal, not rows: pipe them in or name a file"));
    return parseStream(file.fd, name);
}

void writeRows(const RowStore& rows, const CommandLine& line, Destination& destination) {
    RowOutput output(line, destination);
    // The rows of one file go on together, as a run hands on the values it finds.
    ValueBatch values;
    const auto handOn = [&] {
        output.appendValues(values);
        values.clear();
    };
    std::string_view file;
    bool first = true;
    rows.forEach(0, [&](const RowStore::RowView& row) {
        if (first || row.path != file) {
            handOn();
            file = row.path;
            output.startFile(file);
            first = false;
        }
        values.append(row.value);
        if (values.textSize() >= BatchBytes)
            handOn();
        return destination.ok();
    });
    handOn();
    output.finish();
}

} // namespace tagmill::cli
