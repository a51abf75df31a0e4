/*
 * Runs the program's named SQL commands on a copy of the supplied database and checks what they
 * write and return. The fixture's helpers add groups, users, contacts, tasks and memos by running
 * the matching insert command with positional string parameters, then read the new row's ID
 * through lastId. Each test then runs list, search, update and delete commands and compares
 * columns of the returned Recordset. Parameterized suites cover search patterns, the date and time
 * forms a task accepts or refuses, and day boundaries for overdue tasks. The last test drops an
 * index and checks that DE::reset brings it back.
 */
#include "data/Commands.h"
#include "data/DE.h"
#include "platform/Clock.h"
#include "data/DbError.h"
#include "shell/core/SharedState.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every test starts from a copy of the supplied database: no contacts, groups,
// users, memos, tasks or mail accounts.
class Commands : public ProgramFolderTest
{
  protected:
    // Every helper goes through this one shared instance, so a row added by one helper is seen by
    // the next command run.
    DE &de() { return DE::instance(); }
    // Throws DbError when the name is unknown or the number of parameters does not match, as
    // WrongParameterCountOrUnknownNameIsAnError checks.
    Recordset run(const char *name, const QStringList &params = {}) { return de().run(name, params); }
    // Gives the connection's last inserted ID as text, so it must be called right after the insert
    // it belongs to; any later insert replaces it.
    QString lastId() { return QString::number(de().cn.lastInsertId()); }

    // Owner "0" makes a group that cmdListarGrupos returns for any user, as the groups test shows.
    QString addGroup(const QString &name, const QString &owner = "0")
    {
        run("cmdInserirGrupo", {name, owner});
        return lastId();
    }
    // Every user gets the password text "hash" and the same flag values, which
    // UsersAreAddedFoundUpdatedAndDeleted reads back.
    QString addUser(const QString &name)
    {
        run("cmdAdicionarUser", {name, "hash", "0", "1", "1", "1", "0", "0"});
        return lastId();
    }
    // A contact in a group; the fields a test does not name get fixed sample values.
    QString addContact(const QString &name, const QString &group, const QString &email1 = {},
                       const QString &email2 = {}, const QString &website = {}, const QString &morada = {},
                       const QString &obs = {})
    {
        // Positional: six numbers from 211 to 93, a birthday of day 5, month 3, year 1980, the two
        // addresses, website, address, notes, an empty photo path and the group last; tests rely
        // on 212, 213, 93 and the 5 March birthday.
        run("cmdAdicionarNome", {name, "211", "212", "213", "91", "92", "93", "5", "3", "1980", email1,
                                 email2, website, morada, obs, "", group});
        return lastId();
    }
    // The date may be in any form the command accepts (see TaskDates); it is stored as ISO text.
    QString addTask(const QString &text, const QString &date, const QString &time, const QString &owner = "0",
                    const QString &repetition = "1")
    {
        run("cmdAdicionarTarefa", {text, date, time, owner, repetition});
        return lastId();
    }
    // These values read back as LeftForm 495, Width 2775 and CorFundo 65535; the font size stays
    // the text "8,25", comma included.
    QString addMemo(const QString &title, const QString &owner)
    {
        run("cmdAdicionarMemo", {title, "text", "495", "645", "2775", "1185", "Tahoma", "8,25", "False",
                                 "False", "65535", owner});
        return lastId();
    }
    // In a book with no repetition rows these get IDs 1 to 5 in this order, so 1 is No, 2 Daily, 3
    // Weekly and 4 Monthly; TaskListJoinsRepetitionsInDateOrder relies on that.
    void addRepetitions()
    {
        for (const char *name : {"No", "Daily", "Weekly", "Monthly", "Annually"})
            run("cmdINSERTRepeticao", {name});
    }

    // The table name is pasted into the SQL, so a caller may add a WHERE clause after it, as
    // TasksAreTouchedOnlyWithTheirOwner does.
    qint64 count(const char *table)
    {
        return de().cn.statement(QByteArray("SELECT count(*) AS N FROM ") + table).fetchAll().id("N");
    }

    // Starts with MoveFirst, so it reads every row whatever the recordset's position; gives the
    // texts in row order, and an empty list for no rows.
    static QStringList column(Recordset rs, const QString &name)
    {
        QStringList values;
        for (rs.MoveFirst(); !rs.eof(); rs.MoveNext())
            values << rs.text(name);
        return values;
    }
};

// --- the command set itself ---

TEST_F(Commands, EveryCommandPreparesWithItsDeclaredParameters)
{
    // Pins the table at 80 entries, so adding or removing a command fails here until this number
    // changes.
    EXPECT_EQ(commandTable().size(), 80u);
    for (const Command &command : commandTable()) {
        SCOPED_TRACE(command.name);
        Statement &statement = de().cn.statement(command.sql, QString::fromLatin1(command.name));
        // Each character of command.params stands for one parameter, so its length must equal the
        // placeholders SQLite counts in the SQL.
        EXPECT_EQ(statement.parameterCount(), int(std::strlen(command.params)));
        // findCommand must give this very table entry, not another with the same name.
        EXPECT_EQ(findCommand(command.name), &command);
    }
}

