/*
 * Tests the search window against a real book built by the fixture. A search picks a field with a
 * radio option, sets the text and presses the search button. The window gathers the matching
 * contacts in name order and selects the first one in the main window's list. While more hits
 * remain it renames the button. After the last hit it reports that there is no further match,
 * clears the hits, and the next press starts over. Text fields match case-insensitively as plain
 * characters. Number fields compare digits only, through a PhoneTable scan. Changing the text or
 * the field ends the search, and contacts in other users' groups are never searched.
 */
#include "contacts/frmFixture.h"
#include "contacts/frmProcurar.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Every test gets the group Clientes, owned by user 0, and the group Privado, owned by user 7.
// DialogsTest has already set the current user to 0.
class frmProcurarTest : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // Owner 0: the test for other users' groups shows that user 3 still finds contacts in this
        // group.
        shared = addGroup(QStringLiteral("Clientes"));
        other = addGroup(QStringLiteral("Privado"), 7); // another user's own group
    }

    // A contact with one field set (position as in cmdAdicionarNome).
    qint64 add(const QString &name, int field = 0, const QString &value = QString(), qint64 group = 0)
    {
        // A group of 0 means the shared group, so every contact added without a group is visible.
        QStringList values = contact(name, group ? group : shared);
        // Field 0 is the name, which contact already sets, so only positive positions are
        // overwritten.
        if (field > 0)
            values[field] = value;
        return addContact(values);
    }

    void openSearch()
    {
        // The filter is filled as at start-up before the window loads, so searches act on a main
        // list in its usual state.
        fillFilter();
        // Held by a QPointer. If the window deletes itself (Esc), data() becomes null and the
        // delete in TearDown does nothing.
        window = new frmProcurar;
        window->Load();
    }

    void search(QRadioButton *option, const QString &text)
    {
        option->click();
        window->txtProcurar->setText(text);
        // Does the same as pressing the button: it starts a new search or moves to the next hit.
        window->cmdProcurar_Click();
    }

    void TearDown() override
    {
        delete window.data();
        DialogsTest::TearDown();
    }

    // The texts of every box the MsgBox test double recorded, in order. They are used both for
    // comparisons and for failure output.
    QStringList messages() const
    {
        QStringList texts;
        for (const MsgBox::Shown &box : MsgBox::shown())
            texts << box.text;
        return texts;
    }

    qint64 shared = 0;
    qint64 other = 0;
    QPointer<frmProcurar> window;
};

// Every mode finds the contact by its own field and nothing else.
struct ModeCase
{
    // option is the object name of the radio button that findChild looks up.
    const char *option;
    // field is the position in cmdAdicionarNome order. For the name mode it is 0, and stored stays
    // empty because the name itself is searched.
    int field;
    const char *stored;
    const char *typed;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.option;
}

class frmProcurarMode : public frmProcurarTest, public ::testing::WithParamInterface<ModeCase>
{
};

// Antes and Depois sort before Zé Ninguém. A search that matched them would select one of them
// first, and the check would fail.
TEST_P(frmProcurarMode, FindsTheContactByItsField)
{
    const ModeCase &c = GetParam();
    add(QStringLiteral("Antes"));
    const qint64 wanted = add(QStringLiteral("Zé Ninguém"), c.field, QString::fromUtf8(c.stored));
    // The contact sorted in between gets "nada" in a different field, so the value only has to be
    // kept out of the searched field.
    add(QStringLiteral("Depois"), c.field == 0 ? 1 : 0, QStringLiteral("nada"));
    openSearch();

    search(window->findChild<QRadioButton *>(QLatin1String(c.option)), QString::fromUtf8(c.typed));

    EXPECT_TRUE(MsgBox::shown().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(selectedContact(), wanted);
}

// Number modes compare digits only. "(021) 555 12 34" gives 0215551234, which holds 2155512 typed
// as "21 555-12". "96/123/45" gives 9612345, which holds 612.
INSTANTIATE_TEST_SUITE_P(Modes, frmProcurarMode,
                         ::testing::Values(ModeCase{"opcaoNome", 0, "", "NINGU"},
                                           ModeCase{"opcaoTelefone", 2, "(021) 555 12 34", "21 555-12"},
                                           ModeCase{"opcaoFax", 3, "+351 21.000.99", "2100099"},
                                           ModeCase{"opcaoTelemovel", 6, "96/123/45", "612"},
                                           ModeCase{"opcaoEmail", 11, "ze@casa.pt", "CASA.PT"},
                                           ModeCase{"opcaoWebsite", 12, "http://www.zé.pt", "zé.pt"},
                                           ModeCase{"opcaoMorada", 13, "Rua Direita\n3000 Coimbra",
                                                    "coimbra"},
                                           ModeCase{"opcaoObs", 14, "Gosta de café\nsem açúcar", "AÇÚCAR"}),
                         [](const auto &info) { return std::string(info.param.option); });

// Ana Sá comes before Bruno Sá by name, although Bruno was added first. While hits remain, the
// button reads Ler_Texto(71). After the last hit comes message 70 as information, the caption goes
// back to 69 and the hits are cleared.
TEST_F(frmProcurarTest, TextHitsComeInNameOrderAndEndWithNoFurtherMatch)
{
    const qint64 bruno = add(QStringLiteral("Bruno Sá"));
    const qint64 ana = add(QStringLiteral("Ana Sá"));
    add(QStringLiteral("Carla Lopes"));
    openSearch();

    search(window->opcaoNome, QStringLiteral("sá"));
    EXPECT_EQ(selectedContact(), ana);
    EXPECT_EQ(window->cmdProcurar->text(), Ler_Texto(71));
    window->cmdProcurar_Click();
    EXPECT_EQ(selectedContact(), bruno);
    EXPECT_TRUE(MsgBox::shown().isEmpty());

    window->cmdProcurar_Click();
    EXPECT_EQ(messages(), QStringList{Ler_Texto(70)});
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Information);
    EXPECT_EQ(window->cmdProcurar->text(), Ler_Texto(69));
    EXPECT_TRUE(window->hits().isEmpty());

    window->cmdProcurar_Click(); // starts the same search again
    EXPECT_EQ(window->hitIndex(), 0);
    EXPECT_EQ(selectedContact(), ana);
}

