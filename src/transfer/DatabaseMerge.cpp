#include "transfer/DatabaseMerge.h"

#include "data/Collation.h"
#include "data/Commands.h"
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
#include "shell/core/FailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

enum Text {
    OpenBook = 2010,             // "This file is the database the program has open."
    NoFile = 2011,               // "The file does not exist."
    NotOurs = 2012,              // "The file is not a database of this program."
    LogUnreadable = 2015,        // "The latest changes of this file are in %1, ..."
    NotWritten = 2016,           // "The merge could not be written into the open database, ..."
    JournalNotPlayedBack = 2061, // "%1 holds a change of this file that was never finished ..."
    NotRegular = 2545,           // "The file %1 beside this database is not a regular file ..."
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

// A journal of a change to several files at once ends with a mark, after the
// name of a journal of them all: having undone the change, the engine reads
// the file of that name and removes it. A source's journal may name any file
// that way, the open book included, so it is never played back.
bool namesJournalOfSeveralFiles(const QString &journal)
{
    static const QByteArray mark = QByteArray::fromHex("d9d505f920a163d7");
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    return file.size() >= 16 && file.seek(file.size() - mark.size()) && file.read(mark.size()) == mark;
}

// The name the engine is given for a file: the guard judges this very name.
QString engineName(const QString &file)
{
    return QFileInfo(file).absoluteFilePath();
}

// A column's value as stored, NULL as "".
QByteArray bytes(sqlite3_stmt *row, int column)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(row, column)),
                      sqlite3_column_bytes(row, column));
}

// The name without the blanks around it, whatever bytes it holds: the blanks
// are whole characters, so their bytes are exactly what they take in UTF-8.
QByteArray trimmedName(const QByteArray &name)
{
    const QString decoded = QString::fromUtf8(name);
    const QString trimmed = decoded.trimmed();
    if (trimmed.size() == decoded.size())
        return name;
    const qsizetype leading = decoded.indexOf(trimmed);
    const qsizetype front = decoded.left(leading).toUtf8().size();
    const qsizetype back = decoded.mid(leading + trimmed.size()).toUtf8().size();
    return name.mid(front, name.size() - front - back);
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

DatabaseMerge::DatabaseMerge(const QString &path) : DatabaseMerge(path, kSourceTables, true) {}

DatabaseMerge::DatabaseMerge(const QString &path, std::initializer_list<TableColumns> tables, bool merging)
    : m_path(path)
{
    // The book is open, so the guard knows its files; a mere check opens no book.
    if (merging || DE::isOpen())
        DE::instance();
    if (Files::engineReachesBook(engineName(path)))
        throw WordedError(textOrEmpty(OpenBook));
    const QFileInfo file(path);
    if (!file.exists())
        throw WordedError(textOrEmpty(NoFile));
    if (!file.isFile())
        throw WordedError(textOrEmpty(NotOurs));
    if (const QString irregular = Files::irregularCompanion(engineName(path)); !irregular.isEmpty())
        throw WordedError(textOrEmpty(NotRegular).arg(QDir::toNativeSeparators(irregular)));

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
            throw WordedError(textOrEmpty(LogUnreadable).arg(log.fileName()));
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
    checkTables(tables);
}

DatabaseMerge::~DatabaseMerge() = default;

void DatabaseMerge::checkIsBook(const QString &path)
{
    DatabaseMerge probe(path, kProgramTables, false);
}

// Rows of the book found by name as its commands find them (the name
// collation's equality on the stored bytes; of several, the row of the very
// same name, then the lowest ID), for many names at once: sorted together in
// the collation's order, names that compare equal stand side by side, so no
// name costs a scan of the table.
QHash<QByteArray, DatabaseMerge::NameMatch> DatabaseMerge::matchNames(Connection &book, const char *sql,
                                                                      const QList<QByteArray> &names)
{
    struct Named
    {
        QByteArray name;
        qint64 id; // -1 for a name looked for
    };
    std::vector<Named> rows;
    rows.reserve(size_t(names.size()));
    book.statement(sql).forEachRow([&](const RowReader &row) {
        if (!row.isNull(1))
            rows.push_back({row.utf8(1).toByteArray(), row.integer(0)});
    });
    for (const QByteArray &name : names)
        rows.push_back({name, -1});
    // Names looked for come before the book's rows of an equal name, and those by ID.
    std::sort(rows.begin(), rows.end(), [](const Named &a, const Named &b) {
        const int order = compareNames(QByteArrayView(a.name), QByteArrayView(b.name));
        return order != 0 ? order < 0 : a.id < b.id;
    });

    QHash<QByteArray, NameMatch> matches;
    for (std::size_t from = 0; from < rows.size();) {
        std::size_t to = from + 1;
        while (to < rows.size() &&
               compareNames(QByteArrayView(rows[from].name), QByteArrayView(rows[to].name)) == 0)
            ++to;
        const int equals = int(from);
        for (std::size_t i = from; i < to && rows[i].id < 0; ++i) {
            NameMatch match{0, equals};
            for (std::size_t j = from; j < to; ++j) {
                const Named &row = rows[j];
                if (row.id < 0)
                    continue;
                if (match.id == 0)
                    match.id = row.id; // the lowest ID
                if (row.name == rows[i].name) {
                    match.id = row.id;
                    break;
                }
            }
            matches.insert(rows[i].name, match);
        }
        from = to;
    }
    return matches;
}

// Runs a command that adds a named row, its name bound as the source stores
// it (the database compared it so), the other values as the command takes
// them as text; returns the new row's ID.
qint64 DatabaseMerge::insertNamed(const char *command, QByteArrayView name, const QStringList &rest)
{
    Connection &book = DE::instance().cn;
    const Command *add = findCommand(command);
    Statement &insert = book.statement(add->sql, add->name);
    insert.bindUtf8(1, name);
    for (int i = 0; i < rest.size(); ++i) {
        // The values of whole-number parameters are "0" and "1" rights, already checked.
        if (add->params[i + 1] == 'I')
            insert.bindInt(i + 2, rest[i].toLongLong());
        else
            insert.bindText(i + 2, rest[i]);
    }
    insert.execute();
    return book.lastInsertId();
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
    const QByteArray uri = QUrl::fromLocalFile(engineName(file)).toEncoded() + kQuery[int(how)];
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
        !QFile::copy(files.journal, copy + QStringLiteral("-journal")) ||
        namesJournalOfSeveralFiles(copy + QStringLiteral("-journal")))
        throw WordedError(textOrEmpty(JournalNotPlayedBack).arg(QFileInfo(files.journal).fileName()));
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
    throw WordedError(FailureText::cause(engineCode, systemError, m_path), engineCode);
}

