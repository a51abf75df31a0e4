/*
 * Tests the mail account editor. The fixture puts Add or Edit into state().ModoEmail before
 * building and showing the editor. Text is typed with real key clicks, so the boxes' length limits
 * and edit handling apply. Results are read straight from TblEmails. The tests cover the twip
 * layout and tab order, refusal of bad input by text id, encryption of the stored password,
 * handling of a damaged or missing key file, and a rule that only the current user's account can
 * be saved. A final test checks that the options window keeps the account the user picked while
 * the mail check moves to another one.
 */
#include "organizer/MailFixture.h"
#include "organizer/frmAddEditEmail.h"

#include "admin/frmOpcoes.h"
#include "organizer/Organizer.h"
#include "support/Screenshot.h"
#include "support/UiDoubles.h"
#include "support/WindowLayout.h"
#include "ui/Forms.h"
#include "ui/Twips.h"
#include "support/WindowLayout.h"

#include <QDir>
#include <QPointer>
#include <QTest>

namespace {

class EditorTest : public MailTest
{
  protected:
    // The mode goes into the shared state before the editor exists, so the editor is built under
    // Add or Edit as the caller asked. The account is the row ID to edit and stays 0 for Add.
    std::unique_ptr<frmAddEditEmail> open(const QString &mode, qint64 account = 0)
    {
        state().ModoEmail = mode;
        auto editor = std::make_unique<frmAddEditEmail>(account);
        editor->show();
        return editor;
    }

    // Clears the box, then types key by key, so maxLength cuts the text as it would for a user. An
    // empty text only clears the box.
    static void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }

    static void fill(frmAddEditEmail &editor, const QString &email, const QString &server,
                     const QString &user, const QString &password)
    {
        type(editor.txtEmail, email);
        type(editor.txtServerName, server);
        type(editor.txtUsername, user);
        type(editor.txtPalavraPasse, password);
    }

    // Returns every account ordered by ID, so text() on the result reads the oldest row, which is
    // the only row in most tests.
    static Recordset accounts()
    {
        return DE::instance().cn.statement("SELECT * FROM TblEmails ORDER BY ID").fetchAll();
    }
};

TEST_F(EditorTest, GeometryAndTabOrder)
{
    auto editor = open("Add");
    // Sizes and positions are written in twips and converted by Twips, so the numbers match the
    // form's own layout units.
    EXPECT_EQ(editor->size(), Twips::size(4695, 3105));
    struct Place
    {
        QWidget *control;
        int left, top;
    };
    for (const Place &p : {Place{editor->lbl1, 120, 120}, Place{editor->txtEmail, 120, 360},
                           Place{editor->lbl2, 120, 720}, Place{editor->txtServerName, 120, 960},
                           Place{editor->lbl3, 120, 1320}, Place{editor->txtUsername, 120, 1560},
                           Place{editor->lbl4, 120, 1920}, Place{editor->txtPalavraPasse, 120, 2160}})
        EXPECT_EQ(p.control->pos(), Twips::point(p.left, p.top)) << p.control->objectName().toStdString();
    for (QLineEdit *box :
         {editor->txtEmail, editor->txtServerName, editor->txtUsername, editor->txtPalavraPasse}) {
        EXPECT_EQ(box->size(), Twips::size(4455, 285));
        EXPECT_EQ(box->maxLength(), 50);
    }
    EXPECT_EQ(editor->txtPalavraPasse->echoMode(), QLineEdit::Password);

    QApplication::setActiveWindow(editor.get()); // so the focus moves with Tab
    editor->txtEmail->setFocus();
    QStringList order;
    // Collects the name of the focused widget four times, pressing Tab after each one. The
    // expected order is email, server, username, password.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(QApplication::focusWidget());
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"txtEmail", "txtServerName", "txtUsername", "txtPalavraPasse"}));
}

