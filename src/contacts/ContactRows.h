#pragma once

#include <QHash>
#include <QVector>

// Which row of the contact list holds a contact, by contact ID. Contact IDs
// are autonumbers and so nearly dense: a vector indexed by ID answers with one
// read, and a scan that asks for every contact in table order reads it in
// sequence. IDs far apart (a book that lost most of its contacts) go into a hash.
class ContactRows
{
  public:
    void assign(const QVector<qint64> &idsInRowOrder);
    void clear();
    int row(qint64 id) const; // -1 when the contact is not listed

  private:
    QVector<int> m_rowById;
    QHash<qint64, int> m_sparse;
};
