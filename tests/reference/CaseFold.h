#pragma once

// The case rule the references compare tag names by, written apart from the program's: ASCII
// letters fold among themselves, other characters by Unicode simple case folding, except that a
// non-ASCII character never folds onto an ASCII one; a surrogate pair folds as its character.

#include <QString>
#include <QStringView>

namespace tagmill::test {

/// The folded form of the unit at 0-based index k of s.
QChar foldedAt(QStringView s, qsizetype k);

/// Whether pattern stands at 0-based index i of text, comparing folded units.
bool foldedMatchAt(QStringView text, qsizetype i, QStringView pattern);

} // namespace tagmill::test
