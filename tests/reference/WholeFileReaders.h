#pragma once

// Readers of whole files: a file's text in blocks of 65,536 characters, or in lines, read at
// once. The engine reads files piece by piece and must find exactly what a search of these whole
// texts finds; tests hold it to them.

#include "textio/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tagmill {

/// Characters in one block of a file read in blocks.
inline constexpr qsizetype BlockSize = 65536;

/// Reads at most maxBytes from the start of the file into `into` and returns the file's
/// length. Throws FileError on failure.
qint64 readFileHead(const QString& path, qint64 maxBytes, QByteArray& into);

/// Probes the file's first four bytes. Throws FileError when the file cannot be opened.
TextEncoding DetectTextEncoding(const QString& path);

// Both readers return at least one element (an empty text gives one empty string) and throw
// FileError when the file cannot be opened or read.

/// The file's text as consecutive blocks of BlockSize characters (the last may be shorter); a
/// file with a UTF-8 mark is one block however long.
QStringList LoadFileBlocks(const QString& path);

/// The file's text as lines; see SplitCrLfLines for where lines end.
QStringList LoadFileLines(const QString& path);

} // namespace tagmill
