#pragma once

#include <QAbstractListModel>
#include <QString>

#include <string>
#include <vector>

struct sqlite3;

// What the limits of the benchmarks are built from: the least the machine
// needs for the same work, independent of the program's own code paths.

// A connection of its own to the database, as bare as SQLite gives it: read
// only, no mutex, the program's page cache, no memory map; only the name collation is
// registered, so that statements naming it can be prepared (reading an index
// in that order never calls it). Closed by closeBare().
sqlite3 *openBare(const QString &path);
// The same, read-write, with the program's journal and sync settings.
sqlite3 *openBareForWriting(const QString &path);
void closeBare(sqlite3 *db);

// The least a list model can be: the names as UTF-8 in one block, each
// ending at its offset, made QStrings only for the rows the view asks for;
// the IDs in a vector.
class BareModel : public QAbstractListModel
{
  public:
    // The rows of one fill.
    struct Rows
    {
        void add(qint64 id, const unsigned char *name, int bytes)
        {
            ids.push_back(id);
            if (name)
                names.append(reinterpret_cast<const char *>(name), std::size_t(bytes));
            ends.push_back(names.size());
        }
        std::size_t size() const { return ids.size(); }
        void clear() // keeps the memory
        {
            names.clear();
            ends.clear();
            ids.clear();
        }

        std::string names;
        std::vector<std::size_t> ends;
        std::vector<qint64> ids;
    };

    int rowCount(const QModelIndex &parent) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reset(Rows newRows);
    // Empties the model and hands over its rows, emptied, their memory kept
    // for the next fill.
    Rows take();

    Rows rows;
};

// The resident memory of this process, in megabytes.
double residentMegabytes();