TEST_F(EditorTest, AddStoresTheAccountWithItsPasswordEncryptedAndEnterSaves)
{
    auto editor = open("Add");
    EXPECT_EQ(editor->windowTitle(), Ler_Texto(248));
    // OK stays disabled until the fields are filled, and emptying the username disables it again.
    EXPECT_FALSE(editor->cmdOk->isEnabled());
    fill(*editor, "ana@example.org", "pop.example.org:995", "ana", "my secret");
    EXPECT_TRUE(editor->cmdOk->isEnabled());
    type(editor->txtUsername, "");
    EXPECT_FALSE(editor->cmdOk->isEnabled());
    type(editor->txtUsername, "ana");
    // Return in the password box saves and closes the editor, as the checks below show.
    QTest::keyClick(editor->txtPalavraPasse, Qt::Key_Return);

    EXPECT_FALSE(editor->isVisible());
    const Recordset rs = accounts();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text("Email"), "ana@example.org");
    EXPECT_EQ(rs.text("ServerName"), "pop.example.org:995");
    EXPECT_EQ(rs.text("Username"), "ana");
    EXPECT_EQ(rs.text("IdUtilizador"), "0");
    // The plain secret must be absent from the column and from the raw bytes of the database file,
    // yet decryptSecret must give it back.
    EXPECT_FALSE(rs.text("PalavraPasse").contains("my secret"));
    EXPECT_EQ(Passwords::decryptSecret(rs.text("PalavraPasse")), "my secret");
    QFile database(databasePath());
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_FALSE(database.readAll().contains("my secret"));
}

TEST_F(EditorTest, EditNeverShowsTheStoredPasswordAndLeavingItEmptyKeepsIt)
{
    // addAccount stores the password encrypted, and stored keeps that exact text so it can be
    // compared after an edit.
    const qint64 id = addAccount("ana@example.org", "pop.old.org", "kept secret");
    const QString stored = accounts().text("PalavraPasse");
    auto editor = open("Edit", id);
    EXPECT_EQ(editor->windowTitle(), Ler_Texto(249));
    EXPECT_EQ(editor->txtServerName->text(), "pop.old.org");
    EXPECT_EQ(editor->txtPalavraPasse->text(), "");
    // The stored password is never put in the box. The placeholder says that an empty box keeps
    // it, and OK is enabled without a password.
    EXPECT_EQ(editor->txtPalavraPasse->placeholderText(), "(unchanged)");
    EXPECT_TRUE(editor->cmdOk->isEnabled());
    type(editor->txtServerName, "pop.new.org");
    editor->cmdOk_Click();
    Recordset rs = accounts();
    EXPECT_EQ(rs.text("ServerName"), "pop.new.org");
    // The encrypted text is byte for byte the same, so an empty password box neither cleared the
    // password nor re-encrypted it.
    EXPECT_EQ(rs.text("PalavraPasse"), stored);

    // A typed password replaces it; the next check logs in with it.
    editor = open("Edit", id);
    type(editor->txtPalavraPasse, "new secret");
    editor->cmdOk_Click();
    EXPECT_EQ(Passwords::decryptSecret(accounts().text("PalavraPasse")), "new secret");
    // Starting the mail notification and then setting the interval to "0" runs one POP3 check. The
    // request double shows that the check logs in with the newly typed password.
    Iniciar_Notificacao_Email();
    setTemporizador("0");
    ASSERT_EQ(Pop3Check::doubleRequests().size(), 1);
    EXPECT_EQ(Pop3Check::doubleRequests().at(0).password, "new secret");
}

TEST_F(EditorTest, EditOnlyChangesTheCurrentUsersAccount)
{
    // The account belongs to user "4" while the current user is "3", so the save must leave its
    // server at pop.r.org.
    const qint64 other = addAccount("rui@example.org", "pop.r.org", "pw", "4");
    state().IDUtilizador = "3";
    auto editor = open("Edit", other);
    type(editor->txtServerName, "pop.hijack.org");
    editor->cmdOk_Click();
    EXPECT_EQ(accounts().text("ServerName"), "pop.r.org");
}