void DatabaseMerge::checkTables(std::initializer_list<TableColumns> tables)
{
    const TableCheck check = checkStoredTables(m_source.get(), tables);
    if (check.fault != TableCheck::Fault::None)
        throw WordedError(FailureText::refusal(check, m_path), check.engineCode);
}

// A damaged page can hand over altered values, or lose rows, without an
// error from the engine while the rows are read: the file is read only when
// the engine finds it sound. False when keepGoing stopped the check.
bool DatabaseMerge::checkIntegrity()
{
    bool sound = true;
    if (!eachRow("PRAGMA main.quick_check(1)",
                 [&sound](sqlite3_stmt *row) { sound = sound && bytes(row, 0) == "ok"; }))
        return false;
    if (!sound)
        throw WordedError(FailureText::cause(SQLITE_CORRUPT, 0, m_path), SQLITE_CORRUPT);
    return true;
}

// A statement on the source, stepped row by row; a failure of the engine is
// thrown as the source's, unless the work's own check stopped it.
class DatabaseMerge::Query
{
  public:
    Query(DatabaseMerge &merge, const char *sql) : m_merge(merge), m_db(merge.m_source.get())
    {
        m_rc = sqlite3_prepare_v2(m_db, sql, -1, &m_query, nullptr);
    }
    ~Query() { sqlite3_finalize(m_query); }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    sqlite3_stmt *row() const { return m_query; }
    // The next row; false at the end, and when stopped (stopped() says which).
    bool next()
    {
        if (m_rc == SQLITE_OK || m_rc == SQLITE_ROW)
            m_rc = sqlite3_step(m_query);
        if (m_rc == SQLITE_ROW || m_rc == SQLITE_DONE)
            return m_rc == SQLITE_ROW;
        if (!m_merge.m_stopped)
            m_merge.failReading(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db));
        return false;
    }
    bool stopped() const { return m_rc != SQLITE_ROW && m_rc != SQLITE_DONE; }

  private:
    DatabaseMerge &m_merge;
    sqlite3 *m_db;
    sqlite3_stmt *m_query = nullptr;
    int m_rc = SQLITE_OK;
};

bool DatabaseMerge::eachRow(const char *sql, const std::function<void(sqlite3_stmt *)> &visit)
{
    Query query(*this, sql);
    while (query.next())
        visit(query.row());
    return !query.stopped();
}

template <typename Row>
bool DatabaseMerge::eachBatch(const char *sql, Row (*make)(sqlite3_stmt *),
                              const std::function<bool(const Row &)> &write)
{
    Query query(*this, sql);
    std::vector<Row> batch;
    batch.reserve(kBatchRows);
    for (bool more = true; more;) {
        batch.clear();
        while (batch.size() < kBatchRows && (more = query.next()))
            batch.push_back(make(query.row()));
        m_mostRowsHeld = std::max(m_mostRowsHeld, qint64(batch.size()));
        for (const Row &row : batch) {
            if (!write(row))
                return false;
        }
    }
    return !query.stopped();
}