TEST_F(Commands, WrongParameterCountOrUnknownNameIsAnError)
{
    addGroup("Amigos");
    // cmdDeleteGroup takes exactly one parameter; none or two must throw.
    EXPECT_THROW(run("cmdDeleteGroup"), DbError);
    EXPECT_THROW(run("cmdDeleteGroup", {"1", "2"}), DbError);
    EXPECT_THROW(run("cmdNoSuchCommand"), DbError);
    // The group is still there, so neither refused call ran any SQL.
    EXPECT_EQ(count("TblGrupos"), 1);
}

TEST_F(Commands, EmptyDatabasePathBecomesTheProgramFolderFile)
{
    state().CaminhoBD.clear();
    // Any command opens the database, and an empty path is then replaced by zembra.mdb in the
    // program folder, with native separators.
    run("cmdVerConfig");
    EXPECT_EQ(state().CaminhoBD, QDir::toNativeSeparators(programDir() + "/zembra.mdb"));
    EXPECT_EQ(de().cn.path(), state().CaminhoBD);
}

TEST_F(Commands, PathWithBlanksOpens)
{
    const QString folder = programDir() + "/My Documents/Address book";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(databasePath(), folder + "/my book.mdb"));
    state().CaminhoBD = folder + "/my book.mdb";
    // Blanks in both the folder and the file name; reading Versao proves the copy opened.
    EXPECT_EQ(run("cmdVerConfig").text("Versao"), "5.1");
}

// --- contacts ---

TEST_F(Commands, ContactListsAreByNameThenIdWithinTheGroupsAUserSees)
{
    // One shared group (owner 0), one of user 7, one of user 8, and one deleted below while its
    // contact stays in TblLista.
    const QString shared = addGroup("Amigos");
    const QString mine = addGroup("Meus", "7");
    const QString theirs = addGroup("Deles", "8");
    const QString gone = addGroup("Apagado");
    const QString bruno = addContact("Bruno", shared);
    const QString alvaro = addContact("álvaro", mine);
    const QString alberto = addContact("Alberto", shared);
    const QString emile1 = addContact("émile", shared);
    const QString emile2 = addContact("Émile", shared);
    const QString bruno2 = addContact("Bruno", shared);
    addContact("Other user's", theirs);
    addContact("Orphan", gone);
    run("cmdDeleteGroup", {gone});

    const Recordset group = run("cmdListarNomes", {shared});
    // émile and Émile compare equal under the case-insensitive collation, so like the two Brunos
    // they come in ID order.
    EXPECT_EQ(column(group, "Nome"), QStringList({"Alberto", "Bruno", "Bruno", "émile", "Émile"}));
    EXPECT_EQ(column(group, "ID"), QStringList({alberto, bruno, bruno2, emile1, emile2}));
    EXPECT_EQ(column(group, "Grupo"), QStringList(5, shared));

    const Recordset all = run("cmdListarTodosContactos", {"7"});
    // The accent is ignored when sorting, so álvaro falls between Alberto and Bruno; user 7 sees
    // its own group and the shared one, but not Orphan.
    EXPECT_EQ(column(all, "Nome"), QStringList({"Alberto", "álvaro", "Bruno", "Bruno", "émile", "Émile"}));
    EXPECT_EQ(column(all, "IdUtilizador"), QStringList({"0", "7", "0", "0", "0", "0"}));
    EXPECT_EQ(column(all, "ID")[1], alvaro);
    // User 0 sees only the five contacts of the shared group.
    EXPECT_EQ(run("cmdListarTodosContactos", {"0"}).RecordCount(), 5);

    // Every contact has its birthday on 5 March: key 305.
    const Recordset birthdays = run("cmdListarAniversarios", {"8", "300", "305", "1", "0", "1", "0"});
    // The sort here is by code unit and case-sensitive, which is why Other and Émile come before
    // émile.
    QStringList birthdayNames = column(birthdays, "Nome"); // in no order
    birthdayNames.sort();
    EXPECT_EQ(birthdayNames, QStringList({"Alberto", "Bruno", "Bruno", "Other user's", "Émile", "émile"}));
    // Day and month come back as the contact was given them: 5 and 3.
    EXPECT_EQ(birthdays.text("Dia"), "5");
    EXPECT_EQ(birthdays.text("Mes"), "3");
    EXPECT_EQ(run("cmdListarAniversarios", {"8", "0", "304", "306", "1299", "1", "0"}).RecordCount(), 0);

    const Recordset empty = run("cmdListarNomes", {addGroup("Vazio")});
    // An empty group gives no rows and is at its end at once.
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_TRUE(empty.eof());
}

TEST_F(Commands, ListsWalkTheirIndexWithoutSorting)
{
    for (const char *name : {"cmdListarNomes", "cmdListarTodosContactos"}) {
        SCOPED_TRACE(name);
        // SQLite's plan text for the command's own SQL, one row per step in the detail column.
        const Recordset plan =
            de().cn.statement(QByteArray("EXPLAIN QUERY PLAN ") + findCommand(name)->sql).fetchAll();
        const QString details = column(plan, "detail").join(u'\n');
        // A TEMP B-TREE step would mean SQLite sorts the result itself; COVERING INDEX means the
        // index holds every column read, so the table is not visited.
        EXPECT_FALSE(details.contains("TEMP B-TREE")) << details.toStdString();
        EXPECT_TRUE(details.contains("COVERING INDEX")) << details.toStdString();
    }
}

