#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tagmill {

/// A whole file's bytes as text: a byte-order mark picks UTF-8, UTF-16 or UTF-32 and is not
/// part of the text; without one the bytes are UTF-8 when all of them are valid UTF-8, else
/// Windows-1252. Decoding never fails (see decodeText).
QString decodeFileText(QByteArrayView fileBytes);

/// The text of the file at the path, read whole and decoded as decodeFileText does. Only
/// regular files are read. Throws FileError when the file cannot be opened or read.
QString readFileText(const QString& path);

/// Cuts text into lines. A line ends at CR LF, LF or a lone CR, the break not included; a final
/// break adds no empty line, and an empty text is one empty line.
QStringList SplitCrLfLines(const QString& text);

/// True when the path's last-modified time can be read. Never throws.
bool FileExists(const QString& path);

} // namespace tagmill
