/*
 * Reloads the main list's contacts by hand from a book on a read-only connection of its own, and
 * paints them in a uniform-row view. The constructor prepares three statements and shows the view
 * at the given geometry. Each reload() builds fresh rows, rebuilds the table of row by contact ID,
 * resets the model and repaints. bareList() makes one list per book size on first use and keeps it
 * in a map until freeBareLists() runs.
 */
#include "support/BareList.h"

#include "shell/Main.h"
#include "support/BookWindow.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>

BareList::BareList(const QString &database, const QRect &geometry) : m_db(openBare(database))
{
    sqlite3_prepare_v2(m_db, "SELECT ID FROM TblGrupos WHERE IdUtilizador = 0", -1, &m_groups, nullptr);
    sqlite3_prepare_v2(m_db, "SELECT ID, Nome, Grupo FROM TblLista ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
                       -1, &m_all, nullptr);
    sqlite3_prepare_v2(
        m_db, "SELECT ID, Nome FROM TblLista WHERE Grupo = ? ORDER BY Nome COLLATE NOCASE_UNICODE, ID", -1,
        &m_group, nullptr);
    m_view.setUniformItemSizes(true);
    m_view.setModel(&m_model);
    m_view.setGeometry(geometry);
    m_view.show();
}

BareList::~BareList()
{
    sqlite3_finalize(m_groups);
    sqlite3_finalize(m_all);
    sqlite3_finalize(m_group);
    closeBare(m_db);
}

void BareList::reload(qint64 group)
{
    // The old list goes first, as in the reload; its memory takes the new one.
    BareModel::Rows rows = m_model.take();
    if (group == 0) {
        // A flag per group ID, as the vector's index: for groups 3 and 7 it grows to 8 entries,
        // and only entries 3 and 7 are set.
        std::vector<char> seen;
        while (sqlite3_step(m_groups) == SQLITE_ROW) {
            const auto id = std::size_t(sqlite3_column_int64(m_groups, 0));
            if (id >= seen.size())
                seen.resize(id + 1, 0);
            seen[id] = 1;
        }
        // Each statement is reset after its walk so that the next reload can step it again from
        // the start.
        sqlite3_reset(m_groups);
        while (sqlite3_step(m_all) == SQLITE_ROW) {
            // A contact whose group ID has no flag, or lies past the vector's end, is left out.
            const auto inGroup = std::size_t(sqlite3_column_int64(m_all, 2));
            if (inGroup < seen.size() && seen[inGroup])
                rows.add(sqlite3_column_int64(m_all, 0), sqlite3_column_text(m_all, 1),
                         sqlite3_column_bytes(m_all, 1));
        }
        sqlite3_reset(m_all);
    } else {
        // The group is bound again on every reload, after the reset of the previous walk.
        sqlite3_bind_int64(m_group, 1, group);
        while (sqlite3_step(m_group) == SQLITE_ROW)
            rows.add(sqlite3_column_int64(m_group, 0), sqlite3_column_text(m_group, 1),
                     sqlite3_column_bytes(m_group, 1));
        sqlite3_reset(m_group);
    }
    // The row of each contact by ID, which the list keeps for the windows
    // that select a contact.
    std::fill(m_rowById.begin(), m_rowById.end(), -1);
    for (std::size_t row = 0; row < rows.ids.size(); ++row) {
        const auto id = std::size_t(rows.ids[row]);
        if (id >= m_rowById.size())
            m_rowById.resize(id + 1, -1);
        m_rowById[id] = int(row);
    }
    m_model.reset(std::move(rows));
    // repaint() paints at once instead of scheduling a paint, so the paint is part of the reload.
    m_view.viewport()->repaint();
}

namespace {

std::map<int, std::unique_ptr<BareList>> g_lists;

} // namespace

BareList &bareList(int contacts)
{
    // operator[] adds an empty entry for a new size, so each list is built only once.
    auto &list = g_lists[contacts];
    if (!list)
        list =
            std::make_unique<BareList>(bookDatabase(contacts), bookWindow(contacts).ListaNomes->geometry());
    return *list;
}

void freeBareLists()
{
    // Destroying the lists finalizes their statements and closes their connections.
    g_lists.clear();
}
