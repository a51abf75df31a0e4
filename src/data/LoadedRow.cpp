/*
 * Implements the guarded write of an editor's row. The constructor reads the row once through the
 * named command and keeps the listed columns' values. write opens an immediate transaction, reads
 * the row again and compares every column by type and value, and stores only on a match. On a
 * mismatch it makes that read the new expected values, ends the transaction and asks. KeepMine
 * loops, so the next read is compared with what the user was just shown, and merged then keeps
 * only his own edits.
 */
#include "data/LoadedRow.h"

#include "data/DE.h"
#include "data/DbError.h"

namespace {

// Equal as stored: the same kind of value (NULL, number, text) and the same value.
bool sameStored(const QVariant &a, const QVariant &b)
{
    // Comparing the meta types first keeps an integer 5 and a text "5" apart, whatever QVariant's
    // == does across types.
    return a.metaType() == b.metaType() && a == b;
}

QString asText(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

} // namespace

LoadedRow::LoadedRow(const char *command, const QStringList &params, const QStringList &columns)
    : m_command(command), m_params(params), m_columns(columns)
{
    m_row = read();
    // A command that returns no row leaves the object not loaded, and write then reports Gone.
    m_loaded = !m_row.eof();
    if (m_loaded)
        m_values = valuesOf(m_row);
}

QString LoadedRow::text(const QString &column) const
{
    const qsizetype index = m_columns.indexOf(column);
    // An unknown column reads as "", not as an error.
    return m_loaded && index >= 0 ? asText(m_values[index]) : QString();
}

Recordset LoadedRow::read() const
{
    return DE::instance().run(m_command, m_params);
}

QList<QVariant> LoadedRow::valuesOf(const Recordset &row) const
{
    QList<QVariant> values;
    for (const QString &column : m_columns)
        values << row.value(column);
    return values;
}

QStringList LoadedRow::merged(const QStringList &edited, const Recordset &now) const
{
    QStringList values;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // An edit is judged against the value as loaded, not as stored now. Example: loaded Nome
        // "Ana" and phone "1"; the user makes Nome "Ana M"; another copy sets the phone to "2";
        // the merge gives "Ana M" and "2".
        const bool changedHere = edited[i] != asText(m_values[i]);
        values << (changedHere ? edited[i] : asText(now.value(m_columns[i])));
    }
    return values;
}

LoadedRow::Outcome LoadedRow::write(const QStringList &edited,
                                    const std::function<void(const QStringList &values)> &store,
                                    const std::function<Choice()> &ask)
{
    if (!m_loaded)
        return Outcome::Gone;
    // The count is checked before any transaction starts, so a mismatch writes nothing.
    if (edited.size() != m_columns.size())
        throw DbError(QStringLiteral("%1: %2 values for %3 columns")
                          .arg(QString::fromLatin1(m_command))
                          .arg(edited.size())
                          .arg(m_columns.size()));
    QList<QVariant> expected = m_values;
    bool keepMine = false;
    for (;;) {
        {
            DE &de = DE::instance();
            // Nobody writes between this read and the write.
            Transaction change(de.cn, Transaction::Start::Immediate);
            // Reading inside the immediate transaction keeps this read and the store together.
            m_stored = read();
            if (m_stored.eof())
                return Outcome::Gone;
            const QList<QVariant> now = valuesOf(m_stored);
            if (std::equal(now.begin(), now.end(), expected.begin(), expected.end(), sameStored)) {
                store(keepMine ? merged(edited, m_stored) : edited);
                change.commit();
                return Outcome::Written;
            }
            // The next pass compares with this read, so a row changed again while the user was
            // asked leads to a second question.
            expected = now;
        }
        // Asked outside the transaction: the other copy can go on writing
        // while the user thinks.
        switch (ask()) {
        case Choice::KeepMine:
            keepMine = true;
            break;
        case Choice::KeepStored:
            return Outcome::KeptStored;
        case Choice::GoBack:
            return Outcome::WentBack;
        }
    }
}
