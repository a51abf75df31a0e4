/*
 * Tests the shell's form services: Carregar_Grupos and Carregar_Utilizadores fill combos of
 * windows named by a key, Temporizadores switches the main window's timers, Abrir_Endereco opens
 * only some kinds of address, and reportFailure words a failure for the message box. FakeForm
 * builds a named window holding named ComboBoxes for the services to fill, and entries flattens a
 * combo into "text=data" strings. The FormServices fixture seeds five groups and makes user "2"
 * current before each test, so every expected group list follows from that data. Parameterized
 * suites run one check over many keys, actions and addresses.
 */
#include "data/DE.h"
#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/MainFixture.h"
#include "shell/core/Texts.h"
#include "support/WindowLayout.h"
#include "ui/ComboBox.h"
#include "ui/MsgBox.h"

#include <QDir>
#include <QUrl>

namespace {

// A stand-in for one of the windows whose combos the services fill.
struct FakeForm
{
    // The window takes the form's name, and each combo is made its child with the given object
    // name, so Qt parenting deletes the combos with the window.
    explicit FakeForm(const char *name, std::initializer_list<const char *> combos)
    {
        window.setObjectName(QString::fromLatin1(name));
        for (const char *combo : combos)
            (new ComboBox(&window))->setObjectName(QString::fromLatin1(combo));
    }
    // Searches the window's descendants by object name and gives null when no combo has that name.
    ComboBox *combo(const char *name) { return window.findChild<ComboBox *>(QString::fromLatin1(name)); }

    QWidget window;
};

// Each item becomes "text=data", so the group Work with id 1 reads "Work=1", and one comparison
// checks order, labels and ids at once.
QStringList entries(const ComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->ListCount(); ++i)
        list << QStringLiteral("%1=%2").arg(combo->List(i)).arg(combo->ItemData(i));
    return list;
}

class FormServices : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Shared groups, two of them with the same name, one of user 2, one of user 5.
        sql("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Work', 0), ('Family', 2), ('Clubs', "
            "0), "
            "('Work', 0), ('Secret', 5)");
        sql("UPDATE TblConfig SET Idioma = 'InglesUK'");
        // With user "2" current, Family (owner 2) is listed with the shared groups of owner 0 and
        // Secret (owner 5) never is; the ids follow insertion order, from Work=1 to Secret=5.
        state().IDUtilizador = QStringLiteral("2");
    }
};

// key is what Carregar_Grupos receives, and form and combo name the window and combo it must fill:
// key frmDeleteGroup2 fills ComboGrupos2 of frmDeleteGroup.
struct GroupKey
{
    const char *key;
    const char *form;
    const char *combo;
};

class GroupCombos : public FormServices, public ::testing::WithParamInterface<GroupKey>
{
};

