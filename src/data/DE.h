#pragma once

#include "data/Connection.h"
#include "data/Recordset.h"

#include <QString>
#include <QStringList>

// The command set of the database: one connection and the named commands of
// the command table. Created on first use; the connection then stays open
// (the backup closes and reopens it around its copy).
class DE
{
  public:
    static DE &instance();
    static void reset(); // tests: close the connection and forget the instance (both copies')
    // Tests: two copies of the program on one book. Makes the other command
    // set current, with a connection of its own to the same book (opened on
    // first use); called again, it makes the first one current again.
    static void switchCopy();
    // Whether the database has been opened and is open now; never opens it.
    static bool isOpen();
    // The open book's file, as the engine resolved it when it opened the book.
    // A second reader of the book (a report) opens this name, so it reads the
    // very file the program has open, wherever the program was started from.
    static QString bookFile();

    // While one lives, nothing opens the book: a use of DE before it is open
    // fails at once rather than waiting on the file again. Held where the
    // program has refused the book and goes on without it.
    class HoldClosed
    {
      public:
        HoldClosed();
        ~HoldClosed();
        HoldClosed(const HoldClosed &) = delete;
        HoldClosed &operator=(const HoldClosed &) = delete;
    };

    // Runs a command by name with its parameters as text, in order. Returns the
    // rows of a row-returning command, an empty set for the others. A wrong
    // parameter count, a value that is not of its kind (number, date, time) or
    // an engine failure throws DbError, and nothing is written.
    Recordset run(const char *name, const QStringList &params = {});
    // The same command with its rows read one by one in place (see RowReader).
    void forEachRow(const char *name, const QStringList &params,
                    const std::function<void(const RowReader &)> &visit);

    void close();
    void reopen(); // same file as before

    // Makes typed text match literally inside a pattern of the search commands.
    static QString escapeLike(const QString &text);

    // The connection; path() is its connection string. Commands that make one
    // change together run inside a Transaction on it: all or nothing.
    Connection cn;

  private:
    DE();
    Statement &prepared(const char *name, const QStringList &params); // checked and bound
};