// A single hit leaves nothing to go on to, so the caption stays 69. A search with no hit at all
// shows message 72 instead.
TEST_F(frmProcurarTest, OneHitKeepsTheSearchCaptionAndNoHitSaysSo)
{
    const qint64 only = add(QStringLiteral("Único"));
    add(QStringLiteral("Outro"));
    openSearch();

    search(window->opcaoNome, QStringLiteral("úni"));
    EXPECT_EQ(selectedContact(), only);
    EXPECT_EQ(window->cmdProcurar->text(), Ler_Texto(69));
    window->cmdProcurar_Click();
    EXPECT_EQ(messages(), QStringList{Ler_Texto(70)});

    search(window->opcaoMorada, QStringLiteral("Lisboa"));
    EXPECT_EQ(messages().last(), Ler_Texto(72));
}

TEST_F(frmProcurarTest, PercentAndUnderscoreAreSearchedAsCharacters)
{
    const qint64 percent = add(QStringLiteral("100% Bio"));
    add(QStringLiteral("1000 Bio"));
    const qint64 underscore = add(QStringLiteral("Loja"), 11, QStringLiteral("a_b@x.pt"));
    add(QStringLiteral("Loja 2"), 11, QStringLiteral("axb@x.pt"));
    openSearch();

    search(window->opcaoNome, QStringLiteral("100%"));
    EXPECT_EQ(window->hits(), QVector<qint64>{percent});
    search(window->opcaoEmail, QStringLiteral("a_b"));
    EXPECT_EQ(window->hits(), QVector<qint64>{underscore});
}

// An empty text matches every contact that has a name, so both are hits.
TEST_F(frmProcurarTest, EmptyTextFindsEveryContactWithTheField)
{
    add(QStringLiteral("B"));
    add(QStringLiteral("A"));
    openSearch();
    search(window->opcaoNome, QString());
    EXPECT_EQ(window->hits().size(), 2);
}

// Field 5 is Ana's second mobile: 912345678 holds 23456. Carla matches on both field 4 (962345600)
// and field 6 (9123456), yet she must be a single hit. Bruno's 930000000 fails.
TEST_F(frmProcurarTest, NumberScanGoesOnAfterEachHitAndThenSaysThereIsNoMore)
{
    const qint64 ana = add(QStringLiteral("Ana"), 5, QStringLiteral("91 234 56 78"));
    add(QStringLiteral("Bruno"), 5, QStringLiteral("93 000 00 00"));
    QStringList carla = contact(QStringLiteral("Carla"), shared);
    carla[4] = QStringLiteral("96-234-5600");
    carla[6] = QStringLiteral("(91) 234 56");
    const qint64 carlaId = addContact(carla);
    openSearch();

    search(window->opcaoTelemovel, QStringLiteral("234 56"));
    EXPECT_EQ(selectedContact(), ana);
    EXPECT_EQ(window->cmdProcurar->text(), Ler_Texto(71));
    window->cmdProcurar_Click();
    EXPECT_EQ(selectedContact(), carlaId) << "a contact whose numbers both match is found once";
    window->cmdProcurar_Click();
    EXPECT_EQ(messages(), QStringList{Ler_Texto(70)});
    // After the scan ends, the table of numbers is emptied.
    EXPECT_EQ(window->phoneRows(), 0);

    search(window->opcaoFax, QStringLiteral("234"));
    // No contact has a fax, so this search has no hit and shows message 72.
    EXPECT_EQ(messages().last(), Ler_Texto(72));
}

