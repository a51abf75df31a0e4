#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Merges another database of this program into the open one: its contacts
// with their groups, its tasks and memos with their owners. Groups and users
// are carried by name: one of the same name in the open book is used, or one
// is created. The source is read whole, through a read-only connection of its
// own, before anything is written, and everything is written in one
// transaction: all or nothing.
class DatabaseMerge
{
  public:
    // Opens and reads the source. Throws DbError with a readable reason when
    // the file is the open database itself, cannot be read, or is not a
    // database of this program.
    explicit DatabaseMerge(const QString &path);

    int contactCount() const { return int(m_contacts.size()); }
    int taskCount() const { return int(m_tasks.size()); }
    int memoCount() const { return int(m_memos.size()); }

    struct Outcome
    {
        QString log;              // a line per group and user created
        int contactsWithoutGroup = 0; // left out: their group is not in the source
        int recordsToCurrentUser = 0; // tasks and memos whose owner is not in the source
        int rowsRefused = 0;          // rows the database would not take
    };

    enum Phase { Contacts, Tasks, Memos };
    using Progress = std::function<void(Phase phase, int done, int total)>;

    // Writes the source's records. Throws DbError when the change cannot be
    // made, leaving the book as it was.
    Outcome run(const Progress &progress = {});

  private:
    struct Contact
    {
        QStringList values; // the sixteen columns of cmdAdicionarNome before the group
        qint64 group = 0;
    };
    struct Owned
    {
        QStringList values; // the command's values before the owner
        QStringList after;  // and after it
        qint64 owner = 0;
    };
    struct User
    {
        QStringList values; // name, password and the six rights, as cmdAdicionarUser takes them
    };

    qint64 groupFor(qint64 sourceGroup, Outcome &outcome);
    qint64 ownerFor(qint64 sourceOwner, Outcome &outcome);

    QList<Contact> m_contacts;
    QList<Owned> m_tasks;
    QList<Owned> m_memos;
    QHash<qint64, QString> m_groups; // source ID -> name
    QHash<qint64, User> m_users;     // source ID -> row

    // During run(): source IDs already carried, and the users created.
    QHash<qint64, qint64> m_groupIds;
    QHash<qint64, qint64> m_userIds;
    QList<qint64> m_createdUsers;
};
