#include "contacts/ContactRows.h"

#include <algorithm>

void ContactRows::assign(const QVector<qint64> &idsInRowOrder)
{
    clear();
    qint64 maxId = 0;
    for (const qint64 id : idsInRowOrder)
        maxId = std::max(maxId, id);
    // Dense when the IDs are near the rows' count, or when the vector already
    // holds them: a group's list after the whole book's reuses its memory
    // rather than hashing every row.
    const bool dense = maxId <= 4 * qint64(idsInRowOrder.size()) + 4096 || maxId < m_rowById.capacity();
    if (dense)
        m_rowById.fill(-1, maxId + 1);
    else
        m_sparse.reserve(idsInRowOrder.size());
    for (int row = 0; row < idsInRowOrder.size(); ++row) {
        const qint64 id = idsInRowOrder[row];
        if (dense && id >= 0)
            m_rowById[id] = row;
        else
            m_sparse.insert(id, row);
    }
}

void ContactRows::clear()
{
    m_rowById.clear();
    m_sparse.clear();
}

int ContactRows::row(qint64 id) const
{
    if (id >= 0 && id < m_rowById.size())
        return m_rowById[id];
    return m_sparse.value(id, -1);
}
