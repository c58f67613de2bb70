#include "reference/ExtractValues.h"

#include "reference/CaseFold.h"

// The searches are written here, over whole QStrings and nothing of the program's, so that a
// fault in the program's searches cannot hide in the reference too.

namespace tagmill {

namespace {

using test::foldedCopy;
using test::matchesFoldedAt;

const QString NoEndOfOpeningTag =
    QStringLiteral("Invalid procedure call or argument: the opening tag has no '>' before its "
                   "closing tag");

// The first index at or after from where the folded pattern stands; -1 when there is none.
qsizetype findFolded(QStringView text, qsizetype from, QStringView foldedPattern) {
    for (qsizetype i = from; i + foldedPattern.size() <= text.size(); ++i)
        if (matchesFoldedAt(text, i, foldedPattern))
            return i;
    return -1;
}

// Option 2's value of the element whose content runs from start to close: the content, or,
// when it holds an end tag after its first character, the text between the last ">" before
// the last "</" and that "</"; without one, the text after the content's last ">".
QString innerValue(QStringView text, qsizetype start, qsizetype close) {
    const QStringView content = text.sliced(start, close - start);
    qsizetype end = content.lastIndexOf(u"</");
    if (end < 1)
        end = content.size();
    const qsizetype gt = content.first(end).lastIndexOf(u'>');
    const qsizetype from = gt + 1;
    return content.sliced(from, end - from).toString();
}

// Options 1 and 2 for one tag: each element from its opening pattern to the first closing
// pattern at or after it, left to right, never overlapping.
void betweenTags(QStringView text, const QString& tag, bool includeTags,
                 const DeliverValue& deliver, const YieldControl& yield,
                 const ReportFailure& failure) {
    const QString opening = foldedCopy(u'<' + tag);
    const QString closing = foldedCopy(QStringLiteral("</") + tag + u'>');
    // Control is yielded before every step, the one that finds the text at its end included.
    for (qsizetype at = 0;;) {
        yield();
        if (at >= text.size())
            return;
        const qsizetype open = findFolded(text, at, opening);
        if (open < 0)
            return;
        const qsizetype close = findFolded(text, open, closing);
        if (close < 0)
            return;
        const qsizetype after = close + closing.size();
        if (includeTags) {
            deliver(text.sliced(open, after - open).toString());
        } else {
            const qsizetype start = text.indexOf(u'>', open) + 1;
            if (start > close)
                failure(NoEndOfOpeningTag);
            else
                deliver(innerValue(text, start, close));
        }
        at = after;
    }
}

// Option 4: the text between the first and second quotation mark, the third and fourth, and
// so on; an unpaired last mark gives nothing.
void quoted(QStringView text, const DeliverValue& deliver, const YieldControl& yield) {
    for (qsizetype at = 0;;) {
        yield();
        if (at >= text.size())
            return;
        const qsizetype first = text.indexOf(u'"', at);
        if (first < 0)
            return;
        const qsizetype second = text.indexOf(u'"', first + 1);
        if (second < 0)
            return;
        deliver(text.sliced(first + 1, second - first - 1).toString());
        at = second + 1;
    }
}

} // namespace

void ExtractValues(ExtractionOption option, const QStringList& units, const QStringList& tags,
                   const DeliverValue& deliver, const YieldControl& yield,
                   const ReportFailure& failure) {
    switch (option) {
    case ExtractionOption::WholeLine:
        for (const QString& tag : tags) {
            const QString opening = foldedCopy(u'<' + tag);
            for (const QString& line : units)
                if (findFolded(line, 0, opening) >= 0)
                    deliver(line);
        }
        return;
    case ExtractionOption::Nothing:
        return;
    case ExtractionOption::Quoted:
        quoted(units.join(QString()), deliver, yield);
        return;
    case ExtractionOption::TagAndValue:
    case ExtractionOption::ValueOnly:
        break;
    }
    const QString whole = units.join(QString());
    for (const QString& tag : tags)
        betweenTags(whole, tag, option == ExtractionOption::TagAndValue, deliver, yield, failure);
}

} // namespace tagmill