TEST_F(Commands, ContactIsAddedReadUpdatedMovedAndDeleted)
{
    const QString friends = addGroup("Amigos");
    const QString work = addGroup("Colegas");
    // The address holds a newline, which must come back unchanged.
    const QString id =
        addContact("Ana Sá", friends, "ana@exemplo.pt", "", "http://", "Rua A\nLisboa", "nota");

    Recordset rs = run("cmdEditarNome", {id});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text("NomeGrupo"), "Amigos");
    EXPECT_EQ(rs.text("Nome"), "Ana Sá");
    EXPECT_EQ(rs.text("Morada"), "Rua A\nLisboa");
    EXPECT_EQ(rs.text("Telemovel3"), "93");
    EXPECT_EQ(rs.text("Fotografia"), "");
    EXPECT_EQ(rs.text("MSNMessenger"), "");

    // The addresses differ in case from the stored one and still match, so Ana gets status 2.
    run("cmdUPDATEMSNMessenger", {"2", "ANA@exemplo.pt", "ANA@exemplo.pt"});
    // Positional like cmdAdicionarNome with the contact's ID last; this moves Ana to the work
    // group and stores the photo path, backslash and all.
    run("cmdUpdateNome", {"Ana Sá Lopes", "1", "2", "3", "4", "5", "6", "", "", "", "ana@exemplo.pt", "", "",
                          "", "", "fotos\\ana.jpg", work, id});
    rs = run("cmdEditarNome", {id});
    EXPECT_EQ(rs.text("Nome"), "Ana Sá Lopes");
    EXPECT_EQ(rs.text("NomeGrupo"), "Colegas");
    EXPECT_EQ(rs.text("Fotografia"), "fotos\\ana.jpg");
    EXPECT_EQ(rs.text("MSNMessenger"), "2"); // the update leaves the status alone

    addContact("Rui", work);
    // Contacts of the second group move into the first: Ana and Rui were in work, and friends then
    // lists both.
    run("cmdChangeGroup", {friends, work});
    EXPECT_EQ(run("cmdListarNomes", {friends}).RecordCount(), 2);
    run("cmdEliminarNome", {id});
    EXPECT_EQ(run("cmdEditarNome", {id}).RecordCount(), 0);
    run("cmdEliminarNomeByGroup", {friends});
    // Deleting by group removed the one contact left in friends.
    EXPECT_EQ(count("TblLista"), 0);

    // A group that is not a number is refused before anything is written.
    EXPECT_THROW(addContact("Bad", "Amigos"), DbError);
    // The failed add left no row behind.
    EXPECT_EQ(count("TblLista"), 0);
}

TEST_F(Commands, MessengerStatusGoesToEqualAddressesOnly)
{
    const QString group = addGroup("Amigos");
    const QString first = addContact("A", group, "Rita@Exemplo.pt", "");
    const QString second = addContact("B", group, "", "rita@exemplo.pt");
    const QString other = addContact("C", group, "xrita@exemplo.pt", "");

    // Equal addresses match without regard to case, but xrita, which only contains the address,
    // does not.
    run("cmdUPDATEMSNMessenger", {"34", "rita@exemplo.pt", "rita@exemplo.pt"});
    // The percent sign is taken literally here, not as a LIKE wildcard.
    run("cmdUPDATEMSNMessenger", {"10", "%", "%"}); // no pattern: matches nobody
    EXPECT_EQ(run("cmdEditarNome", {first}).text("MSNMessenger"), "34");
    EXPECT_EQ(run("cmdEditarNome", {second}).text("MSNMessenger"), "34");
    EXPECT_EQ(run("cmdEditarNome", {other}).text("MSNMessenger"), "");
}

// A command, its parameters and the names it must return, in that order.
struct SearchCase
{
    const char *command;
    QStringList params;
    QStringList names;
};

class ContactSearch : public Commands, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(ContactSearch, FindsByPatternIgnoringCaseInNameOrder)
{
    const QString a = addGroup("A");
    const QString other = addGroup("B", "9");
    addContact("Bruno Alves", a, "bruno@Exemplo.pt", "", "http://bruno.pt", "Rua das Flores 12", "Cliente");
    addContact("álvaro Sousa", a, "", "ALVARO@exemplo.pt", "", "", "50% de desconto");
    addContact("Alberto Dias", a, "", "", "http://www.alberto.com", "Avenida da Liberdade", "500 unidades");
    addContact("Émile Zola", a, "emile@exemple.fr", "", "", "Rue de RIVOLI", "");
    // This contact sits in another user's group, yet the name searches below find it.
    addContact("émile Martin", other, "", "", "", "", "");

