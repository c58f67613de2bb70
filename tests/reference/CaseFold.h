#pragma once

// The case rule the references compare tag names by, written apart from the program's: ASCII
// letters fold among themselves, other characters by Unicode simple case folding, except that a
// non-ASCII character never folds onto an ASCII one; a surrogate pair folds as its character.

#include <QString>
#include <QStringView>

namespace tagmill::test {

/// The folded form of the unit at 0-based index k of s.
QChar foldedAt(QStringView s, qsizetype k);

/// The text with every unit folded, so that a pattern searched for many times is folded once.
QString foldedCopy(QStringView text);

/// Whether a pattern folded already (foldedCopy) stands at 0-based index i of text.
bool matchesFoldedAt(QStringView text, qsizetype i, QStringView foldedPattern);

} // namespace tagmill::test