// "abc" has no digits, and an empty digit string matches every row. So A, who has no number at
// all, is found first and B after.
TEST_F(frmProcurarTest, NumberModeWithoutDigitsMatchesEveryContactInTurn)
{
    const qint64 a = add(QStringLiteral("A"));
    const qint64 b = add(QStringLiteral("B"), 1, QStringLiteral("21 1"));
    openSearch();
    search(window->opcaoTelefone, QStringLiteral("abc"));
    EXPECT_EQ(selectedContact(), a);
    window->cmdProcurar_Click();
    EXPECT_EQ(selectedContact(), b);
}

// The user is switched to 3 before the search opens. Contacts in the user's own group Meu and in
// the shared group are searched; those in user 7's Privado are not, in any mode.
TEST_F(frmProcurarTest, OtherUsersGroupsAreNeverSearched)
{
    add(QStringLiteral("Segredo"), 2, QStringLiteral("21 999 88 77"), other);
    add(QStringLiteral("Segredo notes"), 14, QStringLiteral("senha"), other);
    const qint64 mine = addGroup(QStringLiteral("Meu"), 3);
    state().IDUtilizador = QStringLiteral("3");
    const qint64 own = add(QStringLiteral("Segredo meu"), 2, QStringLiteral("21 999 88 66"), mine);
    const qint64 open = add(QStringLiteral("Segredo partilhado"), 2, QStringLiteral("21 999 88 55"));
    openSearch();

    search(window->opcaoNome, QStringLiteral("segredo"));
    EXPECT_EQ(window->hits(), (QVector<qint64>{own, open}));
    search(window->opcaoObs, QStringLiteral("senha"));
    EXPECT_EQ(messages().last(), Ler_Texto(72));

    search(window->opcaoTelefone, QStringLiteral("21 999 88"));
    // Only the two visible contacts have rows in the number table.
    EXPECT_EQ(window->phoneRows(), 2);
    EXPECT_EQ(selectedContact(), own);
    window->cmdProcurar_Click();
    EXPECT_EQ(selectedContact(), open);
}

// The main list is first narrowed to the group Família. The search must reset the filter to entry
// 0 so that Cliente Rosa, the first hit by name, can be selected.
TEST_F(frmProcurarTest, NewSearchShowsAllGroupsInTheMainWindow)
{
    const qint64 family = addGroup(QStringLiteral("Família"));
    add(QStringLiteral("Tia Rosa"), 0, QString(), family);
    const qint64 client = add(QStringLiteral("Cliente Rosa"));
    openSearch();
    showGroup(family);
    ASSERT_EQ(main->ListaNomes->ListCount(), 1);

    search(window->opcaoNome, QStringLiteral("rosa"));
    EXPECT_EQ(main->ComboGrupos->ListIndex(), 0);
    EXPECT_EQ(main->ListaNomes->ListCount(), 2);
    EXPECT_EQ(selectedContact(), client);
}

// Bruno Rosa is stored after the list was filled, so it is only in the book. A new search must
// reload the list even when the filter already shows all groups.
TEST_F(frmProcurarTest, NewSearchReloadsAListThatAlreadyShowsAllGroups)
{
    add(QStringLiteral("Ana Rosa"));
    openSearch();
    ASSERT_EQ(main->ComboGrupos->ListIndex(), 0);
    // Added by another copy of the program on the same book.
    const qint64 added = add(QStringLiteral("Bruno Rosa"));
    ASSERT_EQ(main->ListaNomes->ListCount(), 1);

    search(window->opcaoNome, QStringLiteral("bruno"));
    EXPECT_EQ(main->ListaNomes->ListCount(), 2);
    EXPECT_EQ(selectedContact(), added);
}

// Editing the text sets hitIndex back to -1 and the caption to 69. Switching the option empties
// the number table, and PosicaoPesquisa then reads 1.
TEST_F(frmProcurarTest, ChangingTextOrFieldEndsTheSearch)
{
    add(QStringLiteral("Ana"));
    add(QStringLiteral("Ana Rita"));
    openSearch();
    search(window->opcaoNome, QStringLiteral("ana"));
    ASSERT_EQ(window->hitIndex(), 0);

    window->txtProcurar->setText(QStringLiteral("ana r"));
    EXPECT_EQ(window->hitIndex(), -1);
    EXPECT_EQ(window->cmdProcurar->text(), Ler_Texto(69));

    search(window->opcaoTelefone, QString());
    ASSERT_GT(window->phoneRows(), 0);
    window->opcaoNome->click();
    EXPECT_EQ(window->phoneRows(), 0);
    EXPECT_EQ(window->PosicaoPesquisa(), 1);
}