    // Compares the names in the order the command gives them.
    EXPECT_EQ(column(run(GetParam().command, GetParam().params), "Nome"), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, ContactSearch,
    ::testing::Values(
        SearchCase{"cmdProcurarNome", {"%ÉMILE%"}, {"émile Martin", "Émile Zola"}},
        SearchCase{"cmdProcurarNome",
                   {"%a%"},
                   {"Alberto Dias", "álvaro Sousa", "Bruno Alves", "émile Martin", "Émile Zola"}},
        SearchCase{"cmdProcurarNome", {"b%"}, {"Bruno Alves"}}, SearchCase{"cmdProcurarNome", {"%zz%"}, {}},
        SearchCase{"cmdProcurarEmail", {"%exemplo.pt%", "%exemplo.pt%"}, {"álvaro Sousa", "Bruno Alves"}},
        SearchCase{"cmdProcurarWebsite", {"%ALBERTO%"}, {"Alberto Dias"}},
        SearchCase{"cmdProcurarMorada", {"%rivoli%"}, {"Émile Zola"}},
        SearchCase{"cmdProcurarObs", {"%50%%"}, {"Alberto Dias", "álvaro Sousa"}},
        SearchCase{"cmdProcurarObs", {"%" + DE::escapeLike("50%") + "%"}, {"álvaro Sousa"}}));

// The number lists give every contact once; the search window orders them.
TEST_F(Commands, NumberListsGiveEveryContactsNumbers)
{
    const QString group = addGroup("A");
    const QString zeca = addContact("Zeca", group);
    const QString ana = addContact("ana", group);
    const Recordset phones = run("cmdProcurarTelefone");
    // The command's row order is not checked here, so both ID lists are sorted before comparing.
    QStringList ids = column(phones, "ID");
    ids.sort();
    QStringList expected = {ana, zeca};
    expected.sort();
    EXPECT_EQ(ids, expected);
    // All contacts share the sample numbers, so the first row proves which value each column
    // holds.
    EXPECT_EQ(phones.text("Telefone2"), "212");
    EXPECT_EQ(run("cmdProcurarFax").text("Fax"), "213");
    EXPECT_EQ(column(run("cmdProcurarTelemovel"), "Telemovel3"), QStringList({"93", "93"}));
}

// --- groups ---

TEST_F(Commands, GroupsAreListedFoundOwnedAndDeleted)
{
    const QString rita = addUser("Rita");
    // This command takes only a name, so the owner comes from the column default.
    run("cmdAdicionarGrupo", {"Zeta"});
    const QString shared = lastId();
    const QString upper = addGroup("Amigos");
    const QString lower = addGroup("amigos", rita);
    const QString ritas = addGroup("Éclair", rita);
    addGroup("Alheio", "99");

    EXPECT_EQ(run("cmdVerGrupo", {shared}).id("IdUtilizador"), 0); // the column default
    // Rita sees her own groups and the owner-0 ones but not Alheio, owner 99; Amigos and amigos
    // tie without regard to case and go by ID.
    EXPECT_EQ(column(run("cmdListarGrupos", {rita}), "NomeGrupo"),
              QStringList({"Amigos", "amigos", "Éclair", "Zeta"}));
    // User 0 sees only the two shared groups.
    EXPECT_EQ(column(run("cmdListarGrupos", {"0"}), "NomeGrupo"), QStringList({"Amigos", "Zeta"}));

    // Names compare without regard to case; the exact spelling comes first.
    EXPECT_EQ(column(run("cmdVerIDGrupo", {"amigos"}), "ID"), QStringList({lower, upper}));
    EXPECT_EQ(run("cmdVerIDGrupo", {"Amigos"}).text("ID"), upper);
    // Whole names match without regard to case; a prefix such as Amig matches nothing.
    EXPECT_EQ(run("cmdVerificarGrupo", {"AMIGOS"}).RecordCount(), 2);
    EXPECT_EQ(run("cmdVerificarGrupo", {"Amig"}).RecordCount(), 0);

    // The accent's case differs from the stored Éclair and still finds its owner's name.
    EXPECT_EQ(column(run("cmdSelectUtilizadorGrupo", {"éclair"}), "Utilizador"), QStringList({"Rita"}));
    EXPECT_EQ(run("cmdSelectUtilizadorGrupo", {"Zeta"}).RecordCount(), 0); // shared: no owner row

    run("cmdRenameGroup", {"Zulu", shared});
    // Setting owner 0 makes Rita's group shared.
    run("cmdUpdateGrupoUser", {"0", ritas});
    EXPECT_EQ(run("cmdVerGrupo", {shared}).text("NomeGrupo"), "Zulu");
    EXPECT_EQ(run("cmdVerGrupo", {ritas}).id("IdUtilizador"), 0);

    // Gives every group to Rita, the shared ones and Alheio too: five in all after the adds above.
    run("cmdUpdateGrupos", {rita}); // shared groups too
    const Recordset all = de().cn.statement("SELECT IdUtilizador FROM TblGrupos").fetchAll();
    EXPECT_EQ(column(all, "IdUtilizador"), QStringList(5, rita));

    run("cmdDeleteGroup", {upper});
    EXPECT_EQ(run("cmdVerGrupo", {upper}).RecordCount(), 0);
    // Four of the five groups remain.
    EXPECT_EQ(count("TblGrupos"), 4);
}

// --- users ---

TEST_F(Commands, UsersAreAddedFoundUpdatedAndDeleted)
{
    const QString ana = addUser("Ana");
    const QString lower = addUser("ana");
    const QString rui = addUser("Rui");

    Recordset rs = run("cmdEditarUser", {ana});
    EXPECT_EQ(rs.text("Utilizador"), "Ana");
    EXPECT_EQ(rs.text("Pass"), "hash");
    EXPECT_EQ(rs.text("Adicionar"), "1");
    EXPECT_EQ(rs.text("Utilizadores"), "0");
    EXPECT_EQ(column(run("cmdVerUsers"), "ID"), QStringList({ana, lower, rui}));

    // As with groups, both spellings match and the exact one, ana, comes first.
    EXPECT_EQ(column(run("cmdVerIDUtilizador", {"ana"}), "ID"), QStringList({lower, ana}));
    EXPECT_EQ(run("cmdVerIDUtilizador", {"Ana"}).text("ID"), ana);
    // Whole-name match ignoring case: RUI finds Rui, Ru finds nothing.
    EXPECT_EQ(run("cmdVerificarUtilizador", {"RUI"}).RecordCount(), 1);
    EXPECT_EQ(run("cmdVerificarUtilizador", {"Ru"}).RecordCount(), 0);

    // Positional like cmdAdicionarUser with the user's ID last.
    run("cmdUpdateUser", {"Rui Lopes", "new", "1", "1", "1", "1", "1", "1", rui});
    rs = run("cmdEditarUser", {rui});
    EXPECT_EQ(rs.text("Utilizador"), "Rui Lopes");
    EXPECT_EQ(rs.text("SystemTray"), "1");

    // A word where a flag number goes is refused with DbError.
    EXPECT_THROW(run("cmdAdicionarUser", {"Eva", "x", "sim", "0", "0", "0", "0", "0"}), DbError);
    run("cmdDeleteUser", {lower});
    // Deleting ana leaves Ana and the renamed Rui.
    EXPECT_EQ(count("TblUsers"), 2);
}

// --- memos ---

TEST_F(Commands, MemosBelongToTheirOwner)
{
    const QString first = addMemo("Memo", "0");
    const QString second = addMemo("Compras", "3");
    addMemo("Outro", "4");

    // Each owner lists only its own memos.
    Recordset rs = run("cmdListarMemos", {"0"});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text("Titulo"), "Memo");
    EXPECT_EQ(rs.text("FontSize"), "8,25");
    EXPECT_EQ(rs.id("CorFundo"), 65535);
    EXPECT_EQ(rs.id("Width"), 2775);

