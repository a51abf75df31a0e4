#include "transfer/DatabaseMerge.h"

#include "data/Collation.h"
#include "data/Connection.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "data/Tables.h"
#include "platform/Files.h"
#include "platform/TerminationSignals.h"
#include "shell/core/Passwords.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/TransferFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <initializer_list>

namespace {

enum Text {
    OpenBook = 2010,             // "This file is the database the program has open."
    NoFile = 2011,               // "The file does not exist."
    NotOurs = 2012,              // "The file is not a database of this program."
    Lacks = 2013,                // "The file lacks %1, which every database of this program holds."
    NotStored = 2014,            // "%1 in this file is not plain stored data, ..."
    LogUnreadable = 2015,        // "The latest changes of this file are in %1, ..."
    NotWritten = 2016,           // "The merge could not be written into the open database, ..."
    JournalNotPlayedBack = 2061, // "%1 holds a change of this file that was never finished ..."
};

// The tables and columns the merge reads: every one must be stored data.
const std::initializer_list<TableColumns> kSourceTables = {
    {"TblLista",
     {"ID", "Nome", "Telefone1", "Telefone2", "Fax", "Telemovel1", "Telemovel2", "Telemovel3", "Dia", "Mes",
      "Ano", "Email1", "Email2", "Website", "Morada", "Obs", "Fotografia", "Grupo"}},
    {"TblGrupos", {"ID", "NomeGrupo"}},
    {"TblUsers",
     {"ID", "Utilizador", "Pass", "SystemTray", "Adicionar", "Editar", "Eliminar", "Grupos", "Utilizadores"}},
    {"TblTarefas", {"ID", "Tarefa", "Data", "Hora", "Utilizador", "IDRepeticao"}},
    {"TblMemos",
     {"ID", "Titulo", "Descricao", "LeftForm", "TopForm", "Width", "Height", "FontName", "FontSize",
      "FontBold", "FontItalic", "CorFundo", "Utilizador"}},
};

// A column's value as text, NULL as "".
QString text(sqlite3_stmt *row, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, column)),
                             sqlite3_column_bytes(row, column));
}

QStringList texts(sqlite3_stmt *row, int from, int count)
{
    QStringList values;
    values.reserve(count);
    for (int column = from; column < from + count; ++column)
        values.append(text(row, column));
    return values;
}

} // namespace

void DatabaseMerge::CloseSource::operator()(sqlite3 *db) const
{
    sqlite3_close(db);
}

DatabaseMerge::DatabaseMerge(const QString &path) : m_path(path)
{
    DE::instance(); // the book is open, so the guard knows its files
    // The engine opens the source's log, shared memory and journal by their names as well.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        if (Files::isBookFile(path + QLatin1String(suffix)))
            throw DbError(textOrEmpty(OpenBook));
    }
    const QFileInfo file(path);
    if (!file.exists())
        throw DbError(textOrEmpty(NoFile));
    if (!file.isFile())
        throw DbError(textOrEmpty(NotOurs));

    open(OpenAs::ReadOnly, m_path);
    if (const int rc = loadSchema(); rc != SQLITE_OK) {
        // The names SQLite gives the files beside the database (beside a link's target).
        const Connection::Files files = Connection::filesOf(m_source.get());
        const QFileInfo log(files.log);
        switch (
            accessAfterRefusal(rc, QFileInfo::exists(files.sharedMemory), log.exists() ? log.size() : 0)) {
        case Access::Fails:
            failReading(rc, sqlite3_system_errno(m_source.get()));
        case Access::LogUnreadable:
            throw DbError(textOrEmpty(LogUnreadable).arg(log.fileName()));
        case Access::Immutable:
            open(OpenAs::Immutable, m_path);
            break;
        case Access::RolledBackCopy:
            openRolledBackCopy(files);
            break;
        }
        if (const int again = loadSchema(); again != SQLITE_OK)
            failReading(again, sqlite3_system_errno(m_source.get()));
    }
    checkTables();
}

