#include "contacts/QuickSearch.h"

#include "data/Collation.h"

#include <QChar>

#include <algorithm>
#include <utility>

namespace QuickSearch {

namespace {

// Upper case, character by character (the simple mapping), so the length
// stays that of the text and a name's first k characters give the first k of
// its upper case.
QString upperOf(QStringView text)
{
    QString upper;
    upper.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
            upper += QChar(QChar::highSurrogate(u));
            upper += QChar(QChar::lowSurrogate(u));
            ++i;
        } else {
            upper += c.toUpper();
        }
    }
    return upper;
}

// Whether the upper case of the name begins with 'upper', read in place.
bool beginsWithUpper(QStringView name, QStringView upper)
{
    if (name.size() < upper.size())
        return false;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, name[i + 1]));
            if (upper[i] != QChar(QChar::highSurrogate(u)) ||
                (i + 1 < upper.size() && upper[i + 1] != QChar(QChar::lowSurrogate(u))))
                return false;
            ++i;
        } else if (c != upper[i] && c.toUpper() != upper[i]) {
            return false;
        }
    }
    return true;
}

// The bytes of a stored name's first characters as the name order reads them
// (a lead byte takes every continuation byte after it, see storedNameText):
// what they read as is how the whole name begins, and a name of megabytes is
// not read to its end.
QByteArrayView leadingCharacters(QByteArrayView name, qsizetype characters)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(name.data());
    qsizetype at = 0;
    for (qsizetype read = 0; read < characters && at < name.size(); ++read) {
        if (bytes[at++] >= 0xC0) {
            while (at < name.size() && (bytes[at] & 0xC0) == 0x80)
                ++at;
        }
    }
    return name.first(at);
}

// The same on a stored name, read as the name order reads it, so that every
// name that matches lies in the run of the text in the database's order.
bool beginsWith(QByteArrayView name, QStringView upper)
{
    return beginsWithUpper(storedNameText(leadingCharacters(name, upper.size())), upper);
}

constexpr qsizetype kKeyUnits = 4;

// Puts a unit at its place in a key: the first unit in the highest bits.
void putUnit(quint64 &key, qsizetype at, char16_t unit)
{
    if (at < kKeyUnits)
        key |= quint64(unit) << (16 * (kKeyUnits - 1 - at));
}

class Search
{
  public:
    Search(QStringView upper, const NameOfRow &nameOfRow, const Keys *keys)
        : m_upper(upper), m_nameOfRow(nameOfRow), m_keys(keys)
    {
        // The typed text is upper-cased already; a name's key holds its upper
        // case, so a name that begins with the text has these units in its key.
        const qsizetype units = std::min(upper.size(), kKeyUnits);
        for (qsizetype i = 0; i < units; ++i)
            putUnit(m_want, i, upper[i].unicode());
        m_mask = ~quint64(0) << (16 * (kKeyUnits - units));
    }

    // Narrows [from, to), the rows that begin with spelling[0, done) in the
    // name order, letter by letter where a letter has a twin that sorts apart,
    // and walks the run of the whole spelling.
    void walk(QString &spelling, qsizetype done, int from, int to)
    {
        qsizetype at = done;
        while (at < m_upper.size() && sortsApartFrom(m_upper[at]).isNull())
            ++at;
        if (at == m_upper.size()) {
            // Half a character at the end (text cut inside a surrogate pair)
            // has no place in the order: the run of the text before it holds
            // every name that may match.
            QStringView key(spelling);
            if (key.back().isHighSurrogate())
                key.chop(1);
            const auto [first, last] = run(key, from, to);
            const int end = m_best < 0 ? last : std::min(last, m_best);
            for (int row = nextKeyMatch(first, end); row < end; row = nextKeyMatch(row + 1, end)) {
                if (beginsWith(m_nameOfRow(row), m_upper)) {
                    m_best = row;
                    break;
                }
            }
            return;
        }
        for (const QChar letter : {m_upper[at], sortsApartFrom(m_upper[at])}) {
            spelling[at] = letter;
            const auto [first, last] = run(QStringView(spelling).left(at + 1), from, to);
            if (first < last && (m_best < 0 || first < m_best))
                walk(spelling, at + 1, first, last);
        }
    }

    int best() const { return m_best; }

  private:
    // The first row of [from, end) whose key may begin with the text (every
    // row when there are no keys); 'end' when there is none.
    int nextKeyMatch(int from, int end) const
    {
        if (!m_keys)
            return from;
        const quint64 *keys = m_keys->data();
        // Eight keys at a time without a branch each, which the compiler can
        // turn into vector instructions.
        while (from + 8 <= end) {
            bool any = false;
            for (int i = 0; i < 8; ++i)
                any |= (keys[from + i] & m_mask) == m_want;
            if (any)
                break;
            from += 8;
        }
        while (from < end && (keys[from] & m_mask) != m_want)
            ++from;
        return from;
    }

