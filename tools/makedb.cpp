// makedb SCHEMA.sql TEXTS.tsv OUT.mdb
// Builds the supplied database: the tables from the schema and every interface
// text from the tab-separated catalogue, in one transaction. The result replaces
// OUT only when everything succeeded.

#include "data/Connection.h"
#include "data/DbError.h"
#include "shell/core/TextCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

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

void build(const QString &schemaPath, const QString &textsPath, const QString &outPath)
{
    const QByteArray schema = readFile(schemaPath);
    const QList<CatalogueRow> texts = readTextCatalogue(readFile(textsPath), textsPath);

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
        for (const CatalogueRow &row : texts) {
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
