// Import, merge and backup at 100,000 contacts, each beside its limit in the
// same run:
// - Import: a 100,000-line data file of the older version read and added to
//   a group, next to inserting the same rows bare (values cut and made UTF-8
//   beforehand, one prepared statement, one transaction, the program's large
//   page cache for a long change) on the same connection; the goal is within
//   twice the bare inserts.
// - Merge: a second book of 100,000 contacts read and merged; the goal is
//   under 3 seconds (counter limit_ms), shown next to inserting its contacts
//   bare, which no merge can beat.
// - SourceCheck: the engine's quick_check and integrity_check of that source,
//   the second within about twice the first for the merge to run it.
// - Import and merge again beside the same bare inserts into a copy of the
//   book whose name indexes use the binary order (_binaryNames): what the
//   name collation adds; the goal is within 1.3 times that.
// - Backup: the book of 100,000 contacts copied into a folder (through the
//   engine, flushed and renamed), next to the same work done by hand on the
//   program's connection with SQLite alone; the goal is within twice that.
// - ImportMemory and MergeMemory: the memory an import and a merge hold at
//   100,000 and 1,000,000 rows, beside SQLite's own (see there).
// The book is put back as it was between iterations, outside the measured time.

#include "data/Collation.h"
#include "data/DE.h"
#include "shell/core/SharedState.h"
#include "support/BinaryNames.h"
#include "support/Restoring.h"
#include "support/Seed.h"
#include "transfer/Backup.h"
#include "transfer/DatabaseMerge.h"
#include "transfer/OldDataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kContacts = 100000;
constexpr unsigned kSeed = 42;
constexpr int kRepetitions = 5;

const char kTerminators[16] = {'\xA5', '\xA6', '\xB6', '\xE6', '\xDE', '\xA2', '\xA7', '\xC6',
                               '\xBF', '\xA1', '\xFF', '\xB1', '\xDF', '\xF8', '\xB5', '\xA4'};

qint64 scalar(const char *sql)
{
    return DE::instance().cn.statement(sql).fetchAll().id(0, 0);
}

// A data file as the older version wrote it: a header, then one contact per
// line in Windows-1252 with accents, month names and notes of some length.
QByteArray dataFile(int lines)
{
    static const char *const months[] = {"janeiro",  "fevereiro", "março",    "abril",
                                         "maio",     "junho",     "julho",    "agosto",
                                         "setembro", "outubro",   "novembro", "dezembro"};
    QByteArray file = "Zembra 4.3\r\n";
    for (int i = 0; i < lines; ++i) {
        const QString n = QString::number(i);
        const QStringList fields = {
            QStringLiteral("Ana Conceição Sousa ") + n,
            "21" + n,
            "22" + n,
            "91" + n,
            QStringLiteral("ana") + n + "@exemplo.pt",
            QStringLiteral("ana") + n + "@exemplo.pt",
            QStringLiteral("http://www.exemplo.pt/") + n,
            QStringLiteral("Rua do Salitre, ") + n + QStringLiteral(" Lisboa"),
            QString::number(i % 28 + 1),
            QString::fromUtf8(months[i % 12]),
            QStringLiteral("Notas sobre o contacto número %1: reunião às terças, café à tarde, "
                           "não ligar depois das 21h; aniversário do filho em março.")
                .arg(i),
            "93" + n,
            "96" + n,
            QString(),
            QString(),
            QString()};
        for (int k = 0; k < 16; ++k) {
            file += fields[k].toLatin1();
            file += kTerminators[k];
        }
        file += "\r\n";
    }
    return file;
}

struct Book
{
    Book()
    {
        QDir(folder.path()).mkpath(QStringLiteral("source"));
        QDir(folder.path()).mkpath(QStringLiteral("backup"));
        sourcePath = copySuppliedDatabase(folder.filePath(QStringLiteral("source")));
        seedDatabase(sourcePath, kContacts, 10, kSeed + 1);
        path = makeSeededProgramFolder(folder.path(), kContacts, 2, kSeed);
        state().IDUtilizador = QStringLiteral("0");
        state().PermAdicionar = state().PermUtilizadores = true;

        datPath = folder.filePath(QStringLiteral("contactos.dat"));
        QFile dat(datPath);
        if (!dat.open(QIODevice::WriteOnly) || dat.write(dataFile(kContacts)) < 0)
            throw std::runtime_error("cannot write the data file");
        dat.close();
        group = QString::number(scalar("SELECT MIN(ID) FROM TblGrupos"));
        lastContact = scalar("SELECT MAX(ID) FROM TblLista");
        lastGroup = scalar("SELECT MAX(ID) FROM TblGrupos");
    }

