// makedb SCHEMA.sql TEXTS.tsv OUT.mdb
// Builds the supplied database: the tables from the schema and every interface
// text from the tab-separated catalogue, in one transaction. The result replaces
// OUT only when everything succeeded.

#include "data/Connection.h"
#include "data/DbError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

const QStringList kHeader = {"ID",         "PortuguesPT", "PortuguesBR", "InglesUK",
                             "EspanholES", "ItalianoIT",  "FrancesFR",   "AlemaoDE"};

class BuildError : public std::runtime_error
{
  public:
    explicit BuildError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BuildError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Inside a field "\n" is a line break, "\t" a tab and "\\" a backslash; any
// other backslash stands for itself.
QString unescape(const QString &field)
{
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == u'\\' && i + 1 < field.size()) {
            const QChar next = field[i + 1];
            if (next == u'n' || next == u't' || next == u'\\') {
                text += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : QChar(u'\\');
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

struct TextRow
{
    qint64 id;
    QStringList texts; // the seven languages in header order
};

QList<TextRow> readTexts(const QString &path)
{
    QString content = QString::fromUtf8(readFile(path));
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    const QStringList lines = content.split(u'\n');
    QList<TextRow> rows;
    QSet<qint64> seen;
    bool headerRead = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString where = QStringLiteral("%1:%2").arg(path).arg(n + 1);
        const QStringList fields = line.split(u'\t');
        if (!headerRead) {
            if (fields != kHeader)
                throw BuildError(QStringLiteral("%1: the header must be %2").arg(where, kHeader.join(u' ')));
            headerRead = true;
            continue;
        }
        if (fields.size() != kHeader.size())
            throw BuildError(QStringLiteral("%1: %2 columns, expected %3")
                                 .arg(where)
                                 .arg(fields.size())
                                 .arg(kHeader.size()));
        bool ok = false;
        const qint64 id = fields[0].toLongLong(&ok);
        if (!ok || id < 0)
            throw BuildError(QStringLiteral("%1: the id \"%2\" is not a number").arg(where, fields[0]));
        if (seen.contains(id))
            throw BuildError(QStringLiteral("%1: the id %2 appears twice").arg(where).arg(id));
        seen.insert(id);
        TextRow row{id, {}};
        for (qsizetype i = 1; i < fields.size(); ++i)
            row.texts << unescape(fields[i]);
        rows << row;
    }
    if (!headerRead)
        throw BuildError(QStringLiteral("%1: the file is empty").arg(path));
    return rows;
}

void build(const QString &schemaPath, const QString &textsPath, const QString &outPath)
{
    const QByteArray schema = readFile(schemaPath);
    const QList<TextRow> texts = readTexts(textsPath);

    // Built beside the target and renamed over it, so a failure never leaves half a database.
    const QString folder = QFileInfo(outPath).absolutePath();
    QTemporaryFile temp(folder + QStringLiteral("/makedb-XXXXXX.tmp"));
    if (!temp.open())
        throw BuildError(QStringLiteral("cannot create a file in %1: %2").arg(folder, temp.errorString()));
    temp.close();
    {
        Connection db(temp.fileName(), Connection::Mode::CreateNew);
        Transaction transaction(db);
        db.execute(schema);
        Statement &insert = db.statement("INSERT INTO TblIdiomas (ID, PortuguesPT, PortuguesBR, InglesUK, "
                                         "EspanholES, ItalianoIT, FrancesFR, AlemaoDE) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (const TextRow &row : texts) {
            insert.bindInt(1, row.id);
            for (int i = 0; i < row.texts.size(); ++i)
                insert.bindText(i + 2, row.texts[i]);
            insert.execute();
        }
        transaction.commit();
        // Shipped as one self-contained file; the program switches to its own journal mode.
        db.execute("PRAGMA journal_mode = DELETE");
        // ... and compact: the inserts' page splits can leave free pages.
        db.execute("VACUUM");
    }
    // A temporary file is private to its owner; the supplied database is an ordinary file.
    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(temp.fileName().toStdString(), outPath.toStdString(), error);
    if (error)
        throw BuildError(
            QStringLiteral("cannot replace %1: %2").arg(outPath, QString::fromStdString(error.message())));
    temp.setAutoRemove(false);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: makedb SCHEMA.sql TEXTS.tsv OUT.mdb\n");
        return 2;
    }
    try {
        build(args[1], args[2], args[3]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "makedb: %s\n", e.what());
        return 1;
    }
    return 0;
}