DatabaseMerge::~DatabaseMerge() = default;

// Rows of the book found by name as its commands find them (the name
// collation's equality; of several, the row of the very same name, then the
// lowest ID), for many names at once: sorted together in the collation's
// order, names that compare equal stand side by side, so no name costs a
// scan of the table.
QHash<QString, DatabaseMerge::NameMatch> DatabaseMerge::matchNames(Connection &book, const char *sql,
                                                                   const QStringList &names)
{
    QStringList bookNames;
    QList<qint64> bookIds;
    book.statement(sql).forEachRow([&](const RowReader &row) {
        if (!row.isNull(1)) {
            bookIds.append(row.integer(0));
            bookNames.append(QString::fromUtf8(row.utf8(1)));
        }
    });
    std::vector<NamedRow> rows;
    rows.reserve(size_t(bookNames.size() + names.size()));
    for (qsizetype i = 0; i < bookNames.size(); ++i)
        rows.push_back({bookNames[i], false, bookIds[i]});
    for (const QString &name : names)
        rows.push_back({name, false, -1}); // before the book's rows of an equal name
    const std::vector<std::size_t> order = nameOrder(rows);

    QHash<QString, NameMatch> matches;
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from + 1;
        while (to < order.size() && compareNames(rows[order[from]].name, rows[order[to]].name) == 0)
            ++to;
        const int equals = int(from);
        for (std::size_t i = from; i < to && rows[order[i]].id < 0; ++i) {
            const QStringView name = rows[order[i]].name;
            NameMatch match{0, equals};
            for (std::size_t j = from; j < to; ++j) {
                const NamedRow &row = rows[order[j]];
                if (row.id < 0)
                    continue;
                if (match.id == 0)
                    match.id = row.id; // the lowest ID
                if (row.name == name) {
                    match.id = row.id;
                    break;
                }
            }
            matches.insert(name.toString(), match);
        }
        from = to;
    }
    return matches;
}

DatabaseMerge::Access DatabaseMerge::accessAfterRefusal(int engineCode, bool logIndexExists, qint64 logSize)
{
    const int primary = engineCode & 0xff;
    if (engineCode == SQLITE_READONLY_ROLLBACK)
        return Access::RolledBackCopy;
    if ((primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY) || logIndexExists)
        return Access::Fails;
    return logSize > 0 ? Access::LogUnreadable : Access::Immutable;
}

