/*
 * Drives the login window through the users fixture. It checks which name and password pairs are
 * accepted, which row's id and six rights a login copies into the shared state, the growing wait
 * after failed attempts with its countdown label, and that unknown names cost the same password
 * work. Later tests run the window as the start-up login, where giving up ends the program, and as
 * the unlock prompt of a main window minimised to the tray. Cases reset the shared state, the
 * message-box double or the failure count first, because the failure count outlives any single
 * window.
 */
#include "admin/UsersFixture.h"
#include "shell/FormServices.h"
#include "shell/core/Passwords.h"
#include "support/WindowLayout.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Fixture with a known user list: Ana with a password outside ASCII, Bea with an empty one, and
// three rows whose stored values must never verify.
class frmLoginTest : public UsersTest
{
  protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        // The third argument gives six rights in the order tray, add, edit, delete, groups, users;
        // for Ana, 010110 yields tray no, add yes, edit no, delete yes, groups yes, users no, as
        // the rights test checks.
        ana = addUser(QStringLiteral("Ana Silva"), QStringLiteral("s3cr€t é!"), "010110");
        // Bea's stored password is empty, so only an empty password box logs her in.
        bea = addUser(QStringLiteral("Bea"), QString(), "111111");
        // A password of the old scrambled kind, and junk: neither can ever match.
        sql(QStringLiteral("INSERT INTO TblUsers (Utilizador, Pass, SystemTray, Adicionar, Editar, Eliminar, "
                           "Grupos, Utilizadores) VALUES ('Old', 'x9Yz', 1, 1, 1, 1, 1, 1), "
                           "('Junk', '$argon2id$v=19$m=1,t=1,p=1$AAAA$', 1, 1, 1, 1, 1, 1), "
                           "('Null', NULL, 1, 1, 1, 1, 1, 1)"));
    }

    // Row ids from addUser, compared later with IDUtilizador.
    qint64 ana = 0;
    qint64 bea = 0;
};

// One row of the acceptance table: why labels the failure trace, and accepted says whether the
// login must succeed.
struct LoginCase
{
    const char *why;
    const char *name;
    const char *password;
    bool accepted;
};

TEST_F(frmLoginTest, AcceptsOnlyTheExactNameWithItsPassword)
{
    const LoginCase cases[] = {
        {"exact name and password", "Ana Silva", "s3cr€t é!", true},
        {"letter case of the name counts", "ana silva", "s3cr€t é!", false},
        {"a trailing blank counts", "Ana Silva ", "s3cr€t é!", false},
        {"letter case of the password counts", "Ana Silva", "S3cr€t é!", false},
        {"empty password for a user who has one", "Ana Silva", "", false},
        {"empty password stored: empty box", "Bea", "", true},
        {"empty password stored: any other text", "Bea", " ", false},
        {"old scrambled value stored", "Old", "x9Yz", false},
        {"junk stored", "Junk", "", false},
        {"nothing stored", "Null", "", false},
        {"unknown name", "Nobody", "", false},
    };
    // Each case rebuilds the state and clears the failure count, so earlier rejections cannot
    // start a wait that would turn a correct pair into a refusal.
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(c.why);
        resetState();
        // A fixed language makes the window's texts, such as the box title checked below, known in
        // advance.
        state().IdiomaActual = QStringLiteral("InglesUK");
        // The double records each message box instead of showing it, so the count and contents can
        // be checked.
        MsgBox::setTestDouble(true);
        frmLogin::resetTentativas();
        frmLogin login;
        login.show();
        submit(login, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        // Acceptance shows two ways: a user name is set in the state and the window hides; a
        // refusal leaves both as they were.
        EXPECT_EQ(state().UtilizadorActual.isEmpty(), !c.accepted);
        EXPECT_EQ(login.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(MsgBox::shown().isEmpty());
            EXPECT_EQ(state().UtilizadorActual, QString::fromUtf8(c.name));
            continue;
        }
        // Never which of the two was wrong; the typed password stays for correction.
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(101));
        EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
        EXPECT_EQ(MsgBox::shown()[0].title, QStringLiteral("Login"));
        EXPECT_EQ(login.txtPass->text(), QString::fromUtf8(c.password));
        // A refused login on a plain window never ends the program, unlike giving up at start-up.
        EXPECT_EQ(ended, 0);
    }
}

