#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// A copy of the open book whose name indexes use SQLite's own binary order,
// opened read-write by a bare connection of its own with the program's
// settings and no function or collation of the program registered: the same
// statements on the same schema and rows, without the name collation.
class BinaryNamesBook
{
  public:
    // Copies the book the program has open into 'copyPath'.
    explicit BinaryNamesBook(const QString &copyPath);
    ~BinaryNamesBook();
    BinaryNamesBook(const BinaryNamesBook &) = delete;
    BinaryNamesBook &operator=(const BinaryNamesBook &) = delete;

    sqlite3 *db() const { return m_db; }
    // Runs statements on the copy; throws on an error.
    void exec(const QByteArray &sql) const;

  private:
    sqlite3 *m_db = nullptr;
};