    // Place, size, font and colour change; the text and owner are not parameters.
    run("cmdUpdateMemo", {"10", "20", "3000", "1500", "Arial", "10", "True", "False", "255", second});
    rs = run("cmdListarMemos", {"3"});
    EXPECT_EQ(rs.text("FontBold"), "True");
    EXPECT_EQ(rs.id("Width"), 3000);
    EXPECT_EQ(rs.text("Descricao"), "text"); // the text apart
    EXPECT_EQ(rs.id("Utilizador"), 3);       // the update leaves the owner alone
    // Only the font fields change here; the next checks show place and size stay.
    run("cmdUpdateMemoFonte", {"Tahoma", "9", "False", "True", "65535", second});
    run("cmdUpdateMemoTexto", {"pão", second});
    rs = run("cmdListarMemos", {"3"});
    EXPECT_EQ(rs.text("Descricao"), "pão");
    EXPECT_EQ(run("cmdVerMemo", {second}).text("Descricao"), "pão");
    EXPECT_EQ(rs.text("FontItalic"), "True");
    EXPECT_EQ(rs.id("Width"), 3000); // the place and size stay
    EXPECT_EQ(rs.id("LeftForm"), 10);

    // The total counts memos of every owner.
    EXPECT_EQ(run("cmdTotalMemos").id("TotalMemos"), 3);
    run("cmdDeleteMemosPorUtilizador", {"4"});
    run("cmdEliminarMemo", {first});
    EXPECT_EQ(run("cmdTotalMemos").id("TotalMemos"), 1);
    // Gives every memo to owner 5; only one remains after the deletes.
    run("cmdUpdateMemos", {"5"});
    EXPECT_EQ(run("cmdListarMemos", {"5"}).RecordCount(), 1);
}

// --- tasks ---

struct DateCase
{
    const char *given;
    const char *stored;                          // nullptr: refused
    QLocale::Territory user = QLocale::Portugal; // whose short form: dd/MM/yy
};

class TaskDates : public Commands, public ::testing::WithParamInterface<DateCase>
{
  protected:
    // The test changes the process-wide default locale, so it is put back before the base
    // teardown; otherwise later tests would read dates in another user's form.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        Commands::TearDown();
    }
};

