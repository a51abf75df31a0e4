#pragma once

#include "support/Limits.h"

#include <QListView>
#include <QRect>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The floor of the main list's reload, written by hand: on a bare connection
// of its own to a book, the contacts read in name order from the name index,
// those of other users' groups left out by a flag per group ID, the names
// kept as UTF-8 in one block (BareModel) and made QStrings only for the rows
// the view paints, each contact's row kept by ID, a bare model reset of a
// uniform-row list view and its paint.
class BareList
{
  public:
    BareList(const QString &database, const QRect &geometry);
    ~BareList();
    BareList(const BareList &) = delete;
    BareList &operator=(const BareList &) = delete;

    // The contacts of the groups seen (group 0), or of one group, into the view.
    void reload(qint64 group);

    std::size_t rows() const { return m_model.rows.size(); }
    // The row of a contact; -1 when it is not listed.
    int rowOf(qint64 id) const
    {
        return id >= 0 && std::size_t(id) < m_rowById.size() ? m_rowById[std::size_t(id)] : -1;
    }

  private:
    sqlite3 *m_db;
    sqlite3_stmt *m_groups = nullptr;
    sqlite3_stmt *m_all = nullptr;
    sqlite3_stmt *m_group = nullptr;
    QListView m_view;
    BareModel m_model;
    std::vector<int> m_rowById;
};

// The bare list of the book of that size (bookDatabase), beside the main
// window's list, made once for the whole run; freeBareLists() frees them
// before the application ends.
BareList &bareList(int contacts);
void freeBareLists();
