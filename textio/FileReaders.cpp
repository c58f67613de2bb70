/*
 * Turns a file's bytes into text and text into lines. readFileText reads the whole file and hands
 * its bytes to decodeFileText, which picks the encoding from a byte-order mark and decodes only
 * what follows the mark. SplitCrLfLines and FileExists work apart from that path.
 */
#include "textio/FileReaders.h"

#include "textio/FileBytes.h"
#include "textio/TextEncoding.h"

#include <QFileInfo>

namespace tagmill {

QString decodeFileText(QByteArrayView fileBytes) {
    const TextEncoding encoding = encodingFromMark(fileBytes, fileBytes.size());
    return decodeText(fileBytes.sliced(markLength(encoding)), encoding);
}

// The bytes go as soon as they are decoded: a list file may be hundreds of megabytes.
QString readFileText(const QString& path) {
    QByteArray bytes;
    readWholeFile(path, bytes);
    return decodeFileText(bytes);
}

QStringList SplitCrLfLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // A CR followed by LF is one break, so the LF is skipped rather than ending an empty line:
        // "a\r\nb" gives "a" and "b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n || lines.isEmpty())
        lines.append(text.mid(start));
    return lines;
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

} // namespace tagmill
