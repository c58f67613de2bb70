// Any bytes make a list file the loader reads to the end: one entry per line, none holding a
// line break, and the same entries as its lines decoded: as searched files are when the list has
// a mark, else each line on its own.

#include "FuzzInput.h"
#include "lists/ListFile.h"
#include "textio/FileReaders.h"
#include "textio/TextEncoding.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tagmill;
using namespace tagmill::fuzz;

namespace {

// Without a mark each line is UTF-8 when its bytes are, else Windows-1252.
QStringList linesDecodedOneByOne(QByteArrayView body) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != '\r' && body[i] != '\n')
            continue;
        lines.append(decodeUnmarked(body.sliced(start, i - start)));
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < body.size())
        lines.append(decodeUnmarked(body.sliced(start)));
    return lines;
}

QStringList expectedEntries(const QByteArray& bytes) {
    const TextEncoding encoding = encodingFromMark(bytes, bytes.size());
    const QByteArrayView body = QByteArrayView(bytes).sliced(markLength(encoding));
    if (encoding == TextEncoding::Unmarked)
        return linesDecodedOneByOne(body);
    const QString text = decodeText(body, encoding);
    return text.isEmpty() ? QStringList() : SplitCrLfLines(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath("list.txt");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile file(path);
    expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the list file is written");
    expect(file.write(bytes) == bytes.size(), "the list file is written whole");
    file.close();

    const std::optional<QStringList> entries = LoadListFromTextFile(path);
    expect(entries.has_value(), "an existing list file is read");
    for (const QString& entry : *entries)
        expect(!entry.contains(u'\r') && !entry.contains(u'\n'), "no break inside an entry");
    expect(*entries == expectedEntries(bytes), "the entries are the lines, decoded; none for none");
    return 0;
}
