/*
 * Builds test books for the benchmarks: the supplied database is copied into a folder, then seeded
 * with groups and contacts whose values all come from one seeded Mersenne Twister. A seeded book
 * can instead be copied from a folder named by an environment variable, and a newly seeded one is
 * left there for later runs. makeSeededProgramFolder chains these steps, writes config.ini and
 * points the shared state at the new folder.
 */
#include "support/Seed.h"

#include "data/Connection.h"
#include "data/DE.h"
#include "shell/core/SharedState.h"

#include <QFile>
#include <QStringList>

#include <random>
#include <stdexcept>

namespace {

const QStringList kFirstNames = {
    "Ana",    "álvaro", "Bruno", "Émile",  "joão",    "Zoë",    "Inês",    "Ørjan",   "maría",   "François",
    "Łukasz", "Søren",  "Ñuño",  "André",  "Beatriz", "carlos", "Diogo",   "Élodie",  "Gonçalo", "Helena",
    "Ígor",   "Júlia",  "Kátia", "Luís",   "Mário",   "Nuno",   "Óscar",   "Paula",   "Rui",     "Sónia",
    "Tomás",  "Úrsula", "Vítor", "Xavier", "Yara",    "Zé",     "Alberto", "bárbara", "Cátia",   "Duarte"};

const QStringList kSurnames = {
    "Silva",   "Santos",  "Ferreira",  "Pereira",   "Oliveira", "Costa",    "Rodrigues", "Martins",
    "Jesus",   "Sousa",   "Fernandes", "Gonçalves", "Gomes",    "Lopes",    "Marques",   "Alves",
    "Almeida", "Ribeiro", "Pinto",     "Carvalho",  "Teixeira", "Moreira",  "Correia",   "Mendes",
    "Nunes",   "Soares",  "Vieira",    "Monteiro",  "Cardoso",  "Rocha",    "Neves",     "Coelho",
    "Cruz",    "Simões",  "Antunes",   "Matos",     "Araújo",   "Lourenço", "d'Ávila",   "van der Berg",
    "O'Neill", "MÜLLER",  "Dupont",    "García",    "Núñez"};

const QStringList kWords = {
    "cliente",     "desde", "reunião",  "às",        "terças",    "ligar",    "antes",   "das",
    "dez",         "horas", "prefere",  "e-mail",    "encomenda", "pendente", "fatura",  "enviada",
    "aniversário", "da",    "filha",    "em",        "março",     "contacto", "através", "da",
    "receção",     "não",   "esquecer", "orçamento", "revisto",   "Lisboa",   "Porto",   "Évora"};

const QStringList kCities = {"1000-001 Lisboa", "4000-123 Porto", "7000-456 Évora", "3000-789 Coimbra",
                             "8000-321 Faro"};

// Every draw advances the single engine, so one seed and one order of calls always give the same
// book; adding or moving a call changes every value drawn after it.
class Generator
{
  public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    // Both bounds are included: number(0, 9) yields ten values.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // The list must not be empty, since the index is drawn from 0 to size - 1.
    const QString &pick(const QStringList &list) { return list[number(0, int(list.size()) - 1)]; }

    QString digits(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + number(0, 9));
        return text;
    }

    // A first name and a surname, with a second surname one time in three. One name in twenty is
    // lowercased and one in twenty is uppercased; the rest keep their case.
    QString name()
    {
        QString name = pick(kFirstNames) + u' ' + pick(kSurnames);
        if (number(0, 2) == 0)
            name += u' ' + pick(kSurnames);
        const int style = number(0, 19);
        if (style == 0)
            return name.toLower();
        if (style == 1)
            return name.toUpper();
        return name;
    }

    // Words and spaces are added until the text reaches 200 characters, then the trailing space is
    // trimmed, so each note is at least 199 characters long.
    QString notes()
    {
        QString text;
        while (text.size() < 200)
            text += pick(kWords) + u' ';
        return text.trimmed();
    }

  private:
    std::mt19937 m_random;
};

} // namespace

