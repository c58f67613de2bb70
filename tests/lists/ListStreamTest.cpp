#include "lists/ListStream.h"

#include "textio/FileError.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <random>
#include <vector>

using namespace tagmill;

namespace {

QByteArray encoded(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// The entries, or the message of the failure, so that a list read whole and one read in pieces
// can be compared either way.
struct Outcome {
    QStringList entries;
    QString failure;
    bool operator==(const Outcome&) const = default;
};

Outcome whole(const QByteArray& bytes, ListSeparator separator) {
    try {
        return {ListEntries(bytes, separator), {}};
    } catch (const FileError& error) {
        return {{}, QString::fromStdString(error.what())};
    }
}

Outcome inPieces(const QByteArray& bytes, ListSeparator separator,
                 const std::vector<qsizetype>& cuts) {
    ListStream stream(separator);
    Outcome outcome;
    try {
        qsizetype from = 0;
        for (const qsizetype cut : cuts) {
            outcome.entries += stream.take(QByteArrayView(bytes).sliced(from, cut - from));
            from = cut;
        }
        outcome.entries += stream.take(QByteArrayView(bytes).sliced(from));
        outcome.entries += stream.finish();
    } catch (const FileError& error) {
        return {{}, QString::fromStdString(error.what())};
    }
    return outcome;
}

std::string shown(const QByteArray& bytes) {
    return bytes.toPercentEncoding().toStdString();
}

// The literal's bytes, NULs included.
template <std::size_t N> QByteArray bytes(const char (&literal)[N]) {
    return QByteArray(literal, qsizetype(N - 1));
}

// Lists whose bytes read differently depending on what comes later: a CR that may be the first
// half of a CR LF, a mark, a first byte above 0x7F late in the list that makes it Windows-1252 or
// UTF-8, an invalid NUL-separated entry.
const QByteArray Lists[] = {
    bytes(""),
    bytes("\n"),
    bytes("a\r\nb\nc\rd"),
    bytes("a\r\n\r\nb\r\n"),
    bytes("a\r\rb\r"),
    bytes("one\ntwo\nthr\xc3\xa9\nfour\n"),
    bytes("one\ntwo\nthr\xe9\nfour\r\n"),
    bytes("one\r\ntwo\r\n\xe2\x82\xac"),
    bytes("\xef\xbb\xbf"
          "a\nb\n"),
    bytes("a\0b\0c"),
    bytes("a\0\0b\0"),
    bytes("ok\0bad\xff\0after\0"),
    bytes("\xc3\xa9t\xc3\xa9\0\xe2\x82"),
    bytes("\0"),
};

TEST(ListStream, GivesWhatTheWholeListGivesWhereverItIsCut) {
    std::vector<QByteArray> lists(std::begin(Lists), std::end(Lists));
    lists.push_back(encoded(QStringConverter::Utf16LE, "a\r\nb\nc"));
    lists.push_back(encoded(QStringConverter::Utf32BE, "a\nb"));
    for (const QByteArray& list : lists) {
        for (const ListSeparator separator : {ListSeparator::Lines, ListSeparator::Nul}) {
            const Outcome expected = whole(list, separator);
            for (qsizetype cut = 0; cut <= list.size(); ++cut)
                EXPECT_EQ(inPieces(list, separator, {cut}), expected)
                    << shown(list) << " cut at " << cut;
            std::vector<qsizetype> everyByte;
            for (qsizetype cut = 1; cut < list.size(); ++cut)
                everyByte.push_back(cut);
            EXPECT_EQ(inPieces(list, separator, everyByte), expected) << shown(list);
        }
    }
}

// Long random lists of a few telling bytes, cut at random.
TEST(ListStream, GivesWhatTheWholeListGivesForRandomLists) {
    const char alphabet[] = {'a', '\r', '\n', '\0', '\xc3', '\xa9', '\xff', '\xef', '\xbb', '\xbf'};
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray list;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            list += alphabet[random() % (round % 2 ? 4 : std::size(alphabet))];
        std::vector<qsizetype> cuts;
        for (qsizetype at = 0; at < list.size(); at += qsizetype(random() % 5))
            cuts.push_back(at);
        for (const ListSeparator separator : {ListSeparator::Lines, ListSeparator::Nul})
            EXPECT_EQ(inPieces(list, separator, cuts), whole(list, separator)) << shown(list);
    }
}

// What matters for a list from a pipe: its entries are handed on as they come, not at its end.
TEST(ListStream, HandsOnEntriesOnceTheyAreCertain) {
    ListStream lines(ListSeparator::Lines);
    EXPECT_EQ(lines.take("a.xml\nb.x"), QStringList{"a.xml"});
    EXPECT_EQ(lines.take("ml\r"), QStringList{}) << "the CR may start a CR LF";
    EXPECT_EQ(lines.take("\nc.xml\n"), (QStringList{"b.xml", "c.xml"}));
    EXPECT_EQ(lines.take("d\xc3\xa9.xml\ne.xml\nf"), (QStringList{"d\u00e9.xml", "e.xml"}))
        << "each line reads the same whatever the lines after it hold";
    EXPECT_EQ(lines.finish(), QStringList{"f"});

    ListStream nul(ListSeparator::Nul);
    EXPECT_EQ(nul.take(bytes("d\xc3\xa9\0e")), QStringList{"d\u00e9"});
    EXPECT_EQ(nul.finish(), QStringList{"e"});

    ListStream bad(ListSeparator::Nul);
    EXPECT_EQ(bad.take(bytes("ok\0bad\xff\0more\0")), QStringList{"ok"})
        << "the entries before a bad one are searched all the same";
    EXPECT_THROW(
        try { bad.finish(); } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), "Entry 2 is not valid UTF-8");
            throw;
        },
        FileError);

    ListStream marked(ListSeparator::Lines);
    EXPECT_EQ(marked.take("\xef\xbb"), QStringList{}) << "the start of a mark waits";
    EXPECT_EQ(marked.take("\xbf"
                          "a\n"),
              QStringList{"a"});
    EXPECT_EQ(marked.finish(), QStringList{});

    ListStream wide(ListSeparator::Lines);
    EXPECT_EQ(wide.take(encoded(QStringConverter::Utf16LE, "a\nb")), QStringList{"a"});
    EXPECT_EQ(wide.finish(), QStringList{"b"});
}