TEST_F(frmLoginTest, GivesTheUserTheIdAndTheSixRightsOfHisRow)
{
    frmLogin login;
    login.show();
    submit(login, QStringLiteral("Ana Silva"), QStringLiteral("s3cr€t é!"));
    const SharedState &s = state();
    // IDUtilizador holds the row id as text, hence the comparison with QString::number.
    EXPECT_EQ(s.IDUtilizador, QString::number(ana));
    EXPECT_FALSE(s.PermSystemTray);
    EXPECT_TRUE(s.PermAdicionar);
    EXPECT_FALSE(s.PermEditar);
    EXPECT_TRUE(s.PermEliminar);
    EXPECT_TRUE(s.PermGrupos);
    EXPECT_FALSE(s.PermUtilizadores);
}

TEST_F(frmLoginTest, OfTwoRowsWithOneNameThePasswordChoosesAndTheFirstWinsATie)
{
    // Three rows share the name Twin: with password same, two rows match and the first added must
    // win; with other, only the third matches.
    const qint64 first = addUser(QStringLiteral("Twin"), QStringLiteral("same"), "100000");
    const qint64 second = addUser(QStringLiteral("Twin"), QStringLiteral("same"), "011111");
    const qint64 other = addUser(QStringLiteral("Twin"), QStringLiteral("other"), "000001");
    for (const auto &[password, id] : {std::pair{"same", first}, std::pair{"other", other}}) {
        resetState();
        state().IdiomaActual = QStringLiteral("InglesUK");
        frmLogin login;
        login.show();
        submit(login, QStringLiteral("Twin"), QLatin1String(password));
        EXPECT_EQ(state().IDUtilizador, QString::number(id)) << password;
    }
    // The two same-password rows are distinct, so the first-wins check is not trivially true.
    EXPECT_NE(second, first);
    // The state holds the last login, other, whose rights 000001 give users yes and add no.
    EXPECT_TRUE(state().PermUtilizadores);
    EXPECT_FALSE(state().PermAdicionar);
}

TEST_F(frmLoginTest, OkNeedsANameAndWaitsLongerAfterRepeatedMistakes)
{
    frmLogin login;
    login.show();
    // OK starts disabled because the name box is empty, and follows the box as text is typed and
    // cleared.
    EXPECT_FALSE(login.cmdOk->isEnabled());
    QTest::keyClicks(login.txtUser, QStringLiteral("Bea"));
    EXPECT_TRUE(login.cmdOk->isEnabled());
    login.txtUser->clear();
    EXPECT_FALSE(login.cmdOk->isEnabled());

    // Three wrong passwords reach the first nonzero wait, one second by the table further down, so
    // OK goes grey.
    for (int attempt = 1; attempt <= 3; ++attempt)
        submit(login, QStringLiteral("Bea"), QStringLiteral("guess"));
    EXPECT_EQ(frmLogin::tentativasFalhadas(), 3);
    EXPECT_EQ(MsgBox::shown().size(), 3);
    // Waiting: OK, Enter and the handler do nothing, and the window stays usable.
    EXPECT_FALSE(login.cmdOk->isEnabled());
    // With the password box empty, Bea's empty password is the right one, so a login slipping
    // through the wait would succeed and be caught below.
    login.txtPass->clear();
    QTest::keyClick(login.txtPass, Qt::Key_Return);
    login.cmdOk_Click();
    EXPECT_FALSE(login.verificando());
    EXPECT_TRUE(state().UtilizadorActual.isEmpty());
    // Reopening the window does not skip the wait.
    {
        // A new window opened while the count stands at three still has OK disabled despite a
        // typed name, because the count is kept outside any one window.
        frmLogin again;
        again.txtUser->setText(QStringLiteral("Bea"));
        again.show();
        EXPECT_FALSE(again.cmdOk->isEnabled());
        again.hide();
    }
    // One tick ends the one-second wait and enables OK again.
    ASSERT_TRUE(login.timerEspera->fire());
    EXPECT_TRUE(login.cmdOk->isEnabled());
    submit(login, QStringLiteral("Bea"), QString());
    EXPECT_EQ(state().UtilizadorActual, QStringLiteral("Bea"));
    // A successful login sets the failure count back to zero.
    EXPECT_EQ(frmLogin::tentativasFalhadas(), 0);
}