    // The book without what an import or a merge added.
    void restore()
    {
        execOnBook("BEGIN; DELETE FROM TblLista WHERE ID > " + QByteArray::number(lastContact) +
                   "; DELETE FROM TblGrupos WHERE ID > " + QByteArray::number(lastGroup) + "; COMMIT");
    }

    QTemporaryDir folder;
    QString path;
    QString sourcePath;
    QString datPath;
    QString group;
    qint64 lastContact = 0;
    qint64 lastGroup = 0;
};

Book &book()
{
    static Book b;
    return b;
}

template <typename Work> void measure(benchmark::State &bench, Work work)
{
    measureRestoring(bench, book(), work);
}

void BM_Import(benchmark::State &bench)
{
    int imported = 0;
    measure(bench, [&](Book &b) {
        QString why;
        const auto contents = OldDataFile::read(b.datPath, &why);
        if (!contents)
            throw std::runtime_error(why.toStdString());
        imported = OldDataFile::importInto(b.datPath, b.group, contents->records)->imported;
    });
    bench.counters["rows"] = imported;
}

// The statement of the bare inserts, on the given connection.
sqlite3_stmt *prepareBareInsert(sqlite3 *db)
{
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO TblLista (Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, "
        "Dia, Mes, Ano, Email1, Email2, Website, Morada, Obs, Fotografia, Grupo) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    return insert;
}

// Contacts to insert bare: each row's sixteen values already UTF-8, as
// SQLite stores them, and the group it goes into by name, with the ID the
// book already has for that name (0: the group is created with the rows).
struct BareRows
{
    std::vector<std::array<QByteArray, 16>> values;
    std::vector<std::size_t> groupOf; // per row, a place in groups
    struct Group
    {
        QByteArray name;
        qint64 id;
    };
    std::vector<Group> groups;

    void add(const QStringList &row, std::size_t group)
    {
        std::array<QByteArray, 16> utf8;
        for (std::size_t v = 0; v < utf8.size(); ++v)
            utf8[v] = row[qsizetype(v)].toUtf8();
        values.push_back(std::move(utf8));
        groupOf.push_back(group);
    }
};

// The page cache the program gives a long change (LargeCache), so that the
// indexes' pages stay in memory whatever order the names come in; the
// connection's own size back after.
class BareLargeCache
{
  public:
    explicit BareLargeCache(sqlite3 *db) : m_db(db)
    {
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA cache_size", -1, &query, nullptr);
        if (sqlite3_step(query) == SQLITE_ROW)
            m_previous = sqlite3_column_int64(query, 0);
        sqlite3_finalize(query);
        sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    }
    ~BareLargeCache()
    {
        sqlite3_exec(m_db, ("PRAGMA cache_size = " + QByteArray::number(m_previous)).constData(), nullptr,
                     nullptr, nullptr);
    }
    BareLargeCache(const BareLargeCache &) = delete;
    BareLargeCache &operator=(const BareLargeCache &) = delete;

  private:
    sqlite3 *m_db;
    qint64 m_previous = 0;
};

void step(sqlite3_stmt *statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(statement)));
    sqlite3_reset(statement);
}

