#pragma once

#include "data/Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// A row an editor loaded to change it, kept as it was stored then: the values
// of the columns the editor writes, read by column through the command that
// reads the row by its key. Several copies of the program may have the book
// open, so the write reads the row again in its own transaction and goes
// ahead only while the row is still as loaded; when another copy changed it
// meanwhile, the user is asked first, and nothing is written behind his back.
class LoadedRow
{
  public:
    // What the user chose when the row changed since it was loaded (in the
    // order the question offers them).
    enum class Choice { KeepMine, KeepStored, GoBack };
    enum class Outcome {
        Written,    // stored: the row was as loaded, or the user kept his version
        KeptStored, // the user kept the stored row: nothing written
        WentBack,   // the user goes back to the editor: nothing written
        Gone        // the row is no longer in the book: nothing written
    };

    LoadedRow() = default; // nothing loaded (a new row)
    // Reads the row through 'command' (a command returning at most the one
    // row); not loaded when it returns none. Failures throw DbError.
    LoadedRow(const char *command, const QStringList &params, const QStringList &columns);

    bool isLoaded() const { return m_loaded; }
    // The row as it was read (for the editor to show); empty when not loaded.
    const Recordset &row() const { return m_row; }
    // The value of a column as loaded, as an editor's box holds it ("" for NULL).
    QString text(const QString &column) const;

    // Writes the editor's values, one per column as text in the order the
    // columns were given, through 'store', inside one transaction that first
    // reads the row again. When the row is as loaded, 'store' gets them as
    // they are. When it changed, the transaction ends, 'ask' asks the user,
    // and keeping his version writes his changes (the values that differ
    // from the loaded ones) over the row as it is stored then, so that what
    // the other copy changed and he did not stays; a row changed yet again
    // meanwhile is asked about again. The stored row seen last is kept in
    // stored(). Failures throw DbError with nothing written.
    Outcome write(const QStringList &edited, const std::function<void(const QStringList &values)> &store,
                  const std::function<Choice()> &ask);
    // The row as the last write found it stored (the row to show after
    // KeptStored); empty before any write.
    const Recordset &stored() const { return m_stored; }

  private:
    Recordset read() const;
    QList<QVariant> valuesOf(const Recordset &row) const;
    QStringList merged(const QStringList &edited, const Recordset &now) const;

    const char *m_command = nullptr;
    QStringList m_params;
    QStringList m_columns;
    bool m_loaded = false;
    Recordset m_row;
    QList<QVariant> m_values; // by column, as loaded
    Recordset m_stored;
};