TEST_F(frmLoginTest, DuringTheWaitTheWindowSaysHowManySecondsAreLeft)
{
    frmLogin login;
    login.show();
    EXPECT_FALSE(login.lblEspera->isVisible());
    // Runs the timer out so each wrong attempt is actually checked rather than blocked by a
    // running wait.
    const auto waitOut = [&login] {
        while (login.timerEspera->Enabled())
            login.timerEspera->fire();
    };
    // Eight failures reach the longest wait, 30 seconds, which the label shows as its starting
    // count.
    for (int attempt = 1; attempt <= 8; ++attempt) {
        waitOut();
        submit(login, QStringLiteral("Bea"), QStringLiteral("guess"));
    }
    EXPECT_TRUE(login.lblEspera->isVisible());
    EXPECT_EQ(login.lblEspera->text(), Ler_Texto(2121).arg(30));
    // Each tick lowers the count by one, from 29 down to 1, with OK disabled; the thirtieth tick
    // hides the label and enables OK.
    for (int left = 29; left > 0; --left) {
        ASSERT_TRUE(login.timerEspera->fire());
        EXPECT_EQ(login.lblEspera->text(), Ler_Texto(2121).arg(left));
        EXPECT_TRUE(login.lblEspera->isVisible());
        EXPECT_FALSE(login.cmdOk->isEnabled());
    }
    ASSERT_TRUE(login.timerEspera->fire());
    EXPECT_FALSE(login.lblEspera->isVisible());
    EXPECT_TRUE(login.cmdOk->isEnabled());

    // The longest wait's words fit the window in every language.
    for (const char *language :
         {"PortuguesPT", "PortuguesBR", "InglesUK", "EspanholES", "ItalianoIT", "FrancesFR", "AlemaoDE"}) {
        SCOPED_TRACE(language);
        state().IdiomaActual = QLatin1String(language);
        // The count is still eight, so each new window opens straight into the 30-second wait and
        // shows the label at its widest number.
        frmLogin again;
        again.txtUser->setText(QStringLiteral("Bea"));
        again.show();
        EXPECT_TRUE(again.lblEspera->isVisible());
        EXPECT_EQ(again.lblEspera->text(), Ler_Texto(2121).arg(30));
        // Run per language because the translated label lengths differ.
        expectControlsFit(&again);
        shoot(&again, QStringLiteral("frmLogin-wait-") + QLatin1String(language));
        again.hide();
    }
}

TEST_F(frmLoginTest, AnUnknownNameCostsTheSamePasswordWorkAsAWrongPassword)
{
    // The dummy is made on the first unknown name and checked on the next.
    for (const char *name : {"Ana Silva", "Nobody", "Nobody", "Bea"}) {
        SCOPED_TRACE(name);
        // The count is cleared each round so the fourth attempt is not blocked by a wait.
        frmLogin::resetTentativas();
        frmLogin login;
        login.show();
        const int before = Passwords::argon2Verifications();
        submit(login, QString::fromUtf8(name), QStringLiteral("guess"));
        // Exactly one argon2 verification per attempt, for known and unknown names alike, so the
        // work done does not depend on whether the name exists.
        EXPECT_EQ(Passwords::argon2Verifications() - before, 1);
        EXPECT_TRUE(state().UtilizadorActual.isEmpty());
    }
}