void DatabaseMerge::open(OpenAs how, const QString &file)
{
    static const char *const kQuery[] = {"?mode=ro", "?immutable=1", ""};
    const QByteArray uri =
        QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded() + kQuery[int(how)];
    const int flags = how == OpenAs::PrivateCopy ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    sqlite3 *db = nullptr;
    const int rc =
        sqlite3_open_v2(uri.constData(), &db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    m_source.reset(db);
    if (rc != SQLITE_OK)
        failReading(rc, db ? sqlite3_system_errno(db) : 0);
    // Nothing the file defines runs here: no trigger, no view, no function or
    // virtual table from its schema (trusted_schema off), and its schema
    // cannot be changed.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // The book's own collation, which the indexes of a book of this program name.
    registerTextFunctions(db);
    interruptOnTermination(db);
}

// A writer that ended mid-change left its journal: what the file holds is
// only what it held before that change once the journal is played back. The
// source is never written, so the playing back happens on a copy of the file
// and its journal in a folder of our own, as SQLite would do it on the file.
void DatabaseMerge::openRolledBackCopy(const Connection::Files &files)
{
    m_source.reset();
    m_copyFolder = std::make_unique<QTemporaryDir>();
    const QString copy = m_copyFolder->filePath(QStringLiteral("source"));
    if (!m_copyFolder->isValid() || !QFile::copy(files.database, copy) ||
        !QFile::copy(files.journal, copy + QStringLiteral("-journal")))
        throw DbError(textOrEmpty(JournalNotPlayedBack).arg(QFileInfo(files.journal).fileName()));
    open(OpenAs::PrivateCopy, copy);
}

// The first read of the file: whether the engine can read it at all.
int DatabaseMerge::loadSchema()
{
    sqlite3 *db = m_source.get();
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM main.sqlite_schema", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db); // the extended code tells a hot journal
}

void DatabaseMerge::failReading(int engineCode, int systemError) const
{
    throw DbError(TransferFailure::cause(engineCode, systemError, m_path), engineCode);
}

void DatabaseMerge::checkTables()
{
    const TableCheck check = checkStoredTables(m_source.get(), kSourceTables);
    const QString column = check.table + u'.' + check.column;
    switch (check.fault) {
    case TableCheck::Fault::None:
        return;
    case TableCheck::Fault::Unreadable:
        failReading(check.engineCode, sqlite3_system_errno(m_source.get()));
    case TableCheck::Fault::TableMissing:
        throw DbError(textOrEmpty(Lacks).arg(check.table));
    case TableCheck::Fault::TableNotStored:
        throw DbError(textOrEmpty(NotStored).arg(check.table));
    case TableCheck::Fault::ColumnMissing:
        throw DbError(textOrEmpty(Lacks).arg(column));
    case TableCheck::Fault::ColumnNotStored:
        throw DbError(textOrEmpty(NotStored).arg(column));
    }
}

bool DatabaseMerge::eachRow(const char *sql, const std::function<void(sqlite3_stmt *)> &visit)
{
    sqlite3 *db = m_source.get();
    sqlite3_stmt *query = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(query)) == SQLITE_ROW)
            visit(query);
    }
    const int code = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    const int systemError = sqlite3_system_errno(db);
    sqlite3_finalize(query);
    if (code == SQLITE_OK)
        return true;
    if (m_stopped)
        return false;
    failReading(code, systemError);
}

bool DatabaseMerge::read(const std::function<bool()> &keepGoing)
{
    if (m_read)
        return true;
    sqlite3 *db = m_source.get();
    m_stopped = false;
    struct Watch
    {
        const std::function<bool()> &keepGoing;
        bool &stopped;
    } watch{keepGoing, m_stopped};
    // Asked every thousand steps of the engine, so a long read lets the window
    // paint and stop it; the window's check lets a termination signal's call
    // run and stops for it. Without one, the signal stops the read itself.
    sqlite3_progress_handler(
        db, 1000,
        [](void *context) {
            auto *w = static_cast<Watch *>(context);
            w->stopped = w->keepGoing ? !w->keepGoing() : TerminationSignals::interruptNow();
            return w->stopped ? 1 : 0;
        },
        &watch);

    const bool complete =
        eachRow("SELECT Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, Dia, Mes, Ano, "
                "Email1, Email2, Website, Morada, Obs, Fotografia, Grupo FROM main.TblLista ORDER BY ID",
                [this](sqlite3_stmt *row) {
                    m_contacts.append({texts(row, 0, 16), sqlite3_column_type(row, 16) == SQLITE_NULL
                                                              ? -1
                                                              : sqlite3_column_int64(row, 16)});
                }) &&
        eachRow("SELECT ID, NomeGrupo FROM main.TblGrupos",
                [this](sqlite3_stmt *row) { m_groups.insert(sqlite3_column_int64(row, 0), text(row, 1)); }) &&
        eachRow("SELECT ID, Utilizador, Pass, SystemTray, Adicionar, Editar, Eliminar, Grupos, Utilizadores "
                "FROM main.TblUsers",
                [this](sqlite3_stmt *row) {
                    // Trimmed: a name with blanks around it is the user of the name without them.
                    QStringList values = texts(row, 1, 2);
                    values.first() = values.first().trimmed();
                    for (int right = 3; right < 9; ++right)
                        values.append(text(row, right) == QLatin1String("1") ? QStringLiteral("1")
                                                                             : QStringLiteral("0"));
                    m_users.insert(sqlite3_column_int64(row, 0), {values});
                }) &&
        eachRow("SELECT Tarefa, Data, Hora, Utilizador, IDRepeticao FROM main.TblTarefas ORDER BY ID",
                [this](sqlite3_stmt *row) {
                    m_tasks.append({texts(row, 0, 3), texts(row, 4, 1), sqlite3_column_int64(row, 3)});
                }) &&
        eachRow("SELECT Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, FontBold, "
                "FontItalic, CorFundo, Utilizador FROM main.TblMemos ORDER BY ID",
                [this](sqlite3_stmt *row) {
                    m_memos.append({texts(row, 0, 11), {}, sqlite3_column_int64(row, 11)});
                });
    interruptOnTermination(db);
    if (!complete) {
        m_contacts.clear();
        m_groups.clear();
        m_users.clear();
        m_tasks.clear();
        m_memos.clear();
        return false;
    }
    m_source.reset();
    m_copyFolder.reset();
    m_read = true;
    return true;
}

