#pragma once

#include <QAbstractListModel>
#include <QString>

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

// The least a list model can be: names in one vector, IDs in another.
class BareModel : public QAbstractListModel
{
  public:
    int rowCount(const QModelIndex &parent) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reset(std::vector<QString> newNames, std::vector<qint64> newIds);

    std::vector<QString> names;
    std::vector<qint64> ids;
};

// The resident memory of this process, in megabytes.
double residentMegabytes();