TEST_P(TaskDates, AreStoredAsIsoOrRefused)
{
    const DateCase &c = GetParam();
    // Portugal reads as Portuguese, every other territory as English.
    QLocale::setDefault(
        QLocale(c.user == QLocale::Portugal ? QLocale::Portuguese : QLocale::English, c.user));
    // The fixed clock makes the century of a two-digit year repeatable: with it, 45 gives 2045 and
    // 46 gives 1946 below.
    Clock::setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    if (!c.stored) {
        EXPECT_THROW(addTask("t", c.given, "10:00"), DbError);
        // A refused date throws and leaves no task.
        EXPECT_EQ(count("TblTarefas"), 0);
        return;
    }
    addTask("t", c.given, "10:00");
    // Reads the stored text itself, so the ISO form is checked without any conversion back to a
    // date.
    Recordset rs = de().cn.statement("SELECT Data FROM TblTarefas").fetchAll();
    EXPECT_EQ(rs.text("Data"), c.stored);
}

// Day first with dashes or slashes, ISO as is, and outer blanks trimmed; 29 February holds only in
// a leap year and 31 April is refused. In Portugal 3/5/24 is 3 May; in the United States the same
// text is 5 March, 13/4/2024 has no month 13 and reads as 13 April, and dashes stay day first.
INSTANTIATE_TEST_SUITE_P(
    Formats, TaskDates,
    ::testing::Values(DateCase{"05-03-2024", "2024-03-05"}, DateCase{"5/3/2024", "2024-03-05"},
                      DateCase{"2024-03-05", "2024-03-05"}, DateCase{" 29-02-2024 ", "2024-02-29"},
                      DateCase{"31-12-1999", "1999-12-31"}, DateCase{"29-02-2023", nullptr},
                      DateCase{"31-04-2024", nullptr}, DateCase{"2024-13-01", nullptr}, DateCase{"2024-02-30", nullptr},
                      DateCase{"amanhã", nullptr}, DateCase{"", nullptr},
                      // The user's short form, before any other reading of slashes.
                      DateCase{"3/5/24", "2024-05-03"},
                      DateCase{"3/5/2024", "2024-03-05", QLocale::UnitedStates},
                      DateCase{"3/5/24", "2024-03-05", QLocale::UnitedStates},
                      DateCase{"12/31/99", "1999-12-31", QLocale::UnitedStates},
                      DateCase{"1/2/45", "2045-01-02", QLocale::UnitedStates},
                      DateCase{"1/2/46", "1946-01-02", QLocale::UnitedStates},
                      DateCase{"13/4/2024", "2024-04-13", QLocale::UnitedStates},
                      DateCase{"05-03-2024", "2024-03-05", QLocale::UnitedStates}));

struct TimeCase
{
    const char *given;
    const char *stored;
};

class TaskTimes : public Commands, public ::testing::WithParamInterface<TimeCase>
{
};

TEST_P(TaskTimes, AreStoredAsHoursAndMinutesOrRefused)
{
    const TimeCase &c = GetParam();
    // A task at 08:00 on 1 January 2024, so a refused update can be seen to leave it unchanged.
    const QString id = addTask("t", "01-01-2024", "08:00");
    if (!c.stored) {
        EXPECT_THROW(run("cmdUpdateTarefa", {"changed", "02-01-2024", c.given, "0", "1", id}), DbError);
        const Recordset rs = run("cmdVerTarefa", {id, "0"});
        EXPECT_EQ(rs.text("Tarefa"), "t"); // nothing written
        EXPECT_EQ(rs.text("Hora"), "08:00");
        return;
    }
    run("cmdUpdateTarefa", {"changed", "02-01-2024", c.given, "0", "1", id});
    const Recordset rs = run("cmdVerTarefa", {id, "0"});
    EXPECT_EQ(rs.text("Hora"), c.stored);
    // 02-01-2024 is read day first: 2 January.
    EXPECT_EQ(rs.date("Data"), QDate(2024, 1, 2));
}

// Seconds are dropped and a one-digit hour is padded; 24:00, minute 60, an hour alone and an empty
// text are refused.
INSTANTIATE_TEST_SUITE_P(Formats, TaskTimes,
                         ::testing::Values(TimeCase{"9:05", "09:05"}, TimeCase{"09:05", "09:05"},
                                           TimeCase{"23:59:59", "23:59"}, TimeCase{"0:00", "00:00"},
                                           TimeCase{"24:00", nullptr}, TimeCase{"10:60", nullptr},
                                           TimeCase{"10", nullptr}, TimeCase{"", nullptr}));

// Each gives the one task a check shows: the latest by date, time, then ID.
TEST_F(Commands, TheLatestDueTaskOfTodayAndOfEarlierDays)
{
    addTask("two days ago 23:30", "13-05-2024", "23:30", "3");
    const QString late = addTask("yesterday 23:00", "14-05-2024", "23:00", "3");
    addTask("yesterday 09:00", "14-05-2024", "09:00", "3");
    const QString lateToo = addTask("yesterday 23:00 again", "14-05-2024", "23:00", "3");
    const QString now = addTask("today 10:00", "15-05-2024", "10:00", "3");
    addTask("today 08:30", "15-05-2024", "08:30", "3");
    addTask("today 10:01", "15-05-2024", "10:01", "3");
    addTask("tomorrow 07:00", "16-05-2024", "07:00", "3");
    addTask("someone else's", "15-05-2024", "09:00", "4");

    // Of today's tasks, 10:01 is not yet due and 10:00 is later than 08:30; user 4's task is not
    // counted.
    EXPECT_EQ(column(run("cmdVerificarTarefas", {"2024-05-15", "10:00", "3"}), "ID"), QStringList({now}));
    // From earlier days the latest date wins over a later time (yesterday 23:00 beats two days ago
    // 23:30), and the two 23:00 tasks tie, so the higher ID wins.
    EXPECT_EQ(column(run("cmdVerificarTarefas2", {"2024-05-15", "3"}), "ID"), QStringList({lateToo}));
    run("cmdEliminarTarefa", {lateToo, "3"});
    // With the tie gone the other 23:00 task is the latest.
    EXPECT_EQ(column(run("cmdVerificarTarefas2", {"2024-05-15", "3"}), "ID"), QStringList({late}));
}