TEST(frmLoginWait, GrowsAndStopsAtHalfAMinute)
{
    // Failures to wait in milliseconds: none below three, one second at three, two at four,
    // sixteen at seven, and 30 seconds from eight on; these points fit a doubling per failure
    // capped at half a minute.
    const std::pair<int, int> cases[] = {{0, 0},     {2, 0},     {3, 1000},  {4, 2000},
                                         {7, 16000}, {8, 30000}, {50, 30000}};
    for (const auto &[failures, wait] : cases)
        EXPECT_EQ(frmLogin::esperaAposFalhas(failures), wait) << failures;
}

// --- start-up ---

TEST_F(frmLoginTest, StartupLoginByTypingGivesTheMainWindowHisNameAndRights)
{
    // The start-up login runs modally, so this handler acts as the user inside the modal call and
    // must finish the login before start returns.
    Forms::setModalHandler([](QWidget *window) {
        auto *login = qobject_cast<frmLogin *>(window);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->windowTitle(), QStringLiteral("Zembra - Login"));
        QTest::keyClicks(login->txtUser, QStringLiteral("Ana Silva"));
        login->txtPass->setText(QStringLiteral("s3cr€t é!")); // keys outside ASCII cannot be simulated
        QTest::keyClick(login->txtPass, Qt::Key_Return);
        // The check may still be running after Enter; waiting up to 20 seconds for verificando to
        // turn false lets start see the finished login.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !login->verificando(); }, 20000));
    });
    Main &window = start();
    EXPECT_EQ(ended, 0);
    // The main window's title ends with the logged-in name.
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" Ana Silva")));
    EXPECT_EQ(state().IDUtilizador, QString::number(ana));

    // The main window's commands now answer to his rights (edit and users: no).
    for (auto command : {&Main::cmdEditar_Click, &Main::CriarUtilizadores_Click,
                         &Main::EditarUtilizadores_Click, &Main::EliminarUtilizadores_Click}) {
        // The doubles are reset each round so each command's single refusal box, and the absence
        // of any modal window, are counted alone.
        MsgBox::setTestDouble(true);
        Forms::setTestDouble(true);
        (window.*command)();
        ASSERT_EQ(MsgBox::shown().size(), 1);
        // Ana lacks the edit and users rights, so each of these commands shows the refusal text
        // and opens nothing.
        EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(102));
        EXPECT_TRUE(Forms::modalWindows().isEmpty());
    }
    // Groups: yes.
    Forms::setTestDouble(true);
    MsgBox::setTestDouble(true);
    int groupDialogs = 0;
    // The group dialog is replaced by a counter, so one call proves the groups right lets the
    // command through.
    neighbours().novoGrupo = [&] { ++groupDialogs; };
    window.CriarGrupos_Click();
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(groupDialogs, 1);
}

TEST_F(frmLoginTest, GivingUpTheStartupLoginEndsTheProgram)
{
    // Three ways of giving up, each expected to end the program exactly once and leave no user
    // logged in.
    const std::pair<const char *, std::function<void(frmLogin &)>> ways[] = {
        {"Cancel", [](frmLogin &login) { login.cmdCancelar->click(); }},
        {"Esc", [](frmLogin &login) { QTest::keyClick(login.txtPass, Qt::Key_Escape); }},
        {"close box", [](frmLogin &login) { login.close(); }},
    };
    for (const auto &[way, giveUp] : ways) {
        SCOPED_TRACE(way);
        // ended counts program ends and is cleared so each way is measured alone.
        ended = 0;
        frmLogin login;
        login.show();
        QTest::keyClicks(login.txtUser, QStringLiteral("Bea"));
        giveUp(login);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(login.isVisible());
        EXPECT_TRUE(state().UtilizadorActual.isEmpty());
    }
}

// --- unlock from the tray ---