qint64 DatabaseMerge::groupFor(qint64 sourceGroup, Outcome &outcome)
{
    if (const auto known = m_groupIds.constFind(sourceGroup); known != m_groupIds.constEnd())
        return *known;
    const QString name = m_groups.value(sourceGroup);
    const NameMatch match = m_groupNames.value(name);
    qint64 id = match.id ? match.id : m_groupsCreated.value(match.equals);
    if (!id) {
        // Created shared, whoever owned it in the other book.
        DE &de = DE::instance();
        de.run("cmdAdicionarGrupo", {name});
        id = de.cn.lastInsertId();
        m_groupsCreated.insert(match.equals, id);
        outcome.groupsCreated.append(name);
    }
    m_groupIds.insert(sourceGroup, id);
    return id;
}

qint64 DatabaseMerge::ownerFor(qint64 sourceOwner, Outcome &outcome)
{
    if (const auto known = m_userIds.constFind(sourceOwner); known != m_userIds.constEnd())
        return *known;
    const qint64 currentUser = state().IDUtilizador.toLongLong();
    qint64 id = currentUser;
    if (!m_users.contains(sourceOwner)) {
        ++outcome.recordsToCurrentUser;
        return id; // not remembered: each such record is counted
    }
    const User &user = m_users.value(sourceOwner);
    const QString &name = user.values.first();
    const NameMatch match = m_userNames.value(name);
    if (name.isEmpty()) {
        // Nobody can log in without a name: his records become the importing user's.
        ++outcome.usersRefused;
    } else if (const qint64 existing = match.id ? match.id : m_usersCreated.value(match.equals)) {
        id = existing;
    } else if (!state().PermUtilizadores) {
        // Only a user who may manage users creates them; the records become his own.
        ++outcome.recordsToCurrentUser;
    } else if (Passwords::costlierThanOurs(user.values.at(1))) {
        // His password would hold every login for minutes and gigabytes: not brought in.
        ++outcome.usersRefused;
    } else {
        // The stored password string stays valid in any book; the rights are the source's.
        DE &de = DE::instance();
        de.run("cmdAdicionarUser", user.values);
        id = de.cn.lastInsertId();
        m_usersCreated.insert(match.equals, id);
        m_createdUsers.append(id);
        outcome.usersCreated.append(name);
    }
    m_userIds.insert(sourceOwner, id);
    return id;
}

