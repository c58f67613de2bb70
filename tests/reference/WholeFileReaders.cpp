/*
 * Reads test files whole through the program's file stream and text reader: the first four bytes
 * choose the encoding, and the decoded text is then cut into blocks or lines.
 */
#include "reference/WholeFileReaders.h"

#include "textio/FileBytes.h"
#include "textio/FileReaders.h"

namespace tagmill {

qint64 readFileHead(const QString& path, qint64 maxBytes, QByteArray& into) {
    FileStream file(path);
    into.resize(std::min(file.size(), maxBytes));
    // Shrinks to the bytes actually read, so a short file leaves no padding.
    into.resize(qsizetype(file.read(into.data(), std::size_t(into.size()))));
    return file.size();
}

TextEncoding DetectTextEncoding(const QString& path) {
    QByteArray head;
    const qint64 size = readFileHead(path, 4, head);
    return encodingFromMark(head, size);
}

QStringList LoadFileBlocks(const QString& path) {
    const TextEncoding encoding = DetectTextEncoding(path);
    const QString text = readFileText(path);
    if (encoding == TextEncoding::Utf8)
        return {text};
    QStringList blocks;
    for (qsizetype at = 0; at < text.size(); at += BlockSize)
        blocks.append(text.mid(at, BlockSize));
    // An empty text makes the loop add no block, so one empty block is added.
    if (blocks.isEmpty())
        blocks.append(QString());
    return blocks;
}

QStringList LoadFileLines(const QString& path) {
    return SplitCrLfLines(readFileText(path));
}

} // namespace tagmill