class UnlockTest : public frmLoginTest
{
  protected:
    void SetUp() override
    {
        frmLoginTest::SetUp();
        start();
        // Ana is logged in through the fixture rather than the window; her rights here include
        // edit, which the unlock test checks afterwards.
        logIn(QStringLiteral("Ana Silva"), ana, true);
        main->Actualizar_Titulo();
        main->Minimizar_Tray();
    }
};

TEST_F(UnlockTest, OnlyTheCurrentUsersPasswordBringsTheWindowBack)
{
    // Icon 2 is shown while locked; after unlocking, icon 1 returns with the window title as its
    // tip.
    ASSERT_TRUE(Tray::isShown(2));
    Tray::deliver(2, Tray::LeftButtonDown);
    frmLogin *login = loginWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->txtUser->text(), QStringLiteral("Ana Silva"));
    // The name box is fixed to the current user and disabled, so only the password decides.
    EXPECT_FALSE(login->txtUser->isEnabled());
    // The reminder timer is stopped while the login window is open.
    EXPECT_FALSE(main->timerTarefas->Enabled()) << "no reminder behind the login window";

    // Another user's right password does not unlock.
    submit(*login, QString(), QString());
    EXPECT_EQ(messages(), QStringList{Ler_Texto(101)});
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(Tray::isShown(2));

    // Cancel leaves it locked; the next click asks again.
    login->cmdCancelar->click();
    // The closed login window is deleted later; flushing deferred deletes lets loginWindow return
    // null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(Tray::isShown(2));

    // The tray menu's open command asks for the password again just as a click does.
    main->SystemTrayAbrirZembra_Click();
    login = loginWindow();
    ASSERT_NE(login, nullptr);
    submit(*login, QString(), QStringLiteral("s3cr€t é!"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(Tray::isShown(2));
    ASSERT_TRUE(Tray::isShown(1));
    EXPECT_EQ(Tray::tip(1), main->windowTitle());
    // Unlocking restarts the reminder timer.
    EXPECT_TRUE(main->timerTarefas->Enabled());
    // The user and his rights are as they were.
    EXPECT_EQ(state().IDUtilizador, QString::number(ana));
    EXPECT_TRUE(state().PermEditar);
}

TEST_F(UnlockTest, ClickingTheLockedIconTwiceOpensOneWindow)
{
    Tray::deliver(2, Tray::LeftButtonDown);
    frmLogin *first = loginWindow();
    // A second click on the locked icon reuses the open login window instead of making another.
    Tray::deliver(2, Tray::LeftButtonDown);
    int open = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        open += qobject_cast<frmLogin *>(window) && window->isVisible();
    EXPECT_EQ(open, 1);
    EXPECT_EQ(loginWindow(), first);
}

TEST_F(UnlockTest, WithoutANotificationAreaTheMinimisedWindowStillAsksForThePassword)
{
    // Back to the shown window, then locked again on a desktop without a tray.
    Tray::deliver(2, Tray::LeftButtonDown);
    submit(*loginWindow(), QString(), QStringLiteral("s3cr€t é!"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(main->isVisible());
    // Without a notification area, Minimizar_Tray only minimises the window, which bloqueada still
    // reports as locked.
    Tray::setAreaAvailable(false);
    main->Minimizar_Tray();
    EXPECT_TRUE(main->isMinimized());
    EXPECT_TRUE(main->bloqueada());

    // The task bar restores it: it goes back down and the password is asked.
    main->showNormal();
    // The restore is handled on the event loop: the window goes back down and a login window
    // opens.
    QApplication::processEvents();
    EXPECT_TRUE(main->isMinimized());
    frmLogin *login = loginWindow();
    ASSERT_NE(login, nullptr);
    // A wrong password leaves the window minimised.
    submit(*login, QString(), QStringLiteral("wrong"));
    EXPECT_TRUE(main->isMinimized());
    submit(*login, QString(), QStringLiteral("s3cr€t é!"));
    QApplication::processEvents();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_FALSE(main->bloqueada());
    // Minimised by hand afterwards, it comes back without a password.
    main->showMinimized();
    main->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_EQ(loginWindow(), nullptr);
}

} // namespace
