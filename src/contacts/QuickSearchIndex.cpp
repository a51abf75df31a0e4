/*
 * Answers prefix searches by sorting rows on their upper-cased keys and keeping a tree of row
 * minimums over that sorted order. build fills the key buffer, the offsets, the order and the
 * tree. firstMatch then binary-searches the order for the run of keys with the prefix and asks the
 * tree for the smallest row in it.
 */
#include "contacts/QuickSearchIndex.h"

#include <QChar>

#include <algorithm>

namespace {

// Appends the upper case of 'text' to 'out', character by character, so the
// length stays that of the text.
template <typename Out> void appendUpper(QStringView text, Out &out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
            out.push_back(QChar::highSurrogate(upper));
            out.push_back(QChar::lowSurrogate(upper));
            ++i;
        } else {
            out.push_back(c.toUpper().unicode());
        }
    }
}

} // namespace

void QuickSearchIndex::build(int rows, const std::function<QString(int row)> &textOfRow)
{
    clear();
    const std::size_t n = std::size_t(rows);
    m_start.reserve(n + 1);
    m_keys.reserve(n * 24);
    for (int row = 0; row < rows; ++row) {
        m_start.push_back(static_cast<int>(m_keys.size()));
        appendUpper(textOfRow(row), m_keys);
    }
    m_start.push_back(static_cast<int>(m_keys.size()));

    m_order.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_order[i] = int(i);
    // Equal keys fall back to the row number, which makes the ordering strict.
    std::sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        const int order = key(a).compare(key(b));
        return order < 0 || (order == 0 && a < b);
    });

    m_minimum.resize(2 * n);
    std::copy(m_order.begin(), m_order.end(), m_minimum.begin() + std::ptrdiff_t(n));
    // Node i holds the smaller of nodes 2i and 2i+1, and index 0 stays unused. With n=3, the
    // leaves sit at 3..5, node 2 takes the minimum of 4 and 5, and node 1 takes the minimum of 2
    // and 3.
    for (std::size_t i = n; i-- > 1;)
        m_minimum[i] = std::min(m_minimum[2 * i], m_minimum[2 * i + 1]);
    m_built = true;
}

void QuickSearchIndex::clear()
{
    m_keys.clear();
    m_start.clear();
    m_order.clear();
    m_minimum.clear();
    m_built = false;
}

QStringView QuickSearchIndex::key(int row) const
{
    // A row's key runs up to the next row's start, and the extra end entry covers the last row.
    const int start = m_start[std::size_t(row)];
    return QStringView(m_keys.data() + start, m_start[std::size_t(row) + 1] - start);
}

int QuickSearchIndex::smallestRow(int from, int to) const
{
    int best = -1;
    const auto take = [&best](int row) { best = best < 0 ? row : std::min(best, row); };
    const std::size_t n = m_order.size();
    // Bottom-up range query: a left bound on a right child, or a right bound just past a left
    // child, takes that node and steps inward, then both bounds climb to their parents. An empty
    // range returns -1.
    for (std::size_t lo = std::size_t(from) + n, hi = std::size_t(to) + n; lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1)
            take(m_minimum[lo++]);
        if (hi & 1)
            take(m_minimum[--hi]);
    }
    return best;
}

int QuickSearchIndex::firstMatch(QStringView typed) const
{
    if (m_order.empty() || typed.contains(QChar(0x00A6)))
        return -1;
    if (typed.isEmpty())
        return 0;
    std::vector<char16_t> wanted;
    appendUpper(typed, wanted);
    const QStringView prefix(wanted.data(), qsizetype(wanted.size()));
    // The keys that begin with the prefix form one run in key order.
    const auto first = std::lower_bound(m_order.begin(), m_order.end(), prefix,
                                        [this](int row, QStringView p) { return key(row).compare(p) < 0; });
    // Keys with the prefix sort together from 'first', so the run ends where startsWith first
    // fails.
    const auto last = std::partition_point(first, m_order.end(),
                                           [this, prefix](int row) { return key(row).startsWith(prefix); });
    return smallestRow(int(first - m_order.begin()), int(last - m_order.begin()));
}
