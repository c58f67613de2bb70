/*
 * Builds the note on what did not fit a worksheet: texts cut to a cell's limit, naming the first
 * few such cells, and ticked rows past the sheet's last row. Also formats counts with thousands
 * separators and turns a zero-based row and column into a cell name.
 */
#include "output/spreadsheet/NotFitted.h"

#include "output/spreadsheet/CellText.h"
#include "output/spreadsheet/SheetLimits.h"

namespace tagmill {

namespace {

constexpr qsizetype CellsNamed = 10; // a longer list would bury the sentence

QString cutSentence(qsizetype count, const QStringList& cells) {
    const bool one = count == 1;
    QString text = withThousands(count) + (one ? " text was" : " texts were") +
                   " longer than the " + withThousands(CellTextMax) +
                   " characters a cell holds and " + (one ? "was" : "were") +
                   " cut to fit: " + cells.join(", ");
    // The count exceeds the names listed only when more than CellsNamed texts were cut, so the
    // rest are summed up.
    if (count > cells.size())
        text += " and " + withThousands(count - cells.size()) + " more";
    return text + '.';
}

QString leftOutSentence(qsizetype count) {
    const bool one = count == 1;
    return withThousands(count) + (one ? " ticked row" : " ticked rows") + " after table row " +
           withThousands(SheetRows - 1) + (one ? " does" : " do") + " not fit on the sheet and " +
           (one ? "was" : "were") + " left out.";
}

} // namespace

void NotFitted::addCut(const QString& cell) {
    // Only the first CellsNamed cells are kept for naming, but every cut is counted.
    if (m_cutCells.size() < CellsNamed)
        m_cutCells.append(cell);
    ++m_cutCount;
}

QString NotFitted::text() const {
    QStringList sentences;
    if (m_cutCount > 0)
        sentences.append(cutSentence(m_cutCount, m_cutCells));
    if (m_leftOutRows > 0)
        sentences.append(leftOutSentence(m_leftOutRows));
    return sentences.join("\r\n");
}

QString withThousands(qsizetype count) {
    QString digits = QString::number(count);
    // Commas go in every three digits from the right: "32767" gives at=2 and becomes "32,767".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ',');
    return digits;
}

QString cellName(qsizetype row, int column) {
    QString letters;
    // Bijective base 26, built from the last letter: column 26 gives n=27, letter A, then n=1,
    // letter A, so "AA"; the row number is one-based.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace tagmill
