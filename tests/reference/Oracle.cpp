/*
 * Recomputes the extraction options on one whole text with 1-based positions and explicit
 * arithmetic. inStr and inStrRev search under the same fold rule as the other reference.
 * betweenTags, quoted and the line loop append to a shared OracleResult in delivery order, and
 * option 2 failures are only counted.
 */
#include "reference/Oracle.h"

#include "reference/CaseFold.h"

#include <algorithm>

namespace tagmill::test {

namespace {

// 1-based position of the first match at or after start, 0 when none.
int inStr(int start, const QString& text, const QString& pattern) {
    const QString folded = foldedCopy(pattern);
    // A start below 1 acts as 1; the loop stops once the pattern would run past the end, e.g. a
    // 4-character pattern in 10 characters is tried at 1 to 7.
    for (int i = std::max(start, 1); i + pattern.size() - 1 <= text.size(); ++i)
        if (matchesFoldedAt(text, i - 1, folded))
            return i;
    return 0;
}

// 1-based position of the last match lying within the first `end` characters, 0 when none.
int inStrRev(const QString& text, const QString& pattern, int end) {
    const QString folded = foldedCopy(pattern);
    // The first try puts the pattern's last character on position end; with end 5 and "</" it
    // starts at 4.
    for (int i = end - int(pattern.size()) + 1; i >= 1; --i)
        if (matchesFoldedAt(text, i - 1, folded))
            return i;
    return 0;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(current);
            current.clear();
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += text[i];
        }
    }
    // A trailing line break adds no empty last line, yet an empty text still gives one empty line.
    if (!current.isEmpty() || lines.isEmpty())
        lines.append(current);
    return lines;
}

void betweenTags(const QString& unit, const QString& tag, bool includeTags, OracleResult& r) {
    const QString opening = "<" + tag;
    const QString closing = "</" + tag + ">";
    int p = 1;
    while (p <= unit.size()) {
        const int o = inStr(p, unit, opening);
        if (o == 0)
            return;
        const int c = inStr(o, unit, closing);
        if (c == 0)
            return;
        if (includeTags) {
            r.values.append(unit.mid(o - 1, c + closing.size() - o));
        } else {
            // Content starts after the first '>' at or after the opening tag; when that '>' lies
            // past the closing tag, c - s is negative and the element is a failure.
            const int s = inStr(o, unit, ">") + 1;
            if (c - s < 0) {
                ++r.failures;
            } else {
                const QString raw = unit.mid(s - 1, c - s);
                int e = inStrRev(raw, "</", int(raw.size()));
                // A "</" at position 1 is treated like no match, so e = -1 marks that the content
                // holds no inner end tag.
                if (e < 2)
                    e = -1;
                const int t =
                    (e == -1 ? inStrRev(raw, ">", int(raw.size())) : inStrRev(raw, ">", e)) + 1;
                if (e == -1)
                    e = int(raw.size()) + 1;
                r.values.append(raw.mid(t - 1, e - t));
            }
        }
        // The next search starts right after this closing tag, so elements never overlap.
        p = c + int(closing.size());
    }
}

void quoted(const QString& unit, OracleResult& r) {
    int p = 1;
    while (p <= unit.size()) {
        const int q1 = inStr(p, unit, "\"");
        if (q1 == 0)
            return;
        const int q2 = inStr(q1 + 1, unit, "\"");
        if (q2 == 0)
            return;
        r.values.append(unit.mid(q1, q2 - q1 - 1));
        p = q2 + 1;
    }
}

} // namespace

OracleResult oracleExtract(ExtractionOption option, const QString& text, const QStringList& tags) {
    OracleResult r;
    switch (option) {
    case ExtractionOption::TagAndValue:
    case ExtractionOption::ValueOnly:
        for (const QString& tag : tags)
            betweenTags(text, tag, option == ExtractionOption::TagAndValue, r);
        break;
    case ExtractionOption::WholeLine:
        for (const QString& tag : tags)
            for (const QString& line : splitLines(text))
                if (inStr(1, line, "<" + tag) != 0)
                    r.values.append(line);
        break;
    case ExtractionOption::Quoted:
        quoted(text, r);
        break;
    case ExtractionOption::Nothing:
        break;
    }
    return r;
}

} // namespace tagmill::test