bool DatabaseMerge::read(const std::function<bool(qint64 rowsRead)> &keepGoing)
{
    if (m_read)
        return true;
    sqlite3 *db = m_source.get();
    m_stopped = false;
    qint64 rowsRead = 0;
    struct Watch
    {
        const std::function<bool(qint64)> &keepGoing;
        DatabaseMerge &merge;
        const qint64 &rowsRead;
    } watch{keepGoing, *this, rowsRead};
    // Asked every thousand steps of the engine, so a long read lets the window
    // paint and stop it; the window's check lets a termination signal's call
    // run and stops for it. Without one, the signal stops the read itself.
    // The handler points at this frame: the signal's own check is put back on
    // every way out while the source is open, a refusal thrown by a check too.
    const auto restore = qScopeGuard([this] {
        if (m_source)
            interruptOnTermination(m_source.get());
    });
    sqlite3_progress_handler(
        db, 1000,
        [](void *context) {
            auto *w = static_cast<Watch *>(context);
            w->merge.m_stopped =
                w->keepGoing ? !w->keepGoing(w->rowsRead) : TerminationSignals::interruptNow();
            return w->merge.m_stopped ? 1 : 0;
        },
        &watch);

    // What is counted here is what run() writes: the source is held at this
    // moment of its history until the merge is done with it.
    if (sqlite3_get_autocommit(db))
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const auto count = [&](const char *sql, qint64 *rows) {
        return eachRow(sql, [&](sqlite3_stmt *row) {
            *rows = sqlite3_column_int64(row, 0);
            rowsRead += *rows;
        });
    };
    const bool complete =
        checkIntegrity() && count("SELECT count(*) FROM main.TblLista", &m_contactCount) &&
        eachRow("SELECT ID, NomeGrupo FROM main.TblGrupos",
                [&](sqlite3_stmt *row) {
                    m_groups.insert(sqlite3_column_int64(row, 0), bytes(row, 1));
                    ++rowsRead;
                }) &&
        eachRow("SELECT ID, Utilizador, Pass, SystemTray, Adicionar, Editar, Eliminar, Grupos, Utilizadores "
                "FROM main.TblUsers",
                [&](sqlite3_stmt *row) {
                    // Trimmed: a name with blanks around it is the user of the name without them.
                    QStringList values = texts(row, 2, 1);
                    for (int right = 3; right < 9; ++right)
                        values.append(text(row, right) == QLatin1String("1") ? QStringLiteral("1")
                                                                             : QStringLiteral("0"));
                    m_users.insert(sqlite3_column_int64(row, 0), {trimmedName(bytes(row, 1)), values});
                    ++rowsRead;
                }) &&
        count("SELECT count(*) FROM main.TblTarefas", &m_taskCount) &&
        count("SELECT count(*) FROM main.TblMemos", &m_memoCount);
    if (!complete) {
        m_contactCount = m_taskCount = m_memoCount = 0;
        m_groups.clear();
        m_users.clear();
        return false;
    }
    m_read = true;
    return true;
}

