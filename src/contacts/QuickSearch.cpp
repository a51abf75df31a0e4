#include "contacts/QuickSearch.h"

#include "data/Collation.h"

#include <QChar>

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
bool beginsWith(QStringView name, QStringView upper)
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

class Search
{
  public:
    Search(QStringView upper, const std::function<QStringView(int)> &nameOfRow)
        : m_upper(upper), m_nameOfRow(nameOfRow)
    {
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
            for (int row = first; row < last && (m_best < 0 || row < m_best); ++row) {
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
    // The first row of [from, to) that does not sort before 'text'.
    int lowerBound(int from, int to, QStringView text) const
    {
        while (from < to) {
            const int middle = from + (to - from) / 2;
            if (compareNames(m_nameOfRow(middle), text) < 0)
                from = middle + 1;
            else
                to = middle;
        }
        return from;
    }

    // The rows of [from, to) whose names begin with 'prefix' in the name order.
    std::pair<int, int> run(QStringView prefix, int from, int to) const
    {
        const int first = lowerBound(from, to, prefix);
        const QString past = prefix.toString() + QChar(0xFFFF);
        return {first, lowerBound(first, to, past)};
    }

    QStringView m_upper;
    const std::function<QStringView(int)> &m_nameOfRow;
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

int firstMatch(QStringView typed, int rows, const std::function<QStringView(int row)> &nameOfRow)
{
    if (rows <= 0 || typed.contains(QChar(0x00A6)))
        return -1;
    if (typed.isEmpty())
        return 0;
    const QString upper = upperOf(typed);
    QString spelling = upper;
    Search search(upper, nameOfRow);
    search.walk(spelling, 0, 0, rows);
    return search.best();
}

} // namespace QuickSearch
