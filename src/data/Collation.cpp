#include "data/Collation.h"

#include <QString>
#include <QStringDecoder>

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The collator of the name order: Portuguese (Portugal), the book's home
// language (for Latin script it orders like the common Unicode rule, so names
// of other languages sort as expected); case ignored (secondary strength),
// accents not; canonically equivalent text equal; digits one by one;
// punctuation counted. It compares the book's UTF-8 as it stands.
const UCollator *names()
{
    static UCollator *const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *opened = ucol_open("pt_PT", &status);
        ucol_setAttribute(opened, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(opened, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(opened, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(opened, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        return opened;
    }();
    return collator;
}

// An empty name comes before every other, even one that the collator finds
// equal to nothing (made only of characters it ignores).
int compareEmpty(qsizetype lengthA, qsizetype lengthB)
{
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

// ICU's rank of each printable ASCII character at the strength names are
// compared with (0: outside the fast path). Each of these characters is one
// collation element with a primary weight of its own, shared only by the two
// cases of a letter, and none of them joins its neighbour into a contraction;
// so two strings made only of them compare as their ranks do, character by
// character, the shorter first when one begins the other, exactly as ICU
// compares them. The ranks are taken from the collator itself, so they follow
// whatever ICU the program runs with.
class AsciiRanks
{
  public:
    AsciiRanks()
    {
        std::vector<char16_t> printable;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            printable.push_back(c);
        auto compare = [](char16_t a, char16_t b) {
            return compareNames(QStringView(&a, 1), QStringView(&b, 1));
        };
        std::stable_sort(printable.begin(), printable.end(),
                         [&](char16_t a, char16_t b) { return compare(a, b) < 0; });
        unsigned char rank = 0;
        for (std::size_t i = 0; i < printable.size(); ++i) {
            if (i == 0 || compare(printable[i - 1], printable[i]) != 0)
                ++rank;
            m_rank[printable[i]] = rank;
        }
    }

    // 0 for a byte outside the fast path (control characters, bytes of UTF-8 sequences).
    unsigned char operator[](unsigned char byte) const { return byte < 0x80 ? m_rank[byte] : 0; }

    // Whether every byte of the text has a rank.
    bool covers(const unsigned char *text, int length) const
    {
        for (int i = 0; i < length; ++i) {
            if (!(*this)[text[i]])
                return false;
        }
        return true;
    }

  private:
    unsigned char m_rank[128] = {};
};

const AsciiRanks &asciiRanks()
{
    static const AsciiRanks ranks;
    return ranks;
}

// Whether the bytes are well-formed UTF-8 without U+FFFE and U+FFFF: text
// that SQLite's own decoder reads exactly as the collator's does.
bool plainUtf8(const unsigned char *text, int length)
{
    const unsigned char *const end = text + length;
    while (text < end) {
        const unsigned char lead = *text++;
        if (lead < 0x80)
            continue;
        int more = 0;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (end - text < more)
            return false;
        for (int i = 0; i < more; ++i) {
            if ((text[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (text[i] & 0x3F);
        }
        text += more;
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

// The UTF-16 that SQLite's own conversion makes of any bytes, as it handed
// them to the collation before: a lead byte takes every continuation byte that
// follows, a stray continuation byte stands for the code point of its value,
// an overlong form, a surrogate, U+FFFE and U+FFFF become U+FFFD, and a value
// past U+FFFF is written as a surrogate pair of its low bits. Into a reused buffer.
std::u16string_view sqliteUtf16(const unsigned char *text, int length, std::u16string &buffer)
{
    // Payload bits of the lead bytes 0xC0 to 0xFF.
    static constexpr unsigned char kLeadBits[64] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
    };
    buffer.clear();
    const unsigned char *const end = text + length;
    while (text < end) {
        std::uint32_t c = *text++;
        if (c >= 0xC0) {
            c = kLeadBits[c - 0xC0];
            while (text != end && (*text & 0xC0) == 0x80)
                c = (c << 6) + (0x3F & *text++);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
                c = 0xFFFD;
        }
        if (c <= 0xFFFF) {
            buffer.push_back(char16_t(c));
        } else {
            buffer.push_back(char16_t(0xD800 + (((c - 0x10000) >> 10) & 0x3FF)));
            buffer.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        }
    }
    return buffer;
}

// The collation on the text as the book stores it: two strings of printable
// ASCII by the ranks above, well-formed UTF-8 through the collator as it
// stands, and anything else as SQLite's conversion to UTF-16 makes it, so that
// every byte string keeps the place it has in the indexes of existing books.
int collateNames(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *textA = static_cast<const unsigned char *>(a);
    const auto *textB = static_cast<const unsigned char *>(b);
    const AsciiRanks &ranks = asciiRanks();
    const int common = std::min(lengthA, lengthB);
    int i = 0;
    for (; i < common; ++i) {
        const unsigned char rankA = ranks[textA[i]];
        const unsigned char rankB = ranks[textB[i]];
        if (!rankA || !rankB)
            break;
        if (rankA != rankB) {
            if (!ranks.covers(textA + i, lengthA - i) || !ranks.covers(textB + i, lengthB - i))
                break;
            return rankA < rankB ? -1 : 1;
        }
    }
    if (i == common && ranks.covers(textA + i, lengthA - i) && ranks.covers(textB + i, lengthB - i))
        return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
    if (lengthA == 0 || lengthB == 0)
        return compareEmpty(lengthA, lengthB);
    if (plainUtf8(textA, lengthA) && plainUtf8(textB, lengthB)) {
        UErrorCode status = U_ZERO_ERROR;
        return ucol_strcollUTF8(names(), static_cast<const char *>(a), lengthA, static_cast<const char *>(b),
                                lengthB, &status);
    }
    thread_local std::u16string bufferA, bufferB;
    const std::u16string_view utf16A = sqliteUtf16(textA, lengthA, bufferA);
    const std::u16string_view utf16B = sqliteUtf16(textB, lengthB, bufferB);
    return ucol_strcoll(names(), utf16A.data(), int32_t(utf16A.size()), utf16B.data(),
                        int32_t(utf16B.size()));
}

// A LIKE pattern compiled once: the text between '%' signs becomes segments,
// each a list of literal runs (already case-folded) and single-character holes.
class LikePattern
{
  public:
    LikePattern(QStringView pattern, QChar escape) : m_escape(escape)
    {
        Segment current;
        QString literal;
        auto flushLiteral = [&] {
            if (!literal.isEmpty()) {
                const QString folded = literal.toCaseFolded();
                current.items.push_back({false, folded});
                current.length += charCount(folded);
                literal.clear();
            }
        };
        auto flushSegment = [&] {
            flushLiteral();
            if (!current.items.empty())
                m_segments.push_back(std::move(current));
            current = Segment();
        };
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (!escape.isNull() && c == escape) {
                // A trailing escape stands for itself.
                literal += (i + 1 < pattern.size()) ? pattern[++i] : c;
                m_anchoredEnd = true;
            } else if (c == u'%') {
                if (i == 0)
                    m_anchoredStart = false;
                m_hasPercent = true;
                flushSegment();
                m_anchoredEnd = false;
            } else if (c == u'_') {
                flushLiteral();
                current.items.push_back({true, QString()});
                ++current.length;
                m_anchoredEnd = true;
            } else {
                literal += c;
                m_anchoredEnd = true;
            }
        }
        flushSegment();
        m_byteMatchable = true;
        for (const Segment &segment : m_segments) {
            QByteArray bytes;
            for (const Item &item : segment.items) {
                if (item.anyChar)
                    m_byteMatchable = false;
                for (const QChar c : item.literal) {
                    if (c.unicode() >= 0x80)
                        m_byteMatchable = false;
                    bytes += char(c.unicode());
                }
            }
            m_byteSegments.push_back(bytes);
        }
        if (!m_byteMatchable)
            m_byteSegments.clear();
    }

    QChar escape() const { return m_escape; }

    // A pattern of ASCII text and '%' only (what the search window sends) is
    // matched on the UTF-8 bytes themselves: no byte of a character outside
    // ASCII can equal an ASCII byte of the pattern. Only for a byteMatchable() pattern.
    bool matchesBytes(QByteArrayView text) const
    {
        if (!m_hasPercent) {
            if (m_byteSegments.empty())
                return text.isEmpty();
            return text.size() == m_byteSegments.front().size() &&
                   equalsFolded(text.data(), m_byteSegments.front());
        }
        qsizetype pos = 0;
        qsizetype limit = text.size();
        std::size_t first = 0;
        std::size_t last = m_byteSegments.size();
        if (m_anchoredStart) {
            const QByteArray &head = m_byteSegments.front();
            if (text.size() < head.size() || !equalsFolded(text.data(), head))
                return false;
            pos = head.size();
            first = 1;
        }
        if (m_anchoredEnd && last > first) {
            const QByteArray &tail = m_byteSegments[last - 1];
            limit = text.size() - tail.size();
            if (limit < pos || !equalsFolded(text.data() + limit, tail))
                return false;
            --last;
        }
        for (std::size_t i = first; i < last; ++i) {
            const qsizetype at = findFolded(text.first(limit), m_byteSegments[i], pos);
            if (at < 0)
                return false;
            pos = at + m_byteSegments[i].size();
        }
        return true;
    }

    bool byteMatchable() const { return m_byteMatchable; }

    // 'text' must already be case-folded.
    bool matches(QStringView text) const
    {
        if (!m_hasPercent) {
            if (m_segments.empty())
                return text.isEmpty();
            qsizetype end = 0;
            return matchAt(m_segments.front(), text, 0, &end) && end == text.size();
        }
        qsizetype pos = 0;
        qsizetype limit = text.size();
        std::size_t first = 0;
        std::size_t last = m_segments.size();
        if (m_anchoredStart) {
            if (!matchAt(m_segments.front(), text, 0, &pos))
                return false;
            first = 1;
        }
        if (m_anchoredEnd && last > first) {
            const Segment &tail = m_segments[last - 1];
            const qsizetype start = startOfLastChars(text, tail.length);
            qsizetype end = 0;
            if (start < pos || !matchAt(tail, text, start, &end) || end != text.size())
                return false;
            limit = start;
            --last;
        }
        for (std::size_t i = first; i < last; ++i) {
            if (!findFrom(m_segments[i], text, pos, limit, &pos))
                return false;
        }
        return true;
    }

  private:
    static char foldAscii(char c) { return char(c | (unsigned(c - 'A') < 26u ? 0x20 : 0)); }

    // 'lower' holds ASCII in lower case; the text's bytes are compared folded.
    static bool equalsFolded(const char *text, const QByteArray &lower)
    {
        for (qsizetype i = 0; i < lower.size(); ++i) {
            if (foldAscii(text[i]) != lower[i])
                return false;
        }
        return true;
    }

    // First place at or after 'from' where 'lower' stands in the text, any case.
    // Candidates are found with memchr for both cases of the first letter.
    static qsizetype findFolded(QByteArrayView text, const QByteArray &lower, qsizetype from)
    {
        if (lower.isEmpty())
            return from;
        const char *data = text.data();
        const qsizetype last = text.size() - lower.size(); // last possible start
        const char small = lower[0];
        const char big = unsigned(small - 'a') < 26u ? char(small - 0x20) : small;
        auto next = [&](char c, qsizetype at) -> qsizetype {
            if (at > last)
                return -1;
            const void *hit = std::memchr(data + at, c, std::size_t(last - at + 1));
            return hit ? static_cast<const char *>(hit) - data : -1;
        };
        qsizetype nextSmall = next(small, from);
        qsizetype nextBig = big == small ? -1 : next(big, from);
        while (nextSmall >= 0 || nextBig >= 0) {
            const bool takeSmall = nextBig < 0 || (nextSmall >= 0 && nextSmall < nextBig);
            const qsizetype at = takeSmall ? nextSmall : nextBig;
            if (equalsFolded(data + at + 1, lower.sliced(1)))
                return at;
            if (takeSmall)
                nextSmall = next(small, at + 1);
            else
                nextBig = next(big, at + 1);
        }
        return -1;
    }

    struct Item
    {
        bool anyChar;    // '_'
        QString literal; // case-folded
    };
    struct Segment
    {
        std::vector<Item> items;
        qsizetype length = 0; // in characters: '_' is one, a surrogate pair is one
    };

    static qsizetype charSize(QStringView text, qsizetype pos)
    {
        const bool pair =
            pos + 1 < text.size() && text[pos].isHighSurrogate() && text[pos + 1].isLowSurrogate();
        return pair ? 2 : 1;
    }

    static qsizetype charCount(QStringView text)
    {
        qsizetype count = 0;
        for (qsizetype i = 0; i < text.size(); i += charSize(text, i))
            ++count;
        return count;
    }

    // Start of the last 'count' characters, or -1 when the text is shorter.
    static qsizetype startOfLastChars(QStringView text, qsizetype count)
    {
        qsizetype pos = text.size();
        while (count-- > 0) {
            if (pos == 0)
                return -1;
            --pos;
            if (pos > 0 && text[pos].isLowSurrogate() && text[pos - 1].isHighSurrogate())
                --pos;
        }
        return pos;
    }

    static bool matchAt(const Segment &segment, QStringView text, qsizetype pos, qsizetype *end)
    {
        for (const Item &item : segment.items) {
            if (item.anyChar) {
                if (pos >= text.size())
                    return false;
                pos += charSize(text, pos);
            } else {
                if (!text.sliced(pos).startsWith(item.literal))
                    return false;
                pos += item.literal.size();
            }
        }
        *end = pos;
        return true;
    }

    // Leftmost match at or after 'from' that ends no later than 'limit'. The
    // leftmost match also ends earliest, which leaves the most room for the rest.
    static bool findFrom(const Segment &segment, QStringView text, qsizetype from, qsizetype limit,
                         qsizetype *end)
    {
        const Item &head = segment.items.front();
        const QStringView window = text.first(limit);
        qsizetype pos = from;
        while (pos < limit) {
            if (!head.anyChar) {
                pos = window.indexOf(head.literal, pos);
                if (pos < 0)
                    return false;
            }
            qsizetype matchEnd = 0;
            if (matchAt(segment, window, pos, &matchEnd)) {
                *end = matchEnd;
                return true;
            }
            pos += charSize(window, pos);
        }
        return false;
    }

    std::vector<Segment> m_segments;
    std::vector<QByteArray> m_byteSegments; // the segments' literals, when byte-matchable
    bool m_byteMatchable = false;
    QChar m_escape;
    bool m_hasPercent = false;
    bool m_anchoredStart = true;
    bool m_anchoredEnd = true;
};

QByteArrayView utf8Of(sqlite3_value *value)
{
    // The text first: it settles the value's form, which the byte count then measures.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QByteArrayView(text, sqlite3_value_bytes(value));
}

QString textOf(sqlite3_value *value)
{
    return QString::fromUtf8(utf8Of(value));
}

// A search walks every row, so reading a row's text must not cost new strings.

// Whether the text can be matched on its UTF-8 bytes as they stand against an
// ASCII pattern: not when a character outside ASCII folds into ASCII (the
// dotted capital I, the long s, the Kelvin sign), which only full Unicode folding handles.
bool bytesMatchable(QByteArrayView text)
{
    // Lead bytes of the three characters (U+0130, U+017F, U+212A).
    for (const char lead : {'\xC4', '\xC5', '\xE2'}) {
        for (qsizetype at = text.indexOf(lead); at >= 0 && at + 1 < text.size();
             at = text.indexOf(lead, at + 1)) {
            const QByteArrayView rest = text.sliced(at);
            if (rest.startsWith("\xC4\xB0") || rest.startsWith("\xC5\xBF") || rest.startsWith("\xE2\x84\xAA"))
                return false;
        }
    }
    return true;
}

// The text, case-folded for all of Unicode, into one reused buffer.
QStringView foldedText(QByteArrayView utf8)
{
    static thread_local QString buffer;
    static thread_local QStringDecoder decoder(QStringDecoder::Utf8);
    decoder.resetState();
    buffer.resize(utf8.size()); // never more UTF-16 units than UTF-8 bytes
    QChar *end = decoder.appendToBuffer(buffer.data(), utf8);
    buffer.truncate(end - buffer.data());
    buffer = std::move(buffer).toCaseFolded();
    return buffer;
}

// The one way text is matched, in SQL and out: on the bytes where that gives
// the same answer, else on the text folded for all of Unicode.
bool matchesUtf8(const LikePattern &pattern, QByteArrayView utf8)
{
    if (pattern.byteMatchable() && bytesMatchable(utf8))
        return pattern.matchesBytes(utf8);
    return pattern.matches(foldedText(utf8));
}

// like(pattern, text [, escape]): the form SQLite calls for "text LIKE pattern".
void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const auto *escapeBytes = sqlite3_value_text(argv[2]);
        if (sqlite3_value_bytes(argv[2]) == 1 && escapeBytes[0] < 0x80) {
            escape = QChar(escapeBytes[0]);
        } else {
            const QString escapeText = textOf(argv[2]);
            if (escapeText.size() != 1) {
                sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = escapeText.front();
        }
    }
    // The compiled pattern stays with the statement while the pattern argument is unchanged.
    const auto *pattern = static_cast<const LikePattern *>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<LikePattern> compiled;
    if (!pattern || pattern->escape() != escape) {
        compiled = std::make_unique<LikePattern>(textOf(argv[0]), escape);
        pattern = compiled.get();
    }
    sqlite3_result_int(context, matchesUtf8(*pattern, utf8Of(argv[1])) ? 1 : 0);
    if (compiled)
        sqlite3_set_auxdata(context, 0, compiled.release(),
                            [](void *p) { delete static_cast<LikePattern *>(p); });
}

} // namespace

int compareNames(QStringView a, QStringView b)
{
    if (a.isEmpty() || b.isEmpty())
        return compareEmpty(a.size(), b.size());
    return ucol_strcoll(names(), reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
}

int compareNames(QByteArrayView a, QByteArrayView b)
{
    return collateNames(nullptr, int(a.size()), a.data(), int(b.size()), b.data());
}

QString storedNameText(QByteArrayView utf8)
{
    // On well-formed text this conversion is exact decoding, so it serves both.
    std::u16string buffer;
    const std::u16string_view text =
        sqliteUtf16(reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()), buffer);
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

int compareNames(QByteArrayView stored, QStringView text)
{
    return compareNames(QStringView(storedNameText(stored)), text);
}

std::vector<std::size_t> nameOrder(const std::vector<NamedRow> &rows)
{
    // The collator's sort keys order as its comparison does; an empty name
    // comes first (compareNames), and SQL puts a null one before that. The
    // keys go into one block, so that many rows cost no allocation each, and
    // the positions are sorted by them.
    std::vector<std::uint8_t> kinds(rows.size()); // 0 null, 1 empty, 2 text
    std::vector<std::size_t> keyEnds(rows.size());
    std::string keys;
    keys.reserve(rows.size() * 32);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const NamedRow &row = rows[i];
        kinds[i] = row.nameIsNull ? 0 : row.name.isEmpty() ? 1 : 2;
        if (kinds[i] == 2) {
            const auto *text = reinterpret_cast<const UChar *>(row.name.utf16());
            const std::size_t at = keys.size();
            keys.resize(at + 64);
            int32_t length = ucol_getSortKey(names(), text, int32_t(row.name.size()),
                                             reinterpret_cast<uint8_t *>(keys.data() + at), 64);
            if (length > 64) {
                keys.resize(at + std::size_t(length));
                length = ucol_getSortKey(names(), text, int32_t(row.name.size()),
                                         reinterpret_cast<uint8_t *>(keys.data() + at), length);
            }
            keys.resize(at + std::size_t(length));
        }
        keyEnds[i] = keys.size();
    }
    const auto key = [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : keyEnds[i - 1];
        return std::string_view(keys.data() + begin, keyEnds[i] - begin);
    };
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (kinds[a] != kinds[b])
            return kinds[a] < kinds[b];
        const int byKey = key(a).compare(key(b));
        return byKey != 0 ? byKey < 0 : rows[a].id < rows[b].id;
    });
    return order;
}

bool likeMatch(QStringView pattern, QStringView text, QChar escape)
{
    return matchesUtf8(LikePattern(pattern, escape), text.toUtf8());
}

int registerTextFunctions(sqlite3 *db)
{
    int rc = sqlite3_create_collation_v2(db, "NOCASE_UNICODE", SQLITE_UTF8, nullptr, collateNames, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr,
                                        nullptr);
    return rc;
}