qint64 DatabaseMerge::groupFor(qint64 sourceGroup, Outcome &outcome)
{
    if (const auto known = m_groupIds.constFind(sourceGroup); known != m_groupIds.constEnd())
        return *known;
    const QByteArray name = m_groups.value(sourceGroup);
    const NameMatch match = m_groupNames.value(name);
    qint64 id = match.id ? match.id : m_groupsCreated.value(match.equals);
    if (!id) {
        // Created shared, whoever owned it in the other book.
        id = insertNamed("cmdAdicionarGrupo", name, {});
        m_groupsCreated.insert(match.equals, id);
        outcome.groupsCreated.append(QString::fromUtf8(name));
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
    const QByteArray &name = user.name;
    const NameMatch match = m_userNames.value(name);
    if (name.isEmpty()) {
        // Nobody can log in without a name: his records become the importing user's.
        ++outcome.usersRefused;
    } else if (const qint64 existing = match.id ? match.id : m_usersCreated.value(match.equals)) {
        id = existing;
    } else if (!state().PermUtilizadores) {
        // Only a user who may manage users creates them; the records become his own.
        ++outcome.recordsToCurrentUser;
    } else if (!Passwords::loginCanMatch(name) || !Passwords::verifiable(user.values.first())) {
        // No login could ever be him: a name nobody can type, a password
        // nothing verifies (or one that would hold every login for minutes
        // and gigabytes). Not brought in.
        ++outcome.usersRefused;
    } else {
        // The stored password string stays valid in any book; the rights are the source's.
        id = insertNamed("cmdAdicionarUser", name, user.values);
        m_usersCreated.insert(match.equals, id);
        m_createdUsers.append(id);
        outcome.usersCreated.append(QString::fromUtf8(name));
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

std::optional<DatabaseMerge::Outcome> DatabaseMerge::run(const Progress &progress,
                                                         const BeyondUndo &beyondUndo)
{
    read();
    Outcome outcome;
    m_groupIds.clear();
    m_userIds.clear();
    m_groupsCreated.clear();
    m_usersCreated.clear();
    m_createdUsers.clear();
    m_mostRowsHeld = 0;
    DE &de = DE::instance();
    const auto insert = [&](const char *command, const QStringList &values) {
        try {
            de.run(command, values);
        } catch (const DbError &error) {
            // A row the book will not take (a value of the wrong kind) is left
            // out and counted; a book that takes nothing more (a full or
            // read-only disk, another program holding it) stops the merge.
            const int refusal = error.engineCode() & 0xff;
            if (error.engineCode() != 0 && refusal != SQLITE_CONSTRAINT && refusal != SQLITE_MISMATCH &&
                refusal != SQLITE_TOOBIG && refusal != SQLITE_RANGE)
                throw;
            ++outcome.rowsRefused;
        }
    };

    const LargeCache cache(de.cn, 256);
    Transaction transaction(de.cn);
    try {
        const bool bookHadUsers = de.run("cmdVerUsers").RecordCount() > 0;
        QList<QByteArray> userNames;
        for (const User &user : std::as_const(m_users))
            userNames.append(user.name);
        m_groupNames = matchNames(de.cn, "SELECT ID, NomeGrupo FROM TblGrupos", m_groups.values());
        m_userNames = matchNames(de.cn, "SELECT ID, Utilizador FROM TblUsers", userNames);
        // The source's rows are read a batch at a time, each batch written
        // before the next is read: what is held never grows with the source.
        int done[3] = {};
        const auto step = [&](Phase phase, qint64 total) {
            return !progress || progress(phase, ++done[phase], int(total));
        };
        const bool written =
            eachBatch<Contact>(
                "SELECT Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, Dia, Mes, Ano, "
                "Email1, Email2, Website, Morada, Obs, Fotografia, Grupo FROM main.TblLista ORDER BY ID",
                [](sqlite3_stmt *row) {
                    return Contact{texts(row, 0, 16), sqlite3_column_type(row, 16) == SQLITE_NULL
                                                          ? -1
                                                          : sqlite3_column_int64(row, 16)};
                },
                [&](const Contact &contact) {
                    if (!m_groups.contains(contact.group)) {
                        ++outcome.contactsWithoutGroup;
                    } else {
                        insert("cmdAdicionarNome", contact.values + QStringList{QString::number(
                                                                        groupFor(contact.group, outcome))});
                    }
                    return step(Contacts, m_contactCount);
                }) &&
            eachBatch<Owned>(
                "SELECT Tarefa, Data, Hora, Utilizador, IDRepeticao FROM main.TblTarefas ORDER BY ID",
                [](sqlite3_stmt *row) {
                    return Owned{texts(row, 0, 3), texts(row, 4, 1), sqlite3_column_int64(row, 3)};
                },
                [&](const Owned &task) {
                    insert("cmdAdicionarTarefa",
                           task.values + QStringList{QString::number(ownerFor(task.owner, outcome))} +
                               task.after);
                    return step(Tasks, m_taskCount);
                }) &&
            eachBatch<Owned>(
                "SELECT Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, FontBold, "
                "FontItalic, CorFundo, Utilizador FROM main.TblMemos ORDER BY ID",
                [](sqlite3_stmt *row) {
                    return Owned{texts(row, 0, 11), {}, sqlite3_column_int64(row, 11)};
                },
                [&](const Owned &memo) {
                    insert("cmdAdicionarMemo",
                           memo.values + QStringList{QString::number(ownerFor(memo.owner, outcome))});
                    return step(Memos, m_memoCount);
                });
        if (!written)
            return std::nullopt; // the transaction is undone as this leaves
        if (!bookHadUsers && !m_createdUsers.isEmpty())
            handOverToFirstUser();
        if (beyondUndo && !beyondUndo())
            return std::nullopt;
        transaction.commit();
    } catch (const WordedError &) {
        throw; // the source could not be read: its own cause
    } catch (const DbError &) {
        // The transaction is undone as this leaves; the book's engine still holds the cause.
        const int code = sqlite3_extended_errcode(de.cn.handle());
        throw WordedError(textOrEmpty(NotWritten) + QStringLiteral("\r\n") +
                              FailureText::cause(code, sqlite3_system_errno(de.cn.handle()), de.cn.path()),
                          code);
    }
    // Done with the source: the file is let go.
    m_source.reset();
    m_copyFolder.reset();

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