// A task's date and the following day, on which it is checked.
struct DayBoundary
{
    const char *task;  // the task's date
    const char *today; // the reminder's date
};

class OverdueAcrossBoundaries : public Commands, public ::testing::WithParamInterface<DayBoundary>
{
};

TEST_P(OverdueAcrossBoundaries, EarlierDayIsOverdueAndNotDueToday)
{
    // Due at 23:59 on the earlier day: overdue on the next one, not due that day at the same time,
    // and not overdue on its own date.
    addTask("t", GetParam().task, "23:59");
    EXPECT_EQ(run("cmdVerificarTarefas2", {GetParam().today, "0"}).RecordCount(), 1);
    EXPECT_EQ(run("cmdVerificarTarefas", {GetParam().today, "23:59", "0"}).RecordCount(), 0);
    EXPECT_EQ(run("cmdVerificarTarefas2", {GetParam().task, "0"}).RecordCount(), 0);
}

// Ends of a year and a 30-day month, the leap day, a February without one, and day 9 to day 10.
INSTANTIATE_TEST_SUITE_P(Days, OverdueAcrossBoundaries,
                         ::testing::Values(DayBoundary{"2024-12-31", "2025-01-01"},
                                           DayBoundary{"2024-09-30", "2024-10-01"},
                                           DayBoundary{"2024-02-29", "2024-03-01"},
                                           DayBoundary{"2023-02-28", "2023-03-01"},
                                           DayBoundary{"2024-01-09", "2024-01-10"}));

