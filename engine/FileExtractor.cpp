#include "engine/FileExtractor.h"

#include "engine/StreamSearches.h"
#include "engine/ValueOrder.h"
#include "textio/ByteSource.h"

namespace tagmill {

namespace {

constexpr std::uint64_t LineCarryLimit = 16 * 1024 * 1024;

// Values found in the text as bytes.
class ByteOut {
public:
    ByteOut(ValueOrder& order, FileText& text) : m_order(order), m_text(text) {}

    // Always inline, as the rest of the path of every value out of the search is.
    [[gnu::always_inline]] void value(std::size_t stream, std::string_view bytes) {
        if (const std::optional<std::string_view> utf8 = m_text.utf8(bytes))
            m_order.value(stream, *utf8);
        else
            m_order.undecided(stream, bytes);
    }
    // A value whose start is no longer held.
    void value(std::size_t stream, std::uint64_t from, std::uint64_t base, std::string_view rest) {
        std::string whole = m_text.bytesBetween(from, base);
        whole.append(rest);
        value(stream, whole);
    }
    void failure(std::size_t stream, const QString& description) {
        m_order.failure(stream, description);
    }

private:
    ValueOrder& m_order;
    FileText& m_text;
};

// Values found in the text as UTF-16 units.
class UnitOut {
public:
    UnitOut(ValueOrder& order, FileText& text) : m_order(order), m_text(text) {}

    void value(std::size_t stream, std::u16string_view units) {
        m_order.value(stream, m_text.utf8(units));
    }
    void failure(std::size_t stream, const QString& description) {
        m_order.failure(stream, description);
    }

private:
    ValueOrder& m_order;
    FileText& m_text;
};

// Searches the text as bytes. Each piece is read before the text before it is searched, so that
// a file that fits in one piece is seen to its end first: whether it is UTF-8 throughout is then
// known for its first value.
template <typename Search>
void searchBytes(FileText& text, Search& search, ValueOrder& order, FileSink& sink) {
    ByteOut out(order, text);
    text.readBytes();
    while (text.readBytes()) {
        search.scan(text.bytes(), text.base(), false, out);
        text.keepFrom(search.needed());
        if (!sink.proceed())
            return;
    }
    search.scan(text.bytes(), text.base(), true, out);
    order.finish(text);
}

// Searches the text as UTF-16 units.
template <typename Search>
void searchUnits(FileText& text, Search& search, ValueOrder& order, FileSink& sink) {
    UnitOut out(order, text);
    text.readUnits();
    for (;;) {
        search.scan(text.units(), text.base(), false, out);
        text.keepFrom(search.needed());
        if (!sink.proceed())
            return;
        if (!text.readUnits())
            break;
    }
    search.scan(text.units(), text.base(), true, out);
    order.finish(text);
}

// The search of each kind over units of type Char, made when first needed.
template <typename Char> struct SearchSet {
    std::optional<detail::ElementSearch<Char>> element;
    std::optional<detail::LineSearch<Char>> line;
    std::optional<detail::QuoteSearch<Char>> quote;
};

template <typename Search> Search& restarted(std::optional<Search>& search, auto make) {
    if (!search)
        make();
    search->restart();
    return *search;
}

// Calls run with the search of the option over units of type Char, ready for a new file.
template <typename Char, typename Run>
void withSearch(ExtractionOption option, const std::vector<detail::TagPatterns<Char>>& tags,
                SearchSet<Char>& set, Run run) {
    switch (option) {
    case ExtractionOption::Quoted:
        run(restarted(set.quote, [&] { set.quote.emplace(); }));
        return;
    case ExtractionOption::WholeLine:
        // A line longer than this that holds no pattern yet is read again should one follow;
        // only bytes can be read again by position.
        run(restarted(set.line, [&] {
            set.line.emplace(tags, sizeof(Char) == 1 ? LineCarryLimit : detail::NotOpen);
        }));
        return;
    case ExtractionOption::TagAndValue:
    case ExtractionOption::ValueOnly:
        run(restarted(set.element,
                      [&] { set.element.emplace(tags, option == ExtractionOption::TagAndValue); }));
        return;
    case ExtractionOption::Nothing:
        return;
    }
}

} // namespace

struct FileExtractor::Searches {
    SearchSet<char> bytes;
    SearchSet<char16_t> wide;
};

FileExtractor::FileExtractor(ExtractionOption option, const QStringList& tags,
                             std::size_t pieceSize)
    : m_option(option), m_pieceSize(std::max<std::size_t>(pieceSize, 1)),
      m_searches(std::make_unique<Searches>()),
      m_held(std::make_unique<HeldValues>(
          option == ExtractionOption::Quoted ? 1 : std::size_t(tags.size()))),
      m_text(m_pieceSize) {
    for (const QString& tag : tags) {
        m_wideTags.push_back(detail::wideTagPatterns(tag));
        if (auto bytes = detail::bytePatterns(tag))
            m_byteTags.push_back(std::move(*bytes));
        else
            m_tagsAscii = false;
    }
}

FileExtractor::~FileExtractor() = default;

void FileExtractor::extract(ByteSource& source, FileSink& sink) {
    if (m_option == ExtractionOption::Nothing)
        return;
    m_text.open(source);
    ValueOrder order(sink, *m_held, m_batch);
    // Quotation marks are ASCII, so any tag will do for the byte search of option 4.
    if (m_text.hasBytes() && (m_tagsAscii || m_option == ExtractionOption::Quoted))
        withSearch(m_option, m_byteTags, m_searches->bytes,
                   [&](auto& search) { searchBytes(m_text, search, order, sink); });
    else
        withSearch(m_option, m_wideTags, m_searches->wide,
                   [&](auto& search) { searchUnits(m_text, search, order, sink); });
}

void FileExtractor::extract(QByteArrayView fileBytes, FileSink& sink) {
    MemorySource source(fileBytes);
    extract(source, sink);
}

} // namespace tagmill