TEST_P(GroupCombos, ListTheUsersAndTheSharedGroupsByName)
{
    const GroupKey &c = GetParam();
    FakeForm form(c.form, {"ComboGrupos", "ComboGrupos2"});
    ComboBox *combo = form.combo(c.combo);
    // The item added beforehand stays first, which shows the groups are appended without clearing,
    // sorted by name, with the two Work groups kept apart by id.
    combo->AddItem(QStringLiteral("first"), 0);

    Carregar_Grupos(QString::fromLatin1(c.key));

    EXPECT_EQ(entries(combo), (QStringList{"first=0", "Clubs=3", "Family=2", "Work=1", "Work=4"}));
    EXPECT_EQ(combo->ListIndex(), -1); // never selects
    // The window's other combo stays empty, so each key fills only its one combo.
    ComboBox *other = form.combo(QByteArray(c.combo) == "ComboGrupos" ? "ComboGrupos2" : "ComboGrupos");
    EXPECT_EQ(other->ListCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, GroupCombos,
                         ::testing::Values(GroupKey{"frmAddEdit", "frmAddEdit", "ComboGrupos"},
                                           GroupKey{"frmDeleteGroup2", "frmDeleteGroup", "ComboGrupos2"},
                                           GroupKey{"frmEditGroup", "frmEditGroup", "ComboGrupos"},
                                           GroupKey{"frmImprimir", "frmImprimir", "ComboGrupos"},
                                           GroupKey{"frmImportar2", "frmImportar2", "ComboGrupos"}),
                         [](const auto &info) { return std::string(info.param.key); });

TEST_F(FormServices, AnUnknownKeyOrAKeyInOtherLettersFillsNothing)
{
    FakeForm form("frmAddEdit", {"ComboGrupos"});
    // Key matching is case-sensitive: "frmaddedit" fills nothing, just as an unknown key does.
    Carregar_Grupos(QStringLiteral("frmaddedit"));
    Carregar_Grupos(QStringLiteral("frmSomething"));
    EXPECT_EQ(form.combo("ComboGrupos")->ListCount(), 0);
}

TEST_F(FormServices, CalledTwiceListsEveryGroupTwice)
{
    FakeForm form("frmExportar", {"ComboGrupos"});
    Carregar_Grupos(QStringLiteral("frmExportar"));
    Carregar_Grupos(QStringLiteral("frmExportar"));
    // Each call appends the four groups user "2" sees without clearing first: 2 × 4 = 8.
    EXPECT_EQ(form.combo("ComboGrupos")->ListCount(), 8);
}

TEST_F(FormServices, TheMainFilterGetsGroupIds)
{
    // start() builds the main window, whose ComboGrupos is filled at start-up for user "0"; that
    // is why Family is missing and "All groups=0" leads.
    Main &window = start();
    // The start-up filled it for the book's user "0": the shared groups only.
    EXPECT_EQ(entries(window.ComboGrupos), (QStringList{"All groups=0", "Clubs=3", "Work=1", "Work=4"}));
}

TEST_F(FormServices, UsersComboStartsWithTheSharedEntry)
{
    FakeForm newGroup("frmNovoGrupo", {"ComboUsers"});
    FakeForm editGroup("frmEditGroup", {"ComboUsers"});
    // Sets the interface language so the shared entry reads "All users".
    state().IdiomaActual = QStringLiteral("InglesUK");

    Carregar_Utilizadores(QStringLiteral("frmNovoGrupo"));
    EXPECT_EQ(entries(newGroup.combo("ComboUsers")), QStringList{"All users=0"});
    EXPECT_EQ(newGroup.combo("ComboUsers")->ListIndex(), 0);

    sql("INSERT INTO TblUsers (Utilizador, Pass) VALUES ('ana', 'x'), ('rui', 'y')");
    // The stale entry is gone afterwards: unlike the group combos, the users combo is cleared
    // before it is filled.
    editGroup.combo("ComboUsers")->AddItem(QStringLiteral("stale"), 9);
    Carregar_Utilizadores(QStringLiteral("frmEditGroup"));
    EXPECT_EQ(entries(editGroup.combo("ComboUsers")), (QStringList{"All users=0", "ana=1", "rui=2"}));
    EXPECT_EQ(editGroup.combo("ComboUsers")->ListIndex(), -1); // the dialog selects the owner itself

    // Neither an unknown key nor one in other letters adds to newGroup's combo, which keeps its
    // single entry.
    Carregar_Utilizadores(QStringLiteral("frmNovoUser"));
    Carregar_Utilizadores(QStringLiteral("frmnovogrupo"));
    EXPECT_EQ(newGroup.combo("ComboUsers")->ListCount(), 1);
}

struct TimerCase
{
    const char *action;
    bool tasksOn;   // timerTarefas and timerPonto afterwards
    bool mailOn;    // TimerMailNotification and TimerMailNotification3 afterwards
    int mailStarts; // Iniciar_Notificacao_Email runs
};

class Timers : public FormServices, public ::testing::WithParamInterface<TimerCase>
{
};

TEST_P(Timers, SwitchOnlyOnTheExactWords)
{
    const TimerCase &c = GetParam();
    Main &window = start();
    int mailStarts = 0;
    // The hook counts mail notification starts instead of starting one.
    neighbours().Iniciar_Notificacao_Email = [&] { ++mailStarts; };
    // Half on, half off, so every switch shows.
    window.timerTarefas->setEnabled(false);
    window.timerPonto->setEnabled(false);
    window.TimerMailNotification->setEnabled(true);
    window.TimerMailNotification3->setEnabled(true);

    Temporizadores(QString::fromLatin1(c.action));

    EXPECT_EQ(window.timerTarefas->Enabled(), c.tasksOn);
    EXPECT_EQ(window.timerPonto->Enabled(), c.tasksOn);
    EXPECT_EQ(window.TimerMailNotification->Enabled(), c.mailOn);
    EXPECT_EQ(window.TimerMailNotification3->Enabled(), c.mailOn);
    EXPECT_EQ(mailStarts, c.mailStarts);
    // The birthday and download timers are never paused.
    EXPECT_TRUE(window.timerAniversarios->Enabled());
    EXPECT_TRUE(window.TimerDownload->Enabled());
}

// Only the exact lowercase words act; "Start", "STOP" and the empty string leave the starting
// state untouched.
INSTANTIATE_TEST_SUITE_P(Actions, Timers,
                         ::testing::Values(TimerCase{"stop", false, false, 0},
                                           TimerCase{"start", true, true, 1},
                                           TimerCase{"Start", false, true, 0},
                                           TimerCase{"STOP", false, true, 0}, TimerCase{"", false, true, 0}),
                         [](const auto &info) {
                             // A test name cannot be empty, so the empty action is named "Empty".
                             return info.param.action[0] ? std::string(info.param.action)
                                                         : std::string("Empty");
                         });

struct AddressCase
{
    const char *name;
    const char *address;
    // The expected URL is compared in fully encoded form.
    const char *opened; // nullptr: refused
};

class Addresses : public FormServices, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(Addresses, OpenOnlyMailWebAndFiles)
{
    Abrir_Endereco(QString::fromUtf8(GetParam().address));
    if (!GetParam().opened) {
        // Shell::opened records each address given to the shell; nothing is opened for real.
        EXPECT_TRUE(Shell::opened().isEmpty());
        return;
    }
    ASSERT_EQ(Shell::opened().size(), 1);
    EXPECT_EQ(Shell::opened()[0].toString(QUrl::FullyEncoded), QString::fromUtf8(GetParam().opened));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Addresses,
    ::testing::Values(AddressCase{"Mail", "mailto:ana@example.com", "mailto:ana@example.com"},
                      // A "?" or "&" in the address stays part of it: no subject, no further recipient.
                      AddressCase{"MailWithQuery", "mailto:a?cc=b@x.org&subject=hi",
                                  "mailto:a%3Fcc=b@x.org&subject=hi"},
                      AddressCase{"Web", "http://www.example.com/a?b=1", "http://www.example.com/a?b=1"},
                      AddressCase{"Https", "https://example.com", "https://example.com"},
                      AddressCase{"File", "/tmp/leiame.txt", "file:///tmp/leiame.txt"},
                      AddressCase{"Script", "javascript:alert(1)", nullptr},
                      AddressCase{"NoScheme", "www.example.com", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// A failure is reported in the interface language once the book has told it:
// the wrapper, then the cause in the user's words (a damaged file by its
// path, the program's own reasons as they are); the engine's message and the
// command's name never reach the box. Before the language is known the box
// speaks Portuguese and English.
TEST_F(FormServices, FailuresAreReportedInTheInterfaceLanguage)
{
    // The engine text carries the command's name, which the loop below checks never shows.
    const QString engine = QStringLiteral("cmdAdicionarNome: disk I/O error");
    const QString malformed = QStringLiteral("database disk image is malformed");
    inEveryLanguage([&](const QString &) {
        MsgBox::setTestDouble(true);
        // Each case picks its text by code: 10 gives text 2300 with the number, 11 (malformed)
        // gives 2004 with the book file's native path, 13 gives 2001, and an overlong message with
        // no code gives 2006 with 0.
        reportFailure(DbError(engine, 10));
        reportFailure(WordedError(Ler_Texto(2461).arg(987654))); // an editor's own reason
        reportFailure(DbError(malformed, 11));
        reportFailure(DbError(QString(100000, u'x')));
        reportFailure(DbError(engine, 13, 0)); // SQLITE_FULL
        const QList<MsgBox::Shown> &shown = MsgBox::shown();
        ASSERT_EQ(shown.size(), 5);
        // Every box is text 2460, a blank line, then the cause.
        const QString wrapper = Ler_Texto(2460) + QStringLiteral("\n\n");
        EXPECT_EQ(shown[0].text, wrapper + Ler_Texto(2300).arg(10));
        EXPECT_EQ(shown[1].text, wrapper + Ler_Texto(2461).arg(987654));
        EXPECT_EQ(shown[2].text, wrapper + Ler_Texto(2004).arg(QDir::toNativeSeparators(DE::bookFile())));
        EXPECT_EQ(shown[3].text, wrapper + Ler_Texto(2006).arg(0));
        EXPECT_EQ(shown[4].text, wrapper + Ler_Texto(2001));
        for (const MsgBox::Shown &box : shown) {
            // With one language known, the " | " joining two languages never appears.
            EXPECT_FALSE(box.text.contains(u'|')) << box.text.toStdString();
            EXPECT_FALSE(box.text.contains(QStringLiteral("cmd"))) << box.text.toStdString();
            EXPECT_FALSE(box.text.contains(malformed)) << box.text.toStdString();
        }
    });

    // With no interface language, the box speaks both languages joined by " | ", and the English
    // half still hides the engine's message.
    state().IdiomaActual.clear();
    MsgBox::setTestDouble(true);
    reportFailure(DbError(engine, 10));
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_TRUE(
        MsgBox::shown()[0].text.contains(QStringLiteral(" | The operation could not be completed (10)")))
        << MsgBox::shown()[0].text.toStdString();
    EXPECT_FALSE(MsgBox::shown()[0].text.contains(engine));
}

} // namespace