std::string failureOf(const std::function<void()>& reading) {
    try {
        reading();
    } catch (const FileError& error) {
        return error.what();
    }
    return "no failure";
}

// An endless entry (/dev/zero as a list) is refused as soon as it is longer than allowed, not
// at an end that never comes; the entries before it are handed on first.
TEST(ListStream, RefusesAnEntryLongerThanAllowedAsSoonAsItIs) {
    for (const ListSeparator separator : {ListSeparator::Lines, ListSeparator::Nul}) {
        ListStream list(separator, 4);
        const char end = separator == ListSeparator::Nul ? '\0' : '\n';
        EXPECT_EQ(list.take(QByteArray("abcd") + end + "ef"), QStringList{"abcd"});
        EXPECT_EQ(list.take("g"), QStringList{});
        EXPECT_EQ(failureOf([&] { list.take("hi"); }), "Entry 2 is longer than 4 bytes");

        ListStream ended(separator, 4);
        EXPECT_EQ(ended.take(QByteArray("ab") + end + "abcde" + end + "c" + end),
                  QStringList{"ab"});
        EXPECT_EQ(failureOf([&] { ended.finish(); }), "Entry 2 is longer than 4 bytes");
    }
    ListStream zeros(ListSeparator::Lines, 4096);
    EXPECT_EQ(failureOf([&] {
                  for (int piece = 0; piece < 10; ++piece)
                      zeros.take(QByteArray(1000, '\0'));
              }),
              "Entry 1 is longer than 4096 bytes");
    // A UTF-16 list counts units: a name as long as allowed takes twice the bytes.
    ListStream wide(ListSeparator::Lines, 4);
    EXPECT_EQ(wide.take(encoded(QStringConverter::Utf16BE, "abcd\n")), QStringList{"abcd"});
}

// One name that is not UTF-8 never changes how the others read: each line without a mark is
// UTF-8 when its bytes are, else Windows-1252.
TEST(ListStream, EachLineOfAListWithoutAMarkIsDecodedOnItsOwn) {
    const QByteArray list = bytes("na\xc3\xafve.xml\ncaf\xe9.xml\r\n\xe2\x82\xac.xml\r\x80.xml");
    const QStringList expected{QString::fromUtf8("naïve.xml"), QString::fromUtf8("café.xml"),
                               QString::fromUtf8("€.xml"), QString::fromUtf8("€.xml")};
    EXPECT_EQ(ListEntries(list, ListSeparator::Lines), expected);
    EXPECT_EQ(inPieces(list, ListSeparator::Lines, {3, 11, 12}).entries, expected);
}

} // namespace