// The rows inserted on 'db' with the large cache, in one transaction: the
// groups the book lacks created first, then each row through one prepared
// statement, its values bound in place.
void insertBare(sqlite3 *db, sqlite3_stmt *addGroup, sqlite3_stmt *addContact, const BareRows &rows)
{
    const BareLargeCache cache(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<qint64> ids;
    for (const BareRows::Group &group : rows.groups) {
        if (!group.id) {
            sqlite3_bind_text(addGroup, 1, group.name.constData(), int(group.name.size()), SQLITE_STATIC);
            step(addGroup);
        }
        ids.push_back(group.id ? group.id : sqlite3_last_insert_rowid(db));
    }
    for (std::size_t row = 0; row < rows.values.size(); ++row) {
        const auto &values = rows.values[row];
        for (std::size_t v = 0; v < values.size(); ++v)
            sqlite3_bind_text(addContact, int(v) + 1, values[v].constData(), int(values[v].size()),
                              SQLITE_STATIC);
        sqlite3_bind_int64(addContact, 17, ids[rows.groupOf[row]]);
        step(addContact);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The bare inserts on 'db', once per iteration on the restored book.
template <typename Restorable>
void measureBareInserts(benchmark::State &bench, Restorable &book, sqlite3 *db, const BareRows &rows)
{
    sqlite3_stmt *addGroup = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES (?, 0)", -1, &addGroup,
                       nullptr);
    sqlite3_stmt *addContact = prepareBareInsert(db);
    measureRestoring(bench, book, [&](Restorable &) { insertBare(db, addGroup, addContact, rows); });
    sqlite3_finalize(addContact);
    sqlite3_finalize(addGroup);
    bench.counters["rows"] = double(rows.values.size());
}

// On the program's connection.
void measureBareInserts(benchmark::State &bench, const BareRows &rows)
{
    measureBareInserts(bench, book(), DE::instance().cn.handle(), rows);
}

// The same on a copy of the book whose name indexes use the binary order,
// through a bare connection of its own: the inserts without the name
// collation's index upkeep.
void measureBinaryNamesInserts(benchmark::State &bench, const BareRows &rows)
{
    struct Copy
    {
        BinaryNamesBook names{book().folder.filePath(QStringLiteral("binary.mdb"))};
        void restore()
        {
            names.exec("BEGIN; DELETE FROM TblLista WHERE ID > " + QByteArray::number(book().lastContact) +
                       "; DELETE FROM TblGrupos WHERE ID > " + QByteArray::number(book().lastGroup) +
                       "; COMMIT");
        }
    } copy;
    measureBareInserts(bench, copy, copy.names.db(), rows);
}

// The data file's contacts, cut into values beforehand, into the import's group.
BareRows importRows()
{
    OldDataFile::Lines lines(book().datPath);
    QByteArray line;
    lines.next(&line); // the header
    BareRows rows;
    rows.groups.push_back({QByteArray(), book().group.toLongLong()});
    while (lines.next(&line)) {
        if (!line.isEmpty())
            rows.add(OldDataFile::contactValues(*OldDataFile::fields(OldDataFile::decodeWindows1252(line))),
                     0);
    }
    return rows;
}

void BM_Import_limit(benchmark::State &bench)
{
    measureBareInserts(bench, importRows());
}

void BM_Import_binaryNames(benchmark::State &bench)
{
    measureBinaryNamesInserts(bench, importRows());
}

void BM_Merge(benchmark::State &bench)
{
    int contacts = 0;
    measure(bench, [&](Book &b) {
        DatabaseMerge merge(b.sourcePath);
        merge.read();
        merge.run([](DatabaseMerge::Phase, int, int) { return true; });
        contacts = merge.contactCount();
    });
    bench.counters["contacts"] = contacts;
    bench.counters["limit_ms"] = 3000;
}

// The source's contacts, read beforehand, each into the group of its group's
// name as the merge puts it: the book's group of that name, or one created
// with the rows. What the merge cannot do without.
BareRows mergeRows()
{
    Connection source(book().sourcePath, Connection::Mode::ReadOnly);
    QHash<qint64, QString> sourceGroups;
    source.statement("SELECT ID, NomeGrupo FROM TblGrupos").forEachRow([&](const RowReader &row) {
        sourceGroups.insert(row.integer(0), QString::fromUtf8(row.utf8(1)));
    });
    QHash<QString, qint64> bookGroups;
    DE::instance().cn.statement("SELECT ID, NomeGrupo FROM TblGrupos").forEachRow([&](const RowReader &row) {
        bookGroups.insert(QString::fromUtf8(row.utf8(1)), row.integer(0));
    });
    BareRows rows;
    QHash<qint64, std::size_t> placeOf; // source group -> place in rows.groups
    const Recordset contacts =
        source
            .statement("SELECT Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, "
                       "Telemovel3, Dia, Mes, Ano, Email1, Email2, Website, Morada, Obs, "
                       "Fotografia, Grupo FROM TblLista ORDER BY ID")
            .fetchAll();
    for (int row = 0; row < contacts.RecordCount(); ++row) {
        const qint64 group = contacts.id(row, 16);
        if (!placeOf.contains(group)) {
            const QString name = sourceGroups.value(group);
            placeOf.insert(group, rows.groups.size());
            rows.groups.push_back({name.toUtf8(), bookGroups.value(name, 0)});
        }
        QStringList values;
        for (int column = 0; column < 16; ++column)
            values.append(contacts.textOrEmpty(row, column));
        rows.add(values, placeOf.value(group));
    }
    return rows;
}

void BM_Merge_bareInserts(benchmark::State &bench)
{
    measureBareInserts(bench, mergeRows());
}

void BM_Merge_binaryNames(benchmark::State &bench)
{
    measureBinaryNamesInserts(bench, mergeRows());
}

// The engine's checks of a source of 100,000 contacts before it is read:
// quick_check (pages, rows and columns) and integrity_check, which also
// finds each row in each of its indexes. The merge runs the second when it
// costs at most about twice the first.
void measureSourceCheck(benchmark::State &bench, const char *pragma)
{
    sqlite3 *db = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(book().sourcePath).toEncoded() + "?mode=ro";
    sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    registerTextFunctions(db); // the name indexes are in the program's collation
    for (auto _ : bench) {
        if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
            bench.SkipWithError(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
}

void BM_SourceCheck_quick(benchmark::State &bench)
{
    measureSourceCheck(bench, "PRAGMA quick_check(1)");
}

void BM_SourceCheck_integrity(benchmark::State &bench)
{
    measureSourceCheck(bench, "PRAGMA integrity_check(1)");
}

void BM_Backup(benchmark::State &bench)
{
    const QString folder = book().folder.filePath(QStringLiteral("backup"));
    for (auto _ : bench)
        Backup::copyTo(folder);
    bench.counters["bytes"] =
        double(QFile(QDir(folder).filePath(QString::fromLatin1(Backup::FileName))).size());
}

// A file opened read-write through SQLite's file layer: the portable way at
// hand to write and flush a file. Opened as a journal that SQLite creates, it
// flushes its folder's entries too at its first flush.
class EngineFile
{
  public:
    EngineFile(const QString &path, int type)
        : m_vfs(sqlite3_vfs_find(nullptr)), m_name(QFile::encodeName(path) + '\0'),
          m_file(static_cast<sqlite3_file *>(sqlite3_malloc(m_vfs->szOsFile)))
    {
        std::memset(static_cast<void *>(m_file), 0, size_t(m_vfs->szOsFile));
        int flags = 0;
        if (m_vfs->xOpen(m_vfs, m_name.constData(), m_file, type | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         &flags) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~EngineFile()
    {
        if (m_file->pMethods)
            m_file->pMethods->xClose(m_file);
        sqlite3_free(m_file);
    }
    EngineFile(const EngineFile &) = delete;
    EngineFile &operator=(const EngineFile &) = delete;

    void write(const char *bytes, int length, sqlite3_int64 offset)
    {
        if (m_file->pMethods->xWrite(m_file, bytes, length, offset) != SQLITE_OK)
            throw std::runtime_error("cannot write the copy");
    }
    void flush()
    {
        if (m_file->pMethods->xSync(m_file, SQLITE_SYNC_NORMAL) != SQLITE_OK)
            throw std::runtime_error("cannot flush the copy");
    }

  private:
    sqlite3_vfs *m_vfs;
    QByteArray m_name; // kept while open; a database's name ends in two NULs
    sqlite3_file *m_file;
};

// One value from a statement on the connection, straight through SQLite.
qint64 bareScalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// The book's file in large blocks, read through the connection's own open
// file under a read transaction (after the checkpoint has emptied the log).
void copyBookFile(sqlite3 *db, const QString &to)
{
    execOnBook("BEGIN; SELECT count(*) FROM sqlite_schema");
    sqlite3_file *book = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &book) != SQLITE_OK ||
        book->pMethods->xFileSize(book, &size) != SQLITE_OK)
        throw std::runtime_error("cannot read the book");
    EngineFile copy(to, SQLITE_OPEN_MAIN_DB);
    QByteArray block(64 * 1024, Qt::Uninitialized); // SQLite writes at most 128 KiB in one call
    for (sqlite3_int64 offset = 0; offset < size; offset += block.size()) {
        const int length = int(qMin<sqlite3_int64>(block.size(), size - offset));
        if (book->pMethods->xRead(book, block.data(), length, offset) != SQLITE_OK)
            throw std::runtime_error("cannot read the book");
        copy.write(block.constData(), length, offset);
    }
    execOnBook("COMMIT");
}

// The same work by hand with SQLite alone, on the program's connection (no
// handle of its own on the book, whose closing would drop the connection's
// locks): each run a checkpoint that empties the log, then a book with free
// pages compacted into a new file with VACUUM INTO and any other copied in
// large blocks; the new file flushed, renamed over the previous copy and the
// folder flushed.
void BM_Backup_limit(benchmark::State &bench)
{
    const QString folder = book().folder.filePath(QStringLiteral("backup")); // opens the book first
    sqlite3 *db = DE::instance().cn.handle();
    const QString partial = QDir(folder).filePath(QStringLiteral("partial.mdb"));
    const QString target = QDir(folder).filePath(QStringLiteral("copy.mdb"));
    sqlite3_stmt *compact = nullptr;
    sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &compact, nullptr);
    const QByteArray partialName = QFile::encodeName(partial);
    sqlite3_bind_text(compact, 1, partialName.constData(), int(partialName.size()), SQLITE_STATIC);
    for (auto _ : bench) {
        execOnBook("PRAGMA wal_checkpoint(TRUNCATE)");
        if (bareScalar(db, "PRAGMA freelist_count") > 0) {
            if (sqlite3_step(compact) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(compact);
        } else {
            copyBookFile(db, partial);
        }
        EngineFile(partial, SQLITE_OPEN_MAIN_DB).flush();
        std::filesystem::rename(partialName.toStdString(), QFile::encodeName(target).toStdString());
        EngineFile(target, SQLITE_OPEN_MAIN_JOURNAL).flush(); // flushes the folder's entries
    }
    sqlite3_finalize(compact);
    bench.counters["bytes"] = double(QFile(target).size());
}

// --- Memory: what an import or a merge holds, at 100,000 and 1,000,000 rows ---
//
// Each size runs in a child process of its own, so that one size's peak
// cannot hide in another's. The child makes its input (a data file of that
// many lines, or a source book of that many contacts, next to a book of
// 1,000 contacts), then resets its peak resident size and SQLite's own
// high-water mark, and runs the work. Reported: grown_MB, how far the peak
// resident size rose above the child's size before the work; sqlite_MB, the
// most SQLite itself held meanwhile (its page cache above all, up to the
// large cache of a long change); and held_MB, the difference: what the work
// holds beside SQLite, which must not follow the rows. It follows the cache a
// little (the allocator's share of the cache's pages): with the cache of a
// long change cut to 32 MB, a million-line import grew by 42 MB in all.

double residentMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct MemoryUse
{
    double grown = -1;
    double sqlite = -1;
    double mapped = -1; // of the resident size at the end, files mapped (the book's shared index among them)
};

// Runs 'prepare' then 'work' in a child process; the memory 'work' took.
MemoryUse inAChild(const std::function<void()> &prepare, const std::function<void()> &work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        MemoryUse use;
        try {
            prepare();
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            if (clear.open(QIODevice::WriteOnly))
                clear.write("5"); // the peak resident size starts again from here
            clear.close();
            const double before = residentMegabytes("VmRSS:");
            sqlite3_int64 current = 0;
            sqlite3_int64 highest = 0;
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 1);
            work();
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0);
            use.grown = residentMegabytes("VmHWM:") - before;
            use.mapped = residentMegabytes("RssFile:") + residentMegabytes("RssShmem:");
            use.sqlite = double(highest) / 1048576.0;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &use, sizeof use);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    MemoryUse use;
    if (child < 0 || ::read(pipeEnds[0], &use, sizeof use) != ssize_t(sizeof use))
        use = MemoryUse{};
    ::close(pipeEnds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return use;
}

void reportMemory(benchmark::State &bench, const MemoryUse &use)
{
    if (use.grown < 0)
        bench.SkipWithError("the child process did not report");
    bench.counters["grown_MB"] = use.grown;
    bench.counters["sqlite_MB"] = use.sqlite;
    bench.counters["held_MB"] = use.grown - use.sqlite;
    bench.counters["mapped_MB"] = use.mapped;
}

// A line of about 112 bytes, as the older version's files of a million
// contacts hold (under the import's limit of 128 MB).
QByteArray shortDataLine(int i)
{
    const QByteArray n = QByteArray::number(i);
    const QByteArray fields[16] = {"Ana Sousa " + n,
                                   "21" + n,
                                   "22" + n,
                                   "91" + n,
                                   "ana" + n + "@exemplo.pt",
                                   {},
                                   {},
                                   "Rua " + n + " Lisboa",
                                   QByteArray::number(i % 28 + 1),
                                   "maio",
                                   "Notas " + n,
                                   "93" + n};
    QByteArray line;
    for (int k = 0; k < 16; ++k)
        line += fields[k] + kTerminators[k];
    return line + "\r\n";
}

void BM_ImportMemory(benchmark::State &bench)
{
    const int rows = int(bench.range(0));
    for (auto _ : bench) {
        QTemporaryDir folder;
        const QString dat = folder.filePath(QStringLiteral("contactos.dat"));
        QString group;
        const MemoryUse use = inAChild(
            [&] {
                makeSeededProgramFolder(folder.path(), 1000, 2, kSeed);
                state().IDUtilizador = QStringLiteral("0");
                group = QString::number(scalar("SELECT MIN(ID) FROM TblGrupos"));
                QFile file(dat);
                if (!file.open(QIODevice::WriteOnly))
                    throw std::runtime_error("cannot write the data file");
                file.write("Zembra 4.3\r\n");
                for (int i = 0; i < rows; ++i)
                    file.write(shortDataLine(i));
            },
            [&] {
                QString why;
                const auto contents = OldDataFile::read(dat, &why);
                if (!contents || OldDataFile::importInto(dat, group, contents->records)->imported != rows)
                    throw std::runtime_error("the import did not add every row");
            });
        reportMemory(bench, use);
    }
    bench.counters["rows"] = rows;
}

void BM_MergeMemory(benchmark::State &bench)
{
    const int rows = int(bench.range(0));
    for (auto _ : bench) {
        QTemporaryDir folder;
        QString source;
        const MemoryUse use = inAChild(
            [&] {
                QDir(folder.path()).mkpath(QStringLiteral("source"));
                source = copySuppliedDatabase(folder.filePath(QStringLiteral("source")));
                seedDatabase(source, rows, 10, kSeed + 1);
                makeSeededProgramFolder(folder.path(), 1000, 2, kSeed);
                state().IDUtilizador = QStringLiteral("0");
                state().PermAdicionar = state().PermUtilizadores = true;
                DE::instance();
            },
            [&] {
                DatabaseMerge merge(source);
                if (!merge.run() || merge.contactCount() != rows)
                    throw std::runtime_error("the merge did not carry every row");
            });
        reportMemory(bench, use);
    }
    bench.counters["rows"] = rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const struct
    {
        const char *name;
        void (*run)(benchmark::State &);
    } benchmarks[] = {
        {"Import", BM_Import},
        {"Import_limit", BM_Import_limit},
        {"Import_binaryNames", BM_Import_binaryNames},
        {"Merge", BM_Merge},
        {"Merge_bareInserts", BM_Merge_bareInserts},
        {"Merge_binaryNames", BM_Merge_binaryNames},
        {"SourceCheck_quick", BM_SourceCheck_quick},
        {"SourceCheck_integrity", BM_SourceCheck_integrity},
        {"Backup", BM_Backup},
        {"Backup_limit", BM_Backup_limit},
    };
    // Each measurement right beside its limit; medians of several runs.
    for (const auto &b : benchmarks)
        benchmark::RegisterBenchmark(b.name, b.run)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);

    // Memory, once for each size: the peak of one run is the figure.
    for (const auto &b :
         {std::pair{"ImportMemory", &BM_ImportMemory}, std::pair{"MergeMemory", &BM_MergeMemory}})
        benchmark::RegisterBenchmark(b.first, b.second)
            ->Arg(100000)
            ->Arg(1000000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DE::reset();
    return 0;
}