// A book that had no users needs a login once the merge has created some:
// what belonged to nobody who can log in (the book's own tasks, memos and
// mail accounts, and what the merge gave the importing user, ID 0) goes to
// the first user, as when the first user is created by hand. Groups of
// owner 0 stay shared, seen by every user.
void DatabaseMerge::handOverToFirstUser()
{
    const QByteArray first = QByteArray::number(m_createdUsers.first());
    Connection &book = DE::instance().cn;
    for (const auto &[table, owner] :
         {std::pair{"TblTarefas", "Utilizador"}, std::pair{"TblMemos", "Utilizador"},
          std::pair{"TblEmails", "IdUtilizador"}})
        book.execute(QByteArray("UPDATE ") + table + " SET " + owner + " = " + first + " WHERE " + owner +
                     " NOT IN (SELECT ID FROM TblUsers)");
    book.execute("UPDATE TblGrupos SET IdUtilizador = " + first +
                 " WHERE IdUtilizador <> 0 AND IdUtilizador NOT IN (SELECT ID FROM TblUsers)");
}

DatabaseMerge::Outcome DatabaseMerge::run(const Progress &progress)
{
    read();
    Outcome outcome;
    m_groupIds.clear();
    m_userIds.clear();
    m_groupsCreated.clear();
    m_usersCreated.clear();
    m_createdUsers.clear();
    DE &de = DE::instance();
    const auto insert = [&](const char *command, const QStringList &values) {
        try {
            de.run(command, values);
        } catch (const DbError &) {
            // A row the book will not take (a value of the wrong kind) is left out and counted.
            ++outcome.rowsRefused;
        }
    };

    const LargeCache cache(de.cn, 256);
    Transaction transaction(de.cn);
    try {
        const bool bookHadUsers = de.run("cmdVerUsers").RecordCount() > 0;
        QStringList userNames;
        for (const User &user : std::as_const(m_users))
            userNames.append(user.values.first());
        m_groupNames = matchNames(de.cn, "SELECT ID, NomeGrupo FROM TblGrupos", m_groups.values());
        m_userNames = matchNames(de.cn, "SELECT ID, Utilizador FROM TblUsers", userNames);
        int done = 0;
        for (const Contact &contact : std::as_const(m_contacts)) {
            if (!m_groups.contains(contact.group)) {
                ++outcome.contactsWithoutGroup;
            } else {
                insert("cmdAdicionarNome",
                       contact.values + QStringList{QString::number(groupFor(contact.group, outcome))});
            }
            if (progress)
                progress(Contacts, ++done, int(m_contacts.size()));
        }
        done = 0;
        for (const Owned &task : std::as_const(m_tasks)) {
            insert("cmdAdicionarTarefa",
                   task.values + QStringList{QString::number(ownerFor(task.owner, outcome))} + task.after);
            if (progress)
                progress(Tasks, ++done, int(m_tasks.size()));
        }
        done = 0;
        for (const Owned &memo : std::as_const(m_memos)) {
            insert("cmdAdicionarMemo",
                   memo.values + QStringList{QString::number(ownerFor(memo.owner, outcome))});
            if (progress)
                progress(Memos, ++done, int(m_memos.size()));
        }
        if (!bookHadUsers && !m_createdUsers.isEmpty())
            handOverToFirstUser();
        transaction.commit();
    } catch (const DbError &) {
        // The transaction is undone as this leaves; the book's engine still holds the cause.
        const int code = sqlite3_extended_errcode(de.cn.handle());
        throw DbError(textOrEmpty(NotWritten) + QStringLiteral("\r\n") +
                          TransferFailure::cause(code, sqlite3_system_errno(de.cn.handle()), de.cn.path()),
                      code);
    }

    // A created user starts with mail notification every 60 minutes and no
    // Messenger: the settings file is written once for all of them.
    QList<ChaveINI> settings;
    for (const qint64 id : std::as_const(m_createdUsers)) {
        const QString suffix = QString::number(id);
        settings.append(
            {QStringLiteral("emailnotify") + suffix, QStringLiteral("activo"), QStringLiteral("1")});
        settings.append(
            {QStringLiteral("emailnotify") + suffix, QStringLiteral("minutos"), QStringLiteral("60")});
        settings.append(
            {QStringLiteral("messenger") + suffix, QStringLiteral("activo"), QStringLiteral("0")});
    }
    Escrever_INI_Juntos(settings);
    return outcome;
}