QString copySuppliedDatabase(const QString &folder)
{
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    const QString path = folder + QStringLiteral("/zembra.mdb");
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra.mdb"), path))
        throw std::runtime_error("cannot copy the supplied database into " + folder.toStdString());
    // The copy is made readable and writable by its owner, whatever permissions the supplied file
    // carried.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void seedDatabase(const QString &path, int contacts, int groups, unsigned seed)
{
    Generator random(seed);
    Connection db(path);
    Transaction transaction(db);

    Statement &addGroup = db.statement("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES (?, 0)");
    for (int g = 1; g <= groups; ++g) {
        addGroup.bindText(1, QStringLiteral("Grupo %1").arg(g));
        addGroup.execute();
    }
    // This relies on the groups just inserted having consecutive IDs. For example, with 10 groups
    // and a last insert ID of 12, the first group is 3.
    const qint64 firstGroup = db.lastInsertId() - groups + 1;

    Statement &addContact = db.statement(
        "INSERT INTO TblLista (Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, "
        "Dia, Mes, Ano, Email1, Email2, Website, Morada, Obs, Fotografia, Grupo) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < contacts; ++i) {
        const QString name = random.name();
        // The first word of the name, lowercased, plus the row index, so that e-mails stay
        // distinct when names repeat: "Ana Silva" at i = 7 gives "ana7".
        const QString login = name.section(u' ', 0, 0).toLower() + QString::number(i);
        // Three contacts in four get a birthday; days stop at 28 so that every month accepts them.
        const bool birthday = random.number(0, 3) != 0;
        // A braced list is evaluated left to right, so the random draws happen in a fixed order.
        // The sixteen values follow the column order of the insert.
        const QStringList values = {
            name,
            "21" + random.digits(7),
            random.number(0, 1) ? "22" + random.digits(7) : QString(),
            random.number(0, 4) ? QString() : "21" + random.digits(7),
            "91" + random.digits(7),
            random.number(0, 2) ? QString() : "93" + random.digits(7),
            QString(),
            birthday ? QString::number(random.number(1, 28)) : QString(),
            birthday ? QString::number(random.number(1, 12)) : QString(),
            birthday ? QString::number(random.number(1940, 2010)) : QString(),
            login + "@exemplo.pt",
            random.number(0, 3) ? QString() : login + "@trabalho.pt",
            random.number(0, 4) ? QStringLiteral("http://") : "http://www." + login + ".pt",
            "Rua " + random.pick(kSurnames) + ", " + QString::number(random.number(1, 300)) + "\n" +
                random.pick(kCities),
            random.notes(),
            QString(),
        };
        for (int v = 0; v < values.size(); ++v)
            addContact.bindText(v + 1, values[v]);
        // Contacts are spread over the groups in turn: with 10 groups, contact 23 goes to
        // firstGroup + 3.
        addContact.bindInt(17, firstGroup + i % groups);
        addContact.execute();
    }
    transaction.commit();
}

namespace {

// The seeded book in 'database': copied from the folder named by
// ZEMBRA_BENCH_BOOKS when an earlier run left it there (seeding a million
// contacts takes minutes), else seeded and, with that folder named, left
// there for the next run.
void seedOrCopy(const QString &database, int contacts, int groups, unsigned seed)
{
    const QString books = qEnvironmentVariable("ZEMBRA_BENCH_BOOKS");
    // The kept file's name carries contacts, groups and seed, so each distinct book has its own
    // file.
    const QString kept =
        books.isEmpty()
            ? QString()
            : QStringLiteral("%1/book-%2-%3-%4.mdb").arg(books).arg(contacts).arg(groups).arg(seed);
    if (!kept.isEmpty() && QFile::exists(kept)) {
        QFile::remove(database);
        if (!QFile::copy(kept, database))
            throw std::runtime_error("cannot copy " + kept.toStdString());
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    // Seeding happens in 'database' itself, and only the finished book is copied to the kept
    // folder.
    seedDatabase(database, contacts, groups, seed);
    if (!kept.isEmpty()) {
        // Whole or not at all: a run stopped mid-copy leaves no half book.
        const QString partial = kept + QStringLiteral(".partial");
        QFile::remove(partial);
        if (!QFile::copy(database, partial) || !QFile::rename(partial, kept))
            throw std::runtime_error("cannot keep the book in " + books.toStdString());
    }
}

} // namespace

QString makeSeededProgramFolder(const QString &folder, int contacts, int groups, unsigned seed)
{
    // The supplied database is copied first, because seedOrCopy either seeds into that copy or
    // replaces it.
    const QString database = copySuppliedDatabase(folder);
    seedOrCopy(database, contacts, groups, seed);
    for (const char *picture : {"semfoto_big.jpg", "fotoerro_big.jpg"})
        QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/") + QLatin1String(picture),
                    folder + u'/' + QLatin1String(picture));
    QFile ini(folder + QStringLiteral("/config.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write config.ini into " + folder.toStdString());
    // config.ini names the database in the section and key the program reads.
    ini.write("[basedados]\ncaminhobd=" + database.toUtf8() + "\n");
    ini.close();
    // The engine and the shared state are reset before the new paths are set, so nothing from an
    // earlier folder stays in use.
    DE::reset();
    resetState();
    state().AppPath = folder;
    state().CaminhoBD = database;
    return database;
}
