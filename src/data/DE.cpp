#include "data/DE.h"

#include "data/Commands.h"
#include "data/DbError.h"
#include "data/StoredForm.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "shell/core/SharedState.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<DE> g_instance;
std::unique_ptr<DE> g_otherCopy; // tests: the command set that switchCopy() makes current
int g_heldClosed = 0;

qint64 toNumber(const QString &value, bool *ok)
{
    return value.trimmed().toLongLong(ok);
}

// A two-digit year read as 19xx, moved into the hundred years that end
// nineteen years from now: "24" is 2024, "50" 1950.
QDate withCentury(const QDate &date)
{
    const int first = Clock::today().year() - 80;
    int year = first - first % 100 + date.year() % 100;
    if (year < first)
        year += 100;
    return QDate(year, date.month(), date.day());
}

// Dates travel as ISO or dd-mm-yyyy (the program's own forms), or in the
// user's short form, which decides whether 03/04/2024 is March or April;
// dd/mm/yyyy is the last resort for a short form that reads it not at all.
QDate toDate(const QString &value)
{
    const QString text = value.trimmed();
    for (const char *format : {"yyyy-MM-dd", "d-M-yyyy"}) {
        const QDate date = QDate::fromString(text, QString::fromLatin1(format));
        if (date.isValid())
            return date;
    }
    const QLocale user;
    // Day and month as typed, with or without a leading zero.
    QString shortForm = user.dateFormat(QLocale::ShortFormat);
    shortForm.replace(QRegularExpression(QStringLiteral("(?<!d)dd(?!d)")), QStringLiteral("d"));
    shortForm.replace(QRegularExpression(QStringLiteral("(?<!M)MM(?!M)")), QStringLiteral("M"));
    const bool twoDigitYears = !shortForm.contains(QLatin1String("yyyy"));
    if (twoDigitYears) {
        const QDate fullYear =
            user.toDate(text, QString(shortForm).replace(QLatin1String("yy"), QLatin1String("yyyy")));
        if (fullYear.isValid())
            return fullYear;
    }
    const QDate date = user.toDate(text, shortForm);
    if (date.isValid())
        return twoDigitYears ? withCentury(date) : date;
    return QDate::fromString(text, QStringLiteral("d/M/yyyy"));
}

QTime toTime(const QString &value)
{
    const QString text = value.trimmed();
    for (const char *format : {"H:mm", "H:mm:ss"}) {
        const QTime time = QTime::fromString(text, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return {};
}

[[noreturn]] void badParameter(const Command &command, int position, const QString &value, const char *kind)
{
    throw DbError(QStringLiteral("%1: parameter %2 (\"%3\") is not a %4")
                      .arg(QString::fromLatin1(command.name))
                      .arg(position)
                      .arg(value, QString::fromLatin1(kind)));
}

void bindAll(Statement &statement, const Command &command, const QStringList &params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QString &value = params[i];
        const int position = i + 1;
        switch (command.params[i]) {
        case 'I': {
            bool ok = false;
            const qint64 number = toNumber(value, &ok);
            if (!ok)
                badParameter(command, position, value, "whole number");
            statement.bindInt(position, number);
            break;
        }
        case 'D': {
            // The stored form is bound as it is: checked, not converted.
            if (StoredForm::date(value).isValid()) {
                statement.bindText(position, value);
                break;
            }
            const QDate date = toDate(value);
            if (!date.isValid())
                badParameter(command, position, value, "date");
            statement.bindText(position, date.toString(Qt::ISODate));
            break;
        }
        case 'H': {
            const QTime time = toTime(value);
            if (!time.isValid())
                badParameter(command, position, value, "time of day");
            statement.bindText(position, time.toString(QStringLiteral("HH:mm")));
            break;
        }
        default:
            statement.bindText(position, value);
        }
    }
}

// The birthday index (as in the schema), for books made before it existed.
// A book that cannot be written is read without it, only slower.
void addMissingIndexes(Connection &cn)
{
    sqlite3 *db = cn.handle();
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(
            db, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = 'IdxListaAniversario'", -1,
            &query, nullptr) != SQLITE_OK)
        return;
    const bool present = sqlite3_step(query) == SQLITE_ROW;
    sqlite3_finalize(query);
    if (!present) {
        sqlite3_exec(db,
                     "CREATE INDEX IF NOT EXISTS IdxListaAniversario ON TblLista\n"
                     "    ((CAST(Mes AS INTEGER) * 100 + CAST(Dia AS INTEGER)), Dia, Mes, Grupo, Nome) "
                     "WHERE Dia <> '' AND Mes <> ''",
                     nullptr, nullptr, nullptr);
    }
}

// The files of the book open now, as the engine names them: the guard keeps
// every name from outside off them.
QStringList openBookFiles()
{
    if (!DE::isOpen())
        return {};
    const Connection::Files files = DE::instance().cn.files();
    return {files.database, files.log, files.sharedMemory, files.journal};
}

} // namespace

DE::DE()
{
    Files::setBookFiles(openBookFiles);
    SharedState &s = state();
    if (s.CaminhoBD.isEmpty())
        s.CaminhoBD = QDir::toNativeSeparators(s.AppPath + QStringLiteral("/zembra.mdb"));
    // A relative path is the program folder's, wherever the program was started from.
    const QString path = QDir::fromNativeSeparators(s.CaminhoBD);
    cn.open(QDir::isRelativePath(path) ? QDir(QDir::fromNativeSeparators(s.AppPath)).filePath(path) : path);
    addMissingIndexes(cn);
}

QString DE::bookFile()
{
    return instance().cn.files().database;
}

DE &DE::instance()
{
    if (!g_instance) {
        if (g_heldClosed > 0)
            throw DbError(QStringLiteral("The database is not open: %1").arg(state().CaminhoBD));
        g_instance.reset(new DE()); // private constructor: make_unique cannot reach it
    }
    return *g_instance;
}

DE::HoldClosed::HoldClosed()
{
    ++g_heldClosed;
}

DE::HoldClosed::~HoldClosed()
{
    --g_heldClosed;
}

bool DE::isOpen()
{
    return g_instance && g_instance->cn.isOpen();
}

void DE::reset()
{
    g_instance.reset();
    g_otherCopy.reset();
}

void DE::switchCopy()
{
    std::swap(g_instance, g_otherCopy);
}

Statement &DE::prepared(const char *name, const QStringList &params)
{
    const Command *command = findCommand(name);
    if (!command)
        throw DbError(QStringLiteral("Unknown database command: %1").arg(QString::fromLatin1(name)));
    const auto expected = qsizetype(std::strlen(command->params));
    if (params.size() != expected)
        throw DbError(QStringLiteral("%1 takes %2 parameters, not %3")
                          .arg(QString::fromLatin1(name))
                          .arg(expected)
                          .arg(params.size()));

    Statement &statement = cn.statement(command->sql, command->name);
    bindAll(statement, *command, params); // throws before anything runs
    return statement;
}

Recordset DE::run(const char *name, const QStringList &params)
{
    return prepared(name, params).fetchAll();
}

void DE::forEachRow(const char *name, const QStringList &params,
                    const std::function<void(const RowReader &)> &visit)
{
    prepared(name, params).forEachRow(visit);
}

void DE::close()
{
    cn.close();
}

void DE::reopen()
{
    const QString path = cn.path();
    cn.open(path);
    addMissingIndexes(cn);
}

QString DE::escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}