TEST_F(Commands, TaskListJoinsRepetitionsInDateOrder)
{
    addRepetitions();
    // The five kinds come in ID order.
    EXPECT_EQ(column(run("cmdListarRepeticao"), "ID"), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(run("cmdVerRepeticao", {"4"}).text("Nome"), "Monthly");

    // The last two arguments are owner 2 and the repetition ID.
    const QString october = addTask("October", "01-10-2024", "08:00", "2", "3");
    const QString september = addTask("September", "30-09-2024", "18:00", "2", "2");
    const QString earlier = addTask("September early", "30-09-2024", "07:00", "2", "1");
    // Listed all the same: a book may lack the kind (one never seeded has none).
    const QString noRow = addTask("no repetition row", "01-01-2024", "08:00", "2", "9");
    addTask("other owner", "01-01-2024", "08:00", "5", "1");

    const Recordset rs = run("cmdListarTarefas", {"2"});
    // Dates compare chronologically, so 30 September precedes 1 October, unlike the day-first text
    // given; the task with repetition 9 has no repetition row yet is listed, with NomeRepeticao
    // null.
    EXPECT_EQ(column(rs, "ID"), QStringList({noRow, earlier, september, october}));
    const int name = rs.column(QStringLiteral("NomeRepeticao"));
    EXPECT_TRUE(rs.isNull(0, name));
    EXPECT_EQ(QStringList({rs.text(1, name), rs.text(2, name), rs.text(3, name)}),
              QStringList({"No", "Daily", "Weekly"}));
    // The first row's stored date reads back as a QDate.
    EXPECT_EQ(rs.date("Data"), QDate(2024, 1, 1));
}

TEST_F(Commands, TasksAreTouchedOnlyWithTheirOwner)
{
    const QString task = addTask("t", "01-01-2024", "08:00", "2");
    // With the wrong owner the task is not seen and the delete below does nothing.
    EXPECT_EQ(run("cmdVerTarefa", {task, "3"}).RecordCount(), 0);
    run("cmdEliminarTarefa", {task, "3"});
    EXPECT_EQ(run("cmdVerTarefa", {task, "2"}).RecordCount(), 1);
    run("cmdEliminarTarefa", {task, "2"});
    EXPECT_EQ(count("TblTarefas"), 0);

    addTask("a", "01-01-2024", "08:00", "2");
    addTask("b", "01-01-2024", "08:00", "3");
    // Gives every task to user 4, whoever owned it.
    run("cmdUpdateTarefas", {"4"});
    EXPECT_EQ(count("TblTarefas WHERE Utilizador = 4"), 2);
    run("cmdDeleteTarefasPorUtilizador", {"4"});
    EXPECT_EQ(count("TblTarefas"), 0);
}

TEST_F(Commands, OwnsTasksOrMemosAlsoWhenOneTableIsEmpty)
{
    addTask("t", "01-01-2024", "08:00", "2");
    EXPECT_EQ(count("TblMemos"), 0);
    // A task alone is enough while TblMemos is empty; below, a memo alone is enough with no tasks.
    EXPECT_GE(run("cmdVerificarTarefasMemos", {"2", "2"}).RecordCount(), 1);
    EXPECT_EQ(run("cmdVerificarTarefasMemos", {"3", "3"}).RecordCount(), 0);
    run("cmdDeleteTarefasPorUtilizador", {"2"});
    addMemo("m", "3");
    EXPECT_GE(run("cmdVerificarTarefasMemos", {"3", "3"}).RecordCount(), 1);
    EXPECT_EQ(run("cmdVerificarTarefasMemos", {"2", "2"}).RecordCount(), 0);
}

// --- mail accounts ---

TEST_F(Commands, MailAccountsBelongToTheirOwner)
{
    // Email, server, user name, password and owner, in that order.
    run("cmdInserirEmail", {"a@x.pt", "pop.x.pt", "a", "secret-a", "2"});
    const QString a = lastId();
    run("cmdInserirEmail", {"b@x.pt", "pop.x.pt", "b", "secret-b", "2"});
    const QString b = lastId();
    run("cmdInserirEmail", {"c@x.pt", "pop.x.pt", "c", "secret-c", "3"});

    EXPECT_EQ(column(run("cmdListarEmails", {"2"}), "ID"), QStringList({a, b}));
    // The owner is the last parameter; with the wrong one the row is not touched.
    run("cmdUpdateEmail", {"new@x.pt", "pop.y.pt", "n", "secret-n", a, "3"}); // wrong owner: nothing
    EXPECT_EQ(run("cmdDadosEmail", {a}).text("Email"), "a@x.pt");
    run("cmdUpdateEmail", {"new@x.pt", "pop.y.pt", "n", "secret-n", a, "2"});
    const Recordset rs = run("cmdDadosEmail", {a});
    EXPECT_EQ(rs.text("ServerName"), "pop.y.pt");
    EXPECT_EQ(rs.text("PalavraPasse"), "secret-n");
    // The owner stays 2 after the update.
    EXPECT_EQ(rs.id("IdUtilizador"), 2);

    // The total counts the accounts of every owner.
    EXPECT_EQ(run("cmdTotalEmails").id("TotalEmails"), 3);
    run("cmdEliminarEmail", {b});
    run("cmdEliminarEmailsUtilizador", {"3"});
    EXPECT_EQ(run("cmdTotalEmails").id("TotalEmails"), 1);
    // Gives every account to owner 7; only one remains.
    run("cmdUpdateEmails", {"7"});
    EXPECT_EQ(run("cmdListarEmails", {"7"}).RecordCount(), 1);
    run("cmdDeleteEmailsPorUtilizador", {"7"});
    EXPECT_EQ(count("TblEmails"), 0);
}

// --- settings row and texts ---

TEST_F(Commands, SettingsRowIsReadAndWritten)
{
    Recordset rs = run("cmdVerConfig");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.id("ID"), 1);
    EXPECT_EQ(rs.text("Versao"), "5.1");

    // Language, sender and addressee texts; the next two commands overwrite the language and both
    // envelope texts.
    run("cmdUPDATETblConfig", {"InglesUK", "Write your address here (sender)", "Your Excellency(s)"});
    run("cmdUPDATEIdioma", {"FrancesFR"});
    run("cmdUpdateEnvelope", {"Rua A\n1000 Lisboa", "Exmo(s)"});
    rs = run("cmdVerConfig");
    EXPECT_EQ(rs.text("Idioma"), "FrancesFR");
    EXPECT_EQ(rs.text("Remetente"), "Rua A\n1000 Lisboa");
    EXPECT_EQ(rs.text("Destinatario"), "Exmo(s)");
    // No command here writes the version.
    EXPECT_EQ(rs.text("Versao"), "5.1");

    // One row per text ID, with a column per language.
    rs = run("cmdLerIdioma", {"48"});
    EXPECT_EQ(rs.text("InglesUK"), "All groups");
    // An unknown text ID gives no row.
    EXPECT_EQ(run("cmdLerIdioma", {"99999"}).RecordCount(), 0);
}

} // namespace

// Books made before the birthday index get it, as the schema defines it, when opened.
TEST_F(Commands, ABookWithoutTheBirthdayIndexGetsItWhenOpened)
{
    // The stored CREATE text of the index, or an empty string when the index does not exist.
    auto indexSql = [&] {
        const Recordset index =
            de().cn.statement("SELECT sql FROM sqlite_schema WHERE name = 'IdxListaAniversario'").fetchAll();
        return index.eof() ? QString() : index.text("sql");
    };
    const QString fromSchema = indexSql();
    // The index orders by the month as a number, not as text.
    ASSERT_TRUE(fromSchema.contains("CAST(Mes AS INTEGER)")) << fromSchema.toStdString();
    de().cn.execute("DROP INDEX IdxListaAniversario");
    ASSERT_TRUE(indexSql().isEmpty());

    DE::reset();
    // After DE::reset the index must come back with exactly the schema's CREATE text, not just an
    // index of that name.
    EXPECT_EQ(indexSql(), fromSchema);
}