TEST_F(EditorTest, BadInputIsRefusedByTextIdAndNothingIsLost)
{
    // text is the Ler_Texto id the error box must show. 1101 to 1103 are for an email, server or
    // username that is blank or only spaces. 1104 is for a badly formed server: one with a space,
    // a scheme prefix, or port 99999, which is above 65535.
    struct Case
    {
        const char *email, *server, *user;
        int text;
    };
    for (const Case &c :
         {Case{"  ", "pop.example.org", "ana", 1101}, Case{"ana@example.org", " ", "ana", 1102},
          Case{"ana@example.org", "pop.example.org", "  ", 1103},
          Case{"ana@example.org", "pop example.org", "ana", 1104},
          Case{"ana@example.org", "pop3://pop.example.org", "ana", 1104},
          Case{"ana@example.org", "pop.example.org:99999", "ana", 1104}}) {
        // The doubles are reinstalled for each case, so shown() holds only the box from that case.
        installUiDoubles();
        auto editor = open("Add");
        fill(*editor, c.email, c.server, c.user, "pw");
        editor->cmdOk_Click();
        ASSERT_EQ(MsgBox::shown().size(), 1) << c.server;
        EXPECT_EQ(MsgBox::shown().at(0).text, Ler_Texto(c.text));
        EXPECT_EQ(MsgBox::shown().at(0).icon, MsgBox::Critical);
        EXPECT_TRUE(editor->isVisible());
        // The editor stays open with the server text as typed, so the user can correct it, and no
        // row is written.
        EXPECT_EQ(editor->txtServerName->text(), c.server);
        EXPECT_EQ(accounts().RecordCount(), 0);
    }
}

TEST_F(EditorTest, ADamagedKeyFileIsReplacedOnlyWhenTheUserSaysYes)
{
    const QString keyPath = filePath("secret.key");
    // Runs No first, then Yes. The key file is rewritten as "damaged" before each round, so both
    // rounds start from the same broken key.
    for (const MsgBox::Result answer : {MsgBox::No, MsgBox::Yes}) {
        installUiDoubles();
        QFile key(keyPath);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("damaged");
        key.close();
        auto editor = open("Add");
        fill(*editor, "ana@example.org", "pop.example.org", "ana", "typed pw");
        MsgBox::setNextAnswer(answer);
        editor->cmdOk_Click();

        ASSERT_EQ(MsgBox::shown().size(), 1) << answer;
        const MsgBox::Shown &question = MsgBox::shown().at(0);
        EXPECT_EQ(question.buttons, MsgBox::YesNo);
        EXPECT_EQ(question.icon, MsgBox::Question);
        // The question names the key file with native separators.
        EXPECT_TRUE(question.text.contains(QDir::toNativeSeparators(keyPath))) << question.text.toStdString();
        // Answering No changes nothing: no row is written, the key file is untouched, and no
        // .damaged copy exists.
        if (answer == MsgBox::No) {
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(accounts().RecordCount(), 0);
            ASSERT_TRUE(key.open(QIODevice::ReadOnly));
            EXPECT_EQ(key.readAll(), "damaged");
            key.close();
            EXPECT_FALSE(QFile::exists(keyPath + ".damaged"));
        } else {
            EXPECT_FALSE(editor->isVisible());
            ASSERT_EQ(accounts().RecordCount(), 1);
            EXPECT_EQ(Passwords::decryptSecret(accounts().text("PalavraPasse")), "typed pw");
            QFile aside(keyPath + ".damaged");
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), "damaged");
        }
    }
}

TEST_F(EditorTest, AStoredPasswordThatCannotBeReadMustBeTypedAgain)
{
    const qint64 id = addAccount("ana@example.org", "pop.example.org");
    // Removing the key after storing the account leaves its password unreadable. Opening the
    // editor shows text 1106, and OK stays disabled until a password is typed again.
    QFile::remove(filePath("secret.key"));
    auto editor = open("Edit", id);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().at(0).text, Ler_Texto(1106));
    EXPECT_FALSE(editor->cmdOk->isEnabled());
    type(editor->txtPalavraPasse, "retyped");
    EXPECT_TRUE(editor->cmdOk->isEnabled());
    editor->cmdOk_Click();
    EXPECT_EQ(Passwords::decryptSecret(accounts().text("PalavraPasse")), "retyped");
}