// With TrayBloqueado and PermSystemTray set, a search calls the loginDesbloquear hook once instead
// of showing the main window. With both cleared, the search shows it. It is hidden again at the
// end.
TEST_F(frmProcurarTest, HiddenMainWindowComesBackOrAsksForThePassword)
{
    add(QStringLiteral("Ana"));
    openSearch();
    main->hide();
    int unlocks = 0;
    state().TrayBloqueado = true;
    state().PermSystemTray = true;
    neighbours().loginDesbloquear = [&] { ++unlocks; };

    search(window->opcaoNome, QStringLiteral("ana"));
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(main->isHidden()) << "only the password brings a locked window back";

    resetNeighbours();
    search(window->opcaoTelefone, QString());
    EXPECT_TRUE(main->isHidden()) << "without a login window the locked window stays hidden";

    state().TrayBloqueado = false;
    state().PermSystemTray = false;
    search(window->opcaoNome, QStringLiteral("ana"));
    EXPECT_FALSE(main->isHidden());
    main->hide();
}

TEST_F(frmProcurarTest, EscClosesTheWindow)
{
    add(QStringLiteral("Ana"));
    openSearch();
    window->show();
    window->txtProcurar->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the widget that has focus. The window deletes itself later, so posted
    // deletes are flushed before the check.
    QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window.data(), &esc);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// After Load the title is still empty; captions are set only once the activation has been
// processed.
TEST_F(frmProcurarTest, CaptionsAreSetWhenTheWindowIsActivated)
{
    openSearch();
    EXPECT_TRUE(window->windowTitle().isEmpty());
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(window->windowTitle(), Ler_Texto(59));
    EXPECT_EQ(window->opcaoObs->text(), Ler_Texto(68));
    EXPECT_EQ(window->opcaoEmail->text(), QStringLiteral("E-mail"));
}

// The digit scan: typed digits match inside one number, never across two.
TEST(PhoneTableScan, MatchesWithinOneNumberOnly)
{
    // Each row holds a contact id and its numbers' digits, each number ended by |. scan(start,
    // digits) returns the first row from start on that has a number containing the digits, or -1.
    ContactSearch::PhoneTable table;
    table.append(10, "02155512|3456|");
    table.append(20, "|2155512|");
    table.append(30, "||");
    // digitsOf keeps only the digits: "+351 (21) 555.12 ab" gives 3512155512.
    EXPECT_EQ(ContactSearch::digitsOf(u"+351 (21) 555.12 ab"), QByteArray("3512155512"));
    EXPECT_EQ(table.scan(0, "2155512"), 0);
    EXPECT_EQ(table.scan(1, "2155512"), 1);
    // Row 0 read as one run, 021555123456, would contain 1234. The | between 12 and 34 keeps them
    // in separate numbers.
    EXPECT_EQ(table.scan(0, "1234"), -1) << "12| and 34 are two numbers";
    EXPECT_EQ(table.scan(2, "5"), -1);
    EXPECT_EQ(table.scan(2, ""), 2) << "no digits match every row, even one without numbers";
    // Start 3 is past the last row, so even the empty string finds nothing.
    EXPECT_EQ(table.scan(3, ""), -1);
}

struct PlaceCase
{
    int width, height;
    // The expected left offset from the main window, in twips. The window's top always matches the
    // main window's top.
    int offsetTwips;
};

class frmProcurarPlace : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(frmProcurarPlace, StandsBesideTheMainWindow)
{
    const PlaceCase &c = GetParam();
    // The main window is 640x480 at (500, 80). The screens 1024x768 and 1280x1024 expect -2120
    // twips; 1280x800, 800x600 and 1920x1080 expect 7450.
    const QRect mainFrame(500, 80, 640, 480);
    EXPECT_EQ(frmProcurar::placeBeside(mainFrame, QSize(c.width, c.height)),
              QPoint(500 + Twips::toPixels(c.offsetTwips), 80));
}

INSTANTIATE_TEST_SUITE_P(Screens, frmProcurarPlace,
                         ::testing::Values(PlaceCase{1024, 768, -2120}, PlaceCase{1280, 1024, -2120},
                                           PlaceCase{1280, 800, 7450}, PlaceCase{800, 600, 7450},
                                           PlaceCase{1920, 1080, 7450}));

} // namespace
