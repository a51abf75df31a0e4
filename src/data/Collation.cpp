#include "data/Collation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

// Portuguese (Portugal): the book's home language; for Latin script it orders
// like the common Unicode rule, so names of other languages sort as expected.
QCollator makeCollator()
{
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Portugal));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

int collateNames(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // SQLite hands over aligned native UTF-16 and byte lengths.
    const QStringView viewA(static_cast<const QChar *>(a), lengthA / 2);
    const QStringView viewB(static_cast<const QChar *>(b), lengthB / 2);
    return compareNames(viewA, viewB);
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
    }

    QChar escape() const { return m_escape; }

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
    QChar m_escape;
    bool m_hasPercent = false;
    bool m_anchoredStart = true;
    bool m_anchoredEnd = true;
};

QString textOf(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value));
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
        const QString escapeText = textOf(argv[2]);
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeText.front();
    }
    const QString text = textOf(argv[1]).toCaseFolded();
    // The compiled pattern stays with the statement while the pattern argument is unchanged.
    const auto *kept = static_cast<const LikePattern *>(sqlite3_get_auxdata(context, 0));
    if (kept && kept->escape() == escape) {
        sqlite3_result_int(context, kept->matches(text) ? 1 : 0);
        return;
    }
    auto compiled = std::make_unique<LikePattern>(textOf(argv[0]), escape);
    sqlite3_result_int(context, compiled->matches(text) ? 1 : 0);
    sqlite3_set_auxdata(context, 0, compiled.release(),
                        [](void *p) { delete static_cast<LikePattern *>(p); });
}

} // namespace

const QCollator &nameCollator()
{
    static const QCollator collator = makeCollator();
    return collator;
}

int compareNames(QStringView a, QStringView b)
{
    return nameCollator().compare(a, b);
}

bool likeMatch(QStringView pattern, QStringView text, QChar escape)
{
    return LikePattern(pattern, escape).matches(text.toString().toCaseFolded());
}

int registerTextFunctions(sqlite3 *db)
{
    int rc = sqlite3_create_collation_v2(db, "NOCASE_UNICODE", SQLITE_UTF16_ALIGNED, nullptr, collateNames,
                                         nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr,
                                        nullptr);
    return rc;
}