TEST_F(EditorTest, TheOptionsActOnTheAccountPickedWhateverTheCheckDoesMeanwhile)
{
    registerOrganizer();
    const qint64 ana = addAccount("ana@example.org", "pop.a.org");
    const qint64 bea = addAccount("bea@example.org", "pop.b.org");
    // The mail check moves on to bea's account.
    const auto checkMovesToBea = [this, bea] {
        // Leaves only bea in the list the check walks, then moves the check on, so IDEmailActual,
        // which is shared state, points at bea.
        main->lstEmails->Clear();
        main->lstEmails->AddItem(QString::number(bea), bea);
        Verificar_Proxima_Conta();
        ASSERT_EQ(state().IDEmailActual, bea);
    };

    frmOpcoes::abrir(false); // as from the pop-up after a failed check
    QPointer<frmOpcoes> options = frmOpcoes::instance();
    ASSERT_TRUE(options);
    options->tbsOptions->setCurrentIndex(6); // the mail page
    QTreeWidget *list = options->lvEmails;
    // The first row must be ana. It is clicked through the window so the selection handling runs
    // as it would for a user, and that click enables Edit.
    const auto pickAna = [&] {
        ASSERT_EQ(list->topLevelItem(0)->text(0), QString::number(ana));
        clickThroughWindow(list->viewport(), list->visualItemRect(list->topLevelItem(0)).center());
        ASSERT_TRUE(options->cmdEditar->isEnabled());
    };

    pickAna();
    checkMovesToBea();
    // The editor opens modally, so this handler runs inside the Edit click. It checks that ana is
    // loaded, moves the check on to bea again while the editor is open, changes the server and
    // saves.
    Forms::setModalHandler([&](QWidget *window) {
        auto *editor = qobject_cast<frmAddEditEmail *>(window);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->txtEmail->text(), "ana@example.org");
        checkMovesToBea();
        type(editor->txtServerName, "pop.a2.org");
        clickThroughWindow(editor->cmdOk);
        EXPECT_FALSE(editor->isVisible());
    });
    clickThroughWindow(options->cmdEditar);
    // Removing the handler keeps later modal windows from reaching the ASSERTs above.
    Forms::setModalHandler({});
    // Lists "email server" for each row in ID order. Only ana's row may change; bea's must stay
    // pop.b.org.
    const auto servers = [] {
        QStringList rows;
        const Recordset rs = accounts();
        for (int row = 0; row < rs.RecordCount(); ++row)
            rows << rs.textOrEmpty(row, rs.column("Email")) + " " +
                        rs.textOrEmpty(row, rs.column("ServerName"));
        return rows;
    };
    EXPECT_EQ(servers(), (QStringList{"ana@example.org pop.a2.org", "bea@example.org pop.b.org"}));

    pickAna();
    checkMovesToBea();
    // Delete is pressed after the check has moved to bea, yet only ana's row disappears.
    clickThroughWindow(options->cmdEliminar);
    EXPECT_EQ(servers(), QStringList{"bea@example.org pop.b.org"});
    options->close();
}

TEST_F(EditorTest, EscClosesWithoutSavingAndBoxesTakeFiftyCharacters)
{
    auto editor = open("Add");
    // Sixty characters typed into a box with maxLength 50 leave 50, because type() sends real key
    // clicks.
    fill(*editor, "ana@example.org", "pop.example.org", "ana", QString(60, 'x'));
    EXPECT_EQ(editor->txtPalavraPasse->text().size(), 50);
    // Esc closes the editor even with every field filled, and nothing is stored.
    QTest::keyClick(editor->txtEmail, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(accounts().RecordCount(), 0);
}

TEST_F(EditorTest, Pictures)
{
    // This account is stored once so that each language's Edit picture has a row to load.
    const qint64 id = addAccount("ana.silva@example.org", "pop.example.org:995");
    for (const char *language : everyLanguage()) {
        SCOPED_TRACE(language);
        state().IdiomaActual = language;
        auto editor = open("Add");
        fill(*editor, "ana.silva@example.org", "pop.example.org", "ana.silva", "secret");
        expectControlsFit(editor.get());
        expectPaintedAndKeep(editor->grab(), QStringLiteral("frmAddEditEmail_add_%1").arg(language));
        editor = open("Edit", id);
        expectControlsFit(editor.get());
        expectPaintedAndKeep(editor->grab(), QStringLiteral("frmAddEditEmail_edit_%1").arg(language));
    }
}

} // namespace