    // The first row of [from, to) that does not sort before 'text'.
    // A name is compared by a prefix some characters longer than the text:
    // where the two differ within the text's length the prefix tells as the
    // whole name does, and where the text runs out first the longer prefix
    // already sorts after it; a name of megabytes is not read to its end.
    int lowerBound(int from, int to, QStringView text) const
    {
        while (from < to) {
            const int middle = from + (to - from) / 2;
            if (compareNames(leadingCharacters(m_nameOfRow(middle), text.size() + 64), text) < 0)
                from = middle + 1;
            else
                to = middle;
        }
        return from;
    }

    // The rows of [from, to) whose names begin with 'prefix' in the name order.
    std::pair<int, int> run(QStringView prefix, int from, int to) const
    {
        const QString past = prefix.toString() + QChar(0xFFFF);
        const int first = lowerBound(from, to, prefix);
        return {first, lowerBound(first, to, past)};
    }

    QStringView m_upper;
    const NameOfRow &m_nameOfRow;
    const Keys *m_keys;
    quint64 m_want = 0;
    quint64 m_mask = 0;
    int m_best = -1;
};

} // namespace

QChar sortsApartFrom(QChar upper)
{
    // Found by comparing every character with its upper case in the name order.
    switch (upper.unicode()) {
    case u'I':
        return QChar(0x0131); // dotless i
    case u'S':
        return QChar(0x017F); // long s
    case 0x0399:
        return QChar(0x0345); // combining Greek ypogegrammeni, upper-cased to iota
    case 0x1E60:
        return QChar(0x1E9B); // long s with dot above
    default:
        return QChar();
    }
}

namespace {

int find(QStringView typed, int rows, const NameOfRow &nameOfRow, const Keys *keys)
{
    if (rows <= 0 || typed.contains(QChar(0x00A6)))
        return -1;
    if (typed.isEmpty())
        return 0;
    const QString upper = upperOf(typed);
    QString spelling = upper;
    Search search(upper, nameOfRow, keys);
    search.walk(spelling, 0, 0, rows);
    return search.best();
}

} // namespace

int firstMatch(QStringView typed, int rows, const NameOfRow &nameOfRow)
{
    return find(typed, rows, nameOfRow, nullptr);
}

int firstMatch(QStringView typed, int rows, const NameOfRow &nameOfRow, const Keys &keys)
{
    return find(typed, rows, nameOfRow, keys.size() == std::size_t(qMax(rows, 0)) ? &keys : nullptr);
}

quint64 keyOf(QStringView name)
{
    // Upper-cased as the typed text is (upperOf), without building a string:
    // a pair that the fourth unit cuts is upper-cased whole.
    quint64 key = 0;
    const qsizetype units = std::min(name.size(), kKeyUnits);
    for (qsizetype i = 0; i < units; ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, name[i + 1]));
            putUnit(key, i, QChar::highSurrogate(u));
            putUnit(key, i + 1, QChar::lowSurrogate(u));
            ++i;
        } else {
            const char16_t unit = c.unicode();
            // Most names are mostly ASCII, whose upper case needs no table.
            putUnit(key, i,
                    unit < 0x80 ? char16_t(unit >= u'a' && unit <= u'z' ? unit - 0x20 : unit)
                                : c.toUpper().unicode());
        }
    }
    return key;
}

quint64 keyOf(QByteArrayView utf8Name)
{
    // The first four UTF-16 units decoded in place, as every name of a book
    // passes through here on each reload; text that is not plain UTF-8 (a
    // broken sequence, a byte-order mark, U+FFFE or U+FFFF) is read as the
    // name order reads it.
    const auto decoded = [&] { return keyOf(storedNameText(leadingCharacters(utf8Name, kKeyUnits))); };
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8Name.data());
    char16_t units[kKeyUnits + 1]; // a pair may begin at the last place
    qsizetype count = 0;
    for (qsizetype at = 0; count < kKeyUnits && at < utf8Name.size();) {
        const unsigned char lead = bytes[at];
        const int length = lead < 0x80   ? 1
                           : lead < 0xC2 ? 0
                           : lead < 0xE0 ? 2
                           : lead < 0xF0 ? 3
                           : lead < 0xF5 ? 4
                                         : 0;
        if (length == 0 || at + length > utf8Name.size())
            return decoded();
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            if ((bytes[at + i] & 0xC0) != 0x80)
                return decoded();
            c = (c << 6) | (bytes[at + i] & 0x3F);
        }
        // A lead byte takes every continuation byte after it, as the name order reads it.
        const bool trailing =
            length > 1 && at + length < utf8Name.size() && (bytes[at + length] & 0xC0) == 0x80;
        if (trailing)
            return decoded();
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF || c == 0xFEFF || c == 0xFFFE ||
            c == 0xFFFF)
            return decoded();
        if (c >= 0x10000) {
            units[count++] = QChar::highSurrogate(c);
            units[count++] = QChar::lowSurrogate(c);
        } else {
            units[count++] = char16_t(c);
        }
        at += length;
    }
    return keyOf(QStringView(units, count));
}

} // namespace QuickSearch
