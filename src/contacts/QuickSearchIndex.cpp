#include "contacts/QuickSearchIndex.h"

#include <QChar>

#include <algorithm>

void QuickSearchIndex::build(int rows, const std::function<QString(int row)> &textOfRow)
{
    clear();
    m_start.reserve(std::size_t(rows) + 1);
    m_order.resize(std::size_t(rows));
    m_keys.reserve(std::size_t(rows) * 20);
    for (int row = 0; row < rows; ++row) {
        m_start.push_back(static_cast<int>(m_keys.size()));
        const QString key = upper(textOfRow(row));
        m_keys.insert(m_keys.end(), key.utf16(), key.utf16() + key.size());
        m_order[std::size_t(row)] = row;
    }
    m_start.push_back(static_cast<int>(m_keys.size()));
    std::sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        const QStringView ka = key(a), kb = key(b);
        return ka < kb || (ka == kb && a < b);
    });
    m_built = true;
}

void QuickSearchIndex::clear()
{
    m_keys.clear();
    m_start.clear();
    m_order.clear();
    m_built = false;
}

QStringView QuickSearchIndex::key(int row) const
{
    const int start = m_start[std::size_t(row)];
    return QStringView(m_keys.data() + start, m_start[std::size_t(row) + 1] - start);
}

int QuickSearchIndex::firstMatch(QStringView typed) const
{
    if (m_order.empty() || typed.contains(QChar(0x00A6)))
        return -1;
    if (typed.isEmpty())
        return 0;
    const QString wanted = upper(typed);
    const QStringView prefix(wanted);
    // Keys that begin with the prefix form one run in key order.
    auto first = std::lower_bound(m_order.begin(), m_order.end(), prefix,
                                  [this](int row, QStringView p) { return key(row) < p; });
    int best = -1;
    for (auto it = first; it != m_order.end() && key(*it).startsWith(prefix); ++it) {
        if (best < 0 || *it < best)
            best = *it;
    }
    return best;
}

QString QuickSearchIndex::upper(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result += QStringView(QChar::fromUcs4(QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]))));
            ++i;
        } else {
            result += c.toUpper();
        }
    }
    return result;
}
