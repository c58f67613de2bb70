/*
 * Folds UTF-16 text unit by unit for the test references. foldedAt folds one unit; when that unit
 * is half of a surrogate pair, it decodes the whole pair so the character folds as one. foldedCopy
 * folds a pattern once, and matchesFoldedAt compares the text against that folded pattern without
 * copying the text.
 */
#include "reference/CaseFold.h"

namespace tagmill::test {

namespace {

char32_t foldCharacter(char32_t c) {
    if (c < 128)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    const char32_t f = QChar::toCaseFolded(c);
    // A fold that lands below 128 keeps the original character, so a non-ASCII letter never
    // matches an ASCII one.
    return f < 128 ? c : f;
}

} // namespace

QChar foldedAt(QStringView s, qsizetype k) {
    const QChar c = s[k];
    if (c.isHighSurrogate() && k + 1 < s.size() && s[k + 1].isLowSurrogate())
        return QChar(QChar::highSurrogate(foldCharacter(QChar::surrogateToUcs4(c, s[k + 1]))));
    if (c.isLowSurrogate() && k > 0 && s[k - 1].isHighSurrogate())
        return QChar(QChar::lowSurrogate(foldCharacter(QChar::surrogateToUcs4(s[k - 1], c))));
    return QChar(char16_t(foldCharacter(c.unicode())));
}

QString foldedCopy(QStringView text) {
    QString folded(text.size(), QChar());
    for (qsizetype k = 0; k < text.size(); ++k)
        folded[k] = foldedAt(text, k);
    return folded;
}

bool matchesFoldedAt(QStringView text, qsizetype i, QStringView foldedPattern) {
    if (i < 0 || i + foldedPattern.size() > text.size())
        return false;
    for (qsizetype k = 0; k < foldedPattern.size(); ++k)
        if (foldedAt(text, i + k) != foldedPattern[k])
            return false;
    return true;
}

} // namespace tagmill::test
