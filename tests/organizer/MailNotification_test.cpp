/*
 * Drive the mail notification through the fixture: Iniciar_Notificacao_Email fills lstEmails with
 * the current user's account ids and starts a minute countdown in lblTemporizador. When the label
 * reaches the text "0", the first queued account is checked and the poll timer
 * TimerMailNotification3 takes over. A poll that finds the running check done shows its result in
 * the pop-up and starts the next account. After the last account the countdown restarts with the
 * full minutes and a refilled queue. verificarEmail, Temporizadores and Retomar_Notificacao_Email
 * are checked against that cycle, and the last tests swap the double for real local servers.
 */
#include "organizer/MailFixture.h"

#include "platform/Clock.h"
#include "support/Pop3Servers.h"
#include "support/UiDoubles.h"

#include <QThread>

namespace {

TEST_F(MailTest, ThreeAccountsAreCheckedInOrderAfterTheMinutesAndTheCountdownStartsAgain)
{
    const qint64 a = addAccount("ana@example.org", "pop.a.org", "pass a");
    const qint64 b = addAccount("bea@example.org", "pop.b.org");
    const qint64 c = addAccount("carla@example.org", "pop.c.org");
    answers["pop.a.org"] = messages(1);
    answers["pop.b.org"] = messages(0);
    answers["pop.c.org"] = messages(7);

    Iniciar_Notificacao_Email();
    EXPECT_EQ(main->lblTemporizador->text(), "5");
    EXPECT_TRUE(main->TimerMailNotification->Enabled());
    EXPECT_EQ(queue(), (QStringList{QString::number(a), QString::number(b), QString::number(c)}));

    // With the five minutes from SetUp, four ticks leave "1" and no request. The fifth tick writes
    // "0", which stops the countdown, enables the poll and sends the first account's request.
    tickMinutes(4);
    EXPECT_EQ(main->lblTemporizador->text(), "1");
    // The countdown runs in a label nobody sees.
    EXPECT_FALSE(main->lblTemporizador->isVisibleTo(main.get()));
    EXPECT_TRUE(checkedServers().isEmpty());
    tickMinutes(1);
    EXPECT_EQ(main->lblTemporizador->text(), "0");
    EXPECT_FALSE(main->TimerMailNotification->Enabled());
    EXPECT_TRUE(main->TimerMailNotification3->Enabled());
    ASSERT_EQ(checkedServers(), QStringList{"pop.a.org"});
    // The request carries the stored user name and the password decrypted from what addAccount
    // encrypted.
    EXPECT_EQ(Pop3Check::doubleRequests().at(0).user, "user-ana@example.org");
    EXPECT_EQ(Pop3Check::doubleRequests().at(0).password, "pass a");

    const QStringList expected{"1 new message (ana@example.org)", "0 new messages (bea@example.org)",
                               "7 new messages (carla@example.org)"};
    // Each poll reports one account, in the queue's order: singular for 1, plural for 0 and 7,
    // with each pop-up's TimerTimeout at 5000 ms.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(poll());
        EXPECT_EQ(popupText(), expected[i]);
        EXPECT_EQ(frmPopupEmail::current()->TimerTimeout->Interval(), 5000);
        EXPECT_EQ(state().ErroEmail, 0);
    }
    EXPECT_EQ(checkedServers(), (QStringList{"pop.a.org", "pop.b.org", "pop.c.org"}));
    // A sound for every result, 0 messages included.
    EXPECT_EQ(Sound::played(), QStringList(3, QDir(state().AppPath).filePath("newemail.wav")));
    // The pass is over: full minutes again, queue refilled, poll off.
    EXPECT_EQ(main->lblTemporizador->text(), "5");
    EXPECT_TRUE(main->TimerMailNotification->Enabled());
    EXPECT_FALSE(main->TimerMailNotification3->Enabled());
    EXPECT_EQ(queue().size(), 3);
}

TEST_F(MailTest, AFailureShowsTheReasonAndTheNextAccountIsCheckedAtOnce)
{
    addAccount("ana@example.org", "pop.a.org");
    addAccount("bea@example.org", "pop.b.org");
    answers["pop.a.org"] = failure(Pop3Failure::LoginRefused, "[AUTH] Authentication failed.");
    answers["pop.b.org"] = messages(2);
    Iniciar_Notificacao_Email();
    // Setting the label to "0" starts the pass without ticking the minutes.
    setTemporizador("0");

    // The failed login sets ErroEmail, plays no sound and starts bea's check in the same poll; the
    // next poll shows bea's result and clears the flag.
    ASSERT_TRUE(poll());
    EXPECT_EQ(
        popupText(),
        "The server refused the user name or password: [AUTH] Authentication failed. (ana@example.org)");
    EXPECT_EQ(state().ErroEmail, 1);
    EXPECT_TRUE(Sound::played().isEmpty());
    EXPECT_EQ(checkedServers(), (QStringList{"pop.a.org", "pop.b.org"}));
    ASSERT_TRUE(poll());
    EXPECT_EQ(popupText(), "2 new messages (bea@example.org)");
    EXPECT_EQ(state().ErroEmail, 0);
}

TEST_F(MailTest, AFailureOnThePopupKeepsItsClickWhileTheNextCheckRuns)
{
    int optionsOpened = 0;
    neighbours().opcoesNaoModal = [&optionsOpened] { ++optionsOpened; };
    addAccount("ana@example.org", "pop.a.org");
    addAccount("bea@example.org", "pop.b.org");
    answers["pop.a.org"] = failure(Pop3Failure::CannotConnect);
    answers["pop.b.org"] = hanging();
    Iniciar_Notificacao_Email();
    setTemporizador("0");
    ASSERT_TRUE(poll());
    // The second poll finds bea's hanging check unfinished, so ana's failure stays on the pop-up,
    // and its click opens the options and nothing through Shell.
    ASSERT_TRUE(poll()); // bea still running
    EXPECT_EQ(popupText(), "Could not connect to the server (ana@example.org)");
    frmPopupEmail::current()->StatusLabel_Click();
    EXPECT_EQ(optionsOpened, 1);
    EXPECT_TRUE(Shell::opened().isEmpty());
}

TEST_F(MailTest, ACheckStillRunningIsPolledUntilTheHardTimeOutThenReported)
{
    Clock::setNow(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    addAccount("ana@example.org", "pop.a.org");
    addAccount("bea@example.org", "pop.b.org");
    answers["pop.a.org"] = hanging();
    Iniciar_Notificacao_Email();
    setTemporizador("0");

    // While the clock stands still, the hanging check is only polled: no pop-up and no further
    // request.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(poll());
        EXPECT_EQ(popupText(), "<no pop-up>");
        EXPECT_EQ(checkedServers(), QStringList{"pop.a.org"});
    }
    Clock::advanceMinutes(1); // past the control's total time-out
    // One minute later the poll gives up on ana, reports it as unanswered with ErroEmail set, and
    // moves on to bea.
    ASSERT_TRUE(poll());
    EXPECT_EQ(popupText(), "No answer from the server (ana@example.org)");
    EXPECT_EQ(state().ErroEmail, 1);
    EXPECT_EQ(checkedServers(), (QStringList{"pop.a.org", "pop.b.org"}));
}

TEST_F(MailTest, AnAccountDeletedWhileQueuedIsSkipped)
{
    addAccount("ana@example.org", "pop.a.org");
    const qint64 b = addAccount("bea@example.org", "pop.b.org");
    addAccount("carla@example.org", "pop.c.org");
    Iniciar_Notificacao_Email();
    setTemporizador("0");
    // The account is deleted after the pass started, so ana has already been requested and bea's
    // id is still queued.
    DE::instance().run("cmdEliminarEmail", {QString::number(b)});

    // ana's default answer is reported, bea's missing row is passed over, and carla is requested
    // in the same poll and becomes EmailActual.
    ASSERT_TRUE(poll());
    EXPECT_EQ(checkedServers(), (QStringList{"pop.a.org", "pop.c.org"}));
    EXPECT_EQ(state().EmailActual, "carla@example.org");
}

TEST_F(MailTest, WithoutAccountsThePassEndsAtTheNextPoll)
{
    Iniciar_Notificacao_Email();
    // The countdown reaches "0" with an empty queue: no request is made and EmailActual stays
    // empty.
    tickMinutes(5);
    EXPECT_TRUE(checkedServers().isEmpty());
    EXPECT_EQ(state().EmailActual, "");
    // That poll ends the pass with no pop-up and restores the five-minute countdown.
    ASSERT_TRUE(poll());
    EXPECT_EQ(popupText(), "<no pop-up>");
    EXPECT_EQ(main->lblTemporizador->text(), "5");
    EXPECT_TRUE(main->TimerMailNotification->Enabled());
    EXPECT_FALSE(main->TimerMailNotification3->Enabled());
}

TEST_F(MailTest, CheckNowBeforeAnyAccountSaysSoAndItsClickOpensTheOptions)
{
    int optionsOpened = 0;
    neighbours().opcoesNaoModal = [&optionsOpened] { ++optionsOpened; };
    // Check now with no account shows the message as an error and enables TimerVerificacaoEmail.
    verificarEmail();
    EXPECT_EQ(popupText(), "There is no e-mail account to check.");
    EXPECT_EQ(state().ErroEmail, 1);
    EXPECT_TRUE(main->TimerVerificacaoEmail->Enabled());

    // The click on that message opens the options and hides the pop-up.
    frmPopupEmail::current()->StatusLabel_Click();
    EXPECT_EQ(optionsOpened, 1);
    EXPECT_FALSE(frmPopupEmail::current() && frmPopupEmail::current()->isVisible());
}

TEST_F(MailTest, CheckNowStartsThePassOverFromTheFirstAccount)
{
    addAccount("ana@example.org", "pop.a.org");
    addAccount("bea@example.org", "pop.b.org");
    Iniciar_Notificacao_Email();
    setTemporizador("0");
    ASSERT_TRUE(poll()); // ana done, bea running

    // Check now in mid-pass requests ana again, refills the queue with both ids and resets the
    // label to the full five minutes.
    verificarEmail();
    EXPECT_EQ(checkedServers(), (QStringList{"pop.a.org", "pop.b.org", "pop.a.org"}));
    EXPECT_EQ(queue().size(), 2);
    EXPECT_EQ(main->lblTemporizador->text(), "5");
    // The poll reports the new check of ana, not bea's older one.
    ASSERT_TRUE(poll());
    EXPECT_EQ(popupText(), "0 new messages (ana@example.org)");
}

TEST_F(MailTest, CheckNowLoadsThePopupWithTheAccountBeingChecked)
{
    addAccount("ana@example.org", "pop.a.org");
    verificarEmail();
    EXPECT_EQ(popupText(), "Checking for new messages (ana@example.org)");
    // Loading the pop-up stops the countdown until the pass is over.
    EXPECT_FALSE(main->TimerMailNotification->Enabled());
}

TEST_F(MailTest, MinutesBelowOneFallBackToSixty)
{
    for (qint16 minutes : {qint16(0), qint16(-3)}) {
        state().EmailNotifyMinutos = minutes;
        Iniciar_Notificacao_Email();
        // The << minutes tags a failure with the value that produced it.
        EXPECT_EQ(main->lblTemporizador->text(), "60") << minutes;
    }
}

TEST_F(MailTest, OnlyTheTextZeroStartsAPass)
{
    addAccount("ana@example.org", "pop.a.org");
    Iniciar_Notificacao_Email();
    // Setting the label alone never ticks, and none of these texts is exactly "0", so no request
    // is made.
    for (const char *text : {"-1", "5", "00", " 0", "abc"})
        setTemporizador(text);
    EXPECT_TRUE(checkedServers().isEmpty());
    // A label that is not a number counts as 0, so the tick writes "-1".
    setTemporizador("abc");
    tickMinutes(1);
    EXPECT_EQ(main->lblTemporizador->text(), "-1");
    EXPECT_TRUE(checkedServers().isEmpty());
    // From "1", one tick gives "0", which does start the pass.
    setTemporizador("1");
    tickMinutes(1);
    EXPECT_EQ(checkedServers(), QStringList{"pop.a.org"});
}

TEST_F(MailTest, ResumeChecksTheFirstQueuedAccountAgainOrLetsTheCountdownGoOn)
{
    addAccount("ana@example.org", "pop.a.org");
    addAccount("bea@example.org", "pop.b.org");
    answers["pop.a.org"] = hanging();
    Iniciar_Notificacao_Email();
    setTemporizador("0");
    // Stopping the timers while ana's check hangs turns the poll off.
    Temporizadores("stop"); // a dialog opens during the check
    EXPECT_FALSE(main->TimerMailNotification3->Enabled());

    // ana's hanging check is sent a second time rather than waited on.
    Retomar_Notificacao_Email();
    EXPECT_EQ(checkedServers(), (QStringList{"pop.a.org", "pop.a.org"}));
    EXPECT_TRUE(main->TimerMailNotification3->Enabled());

    // With nothing queued the countdown goes on from where it stood.
    main->lstEmails->Clear();
    Temporizadores("stop");
    setTemporizador("3");
    Retomar_Notificacao_Email();
    EXPECT_EQ(main->lblTemporizador->text(), "3");
    EXPECT_TRUE(main->TimerMailNotification->Enabled());
}

TEST_F(MailTest, NotificationOffStartsNothingButCheckNowStillAnswers)
{
    addAccount("ana@example.org", "pop.a.org");
    state().EmailNotifyActivo = 0;
    // The label's text before the start is kept to show that neither call rewrites it.
    const QString design = main->lblTemporizador->text();
    Iniciar_Notificacao_Email();
    Retomar_Notificacao_Email();
    EXPECT_EQ(main->lblTemporizador->text(), design);
    EXPECT_FALSE(main->TimerMailNotification->Enabled());
    EXPECT_TRUE(queue().isEmpty());

    // With the notification off, check now makes no request and reports no account even though ana
    // is stored.
    verificarEmail();
    EXPECT_TRUE(checkedServers().isEmpty());
    EXPECT_EQ(popupText(), "There is no e-mail account to check.");
}

TEST_F(MailTest, TheChosenSoundOrTheDefaultPlays)
{
    addAccount("ana@example.org", "pop.a.org");
    state().SomEmail = filePath("ding.wav");
    Iniciar_Notificacao_Email();
    setTemporizador("0");
    ASSERT_TRUE(poll());
    // The chosen file plays in place of the default newemail.wav in AppPath.
    EXPECT_EQ(Sound::played(), QStringList{filePath("ding.wav")});
}

TEST_F(MailTest, APlainConnectionIsSaid)
{
    addAccount("ana@example.org", "pop.a.org");
    answers["pop.a.org"] = messages(3, false);
    Iniciar_Notificacao_Email();
    setTemporizador("0");
    ASSERT_TRUE(poll());
    // An unencrypted answer adds a second line to the pop-up.
    EXPECT_EQ(popupText(), "3 new messages (ana@example.org)\nThe connection was not encrypted.");
}

TEST_F(MailTest, AFailedLoginOverAPlainConnectionSaysSoToo)
{
    // Without the double, the control connects over the network to the local address stored as the
    // server.
    Pop3Check::removeDouble();
    ScriptedPop3Server refusing(ScriptedPop3Server::Mode::RefuseLogin);
    struct Case
    {
        int port;
        const char *shown;
    };
    // The scripted server refuses the login over a plain connection, so both lines show. An unused
    // port refuses the connection itself, so no plain-connection line follows.
    for (const Case &c :
         {Case{refusing.port(), "The server refused the user name or password: [AUTH] Authentication failed. "
                                "(ana@example.org)\nThe connection was not encrypted."},
          Case{freeLocalPort(), "Could not connect to the server (ana@example.org)"}}) {
        // Each case empties the table and the queue so only its one account is checked. It also
        // closes the last case's pop-up so that the wait below starts from "<no pop-up>".
        DE::instance().cn.execute("DELETE FROM TblEmails");
        main->lstEmails->Clear();
        addAccount("ana@example.org", QStringLiteral("127.0.0.1:%1").arg(c.port));
        closePopup();
        Iniciar_Notificacao_Email();
        setTemporizador("0");
        // This allows up to 1200 polls 25 ms apart, about 30 seconds, for the real check to
        // finish.
        for (int i = 0; i < 1200 && popupText() == "<no pop-up>"; ++i) {
            QThread::msleep(25);
            poll();
        }
        EXPECT_EQ(popupText(), QString::fromUtf8(c.shown));
    }
}

TEST_F(MailTest, AnUnreadablePasswordIsReportedAndNeverSentEmpty)
{
    addAccount("ana@example.org", "pop.a.org");
    addAccount("bea@example.org", "pop.b.org");
    // Another key: the stored passwords can no longer be decrypted.
    QFile::remove(filePath("secret.key"));
    ASSERT_TRUE(Passwords::encryptSecret("new key"));
    Iniciar_Notificacao_Email();
    setTemporizador("0");
    // The password is read before any request, so starting the pass sends nothing for ana.
    EXPECT_TRUE(checkedServers().isEmpty());
    ASSERT_TRUE(poll());
    EXPECT_EQ(popupText(),
              "The stored password cannot be read; please type it again in the options (ana@example.org)");
    EXPECT_EQ(state().ErroEmail, 1);
    EXPECT_TRUE(checkedServers().isEmpty()); // bea's password is unreadable too
}

TEST_F(MailTest, OnlyTheCurrentUsersAccountsAreQueued)
{
    // The last argument is the owner's user id; only rows whose owner equals IDUtilizador are
    // queued.
    const qint64 mine = addAccount("ana@example.org", "pop.a.org", "pw", "3");
    addAccount("rui@example.org", "pop.r.org", "pw", "4");
    state().IDUtilizador = "3";
    Iniciar_Notificacao_Email();
    EXPECT_EQ(queue(), QStringList{QString::number(mine)});
}

} // namespace

namespace {

// The whole cycle against a real server: two accounts, one over TLS from the
// first byte and one upgraded with STLS.
class MailCycleDovecot : public MailTest
{
  protected:
    // The double is removed so that checks reach the server. ana and bea get the message counts 3
    // and 0 that the cycle test expects, and the control is pointed at the server's CA file and
    // its implicit-TLS port.
    void SetUp() override
    {
        MailTest::SetUp();
        Pop3Check::removeDouble();
        dovecot.addUser("ana", "ana's pass", 3);
        dovecot.addUser("bea", "bea's pass", 0);
        QString why;
        ASSERT_TRUE(dovecot.start(&why)) << why.toStdString();
        Pop3Check::setCaFile(dovecot.caFile());
        Pop3Check::setImplicitTlsPort(dovecot.tlsPort());
    }

    void TearDown() override
    {
        Pop3Check::setCaFile({});
        // Back to 995, the standard POP3-over-TLS port, and no extra CA file, for the tests that
        // follow.
        Pop3Check::setImplicitTlsPort(995);
        MailTest::TearDown();
    }

    // Polls as the timer would until the pop-up shows something new.
    QString nextResult(const QString &previous)
    {
        // The wait ends on any change of text, so two equal results in a row would only end after
        // the 30 seconds.
        for (int i = 0; i < 1200 && popupText() == previous; ++i) {
            QThread::msleep(25);
            poll();
        }
        return popupText();
    }

    DovecotServer dovecot;
};

TEST_F(MailCycleDovecot, TwoAccountsOneAfterTheOther)
{
    const QString tls = QStringLiteral("127.0.0.1:%1").arg(dovecot.tlsPort());
    const QString stls = QStringLiteral("127.0.0.1:%1").arg(dovecot.plainPort());
    // Stored as addAccount does, but with the server's own user names and passwords.
    DE::instance().run("cmdInserirEmail",
                       {"ana@example.org", tls, "ana", Passwords::encryptSecret("ana's pass").value(), "0"});
    DE::instance().run("cmdInserirEmail",
                       {"bea@example.org", stls, "bea", Passwords::encryptSecret("bea's pass").value(), "0"});
    Iniciar_Notificacao_Email();
    setTemporizador("0");

    // The TLS account comes first in the queue. After bea's result the pass has ended, with the
    // countdown reset, the poll off and one sound per result.
    const QString first = nextResult("<no pop-up>");
    EXPECT_EQ(first, "3 new messages (ana@example.org)");
    EXPECT_EQ(nextResult(first), "0 new messages (bea@example.org)");
    EXPECT_EQ(main->lblTemporizador->text(), "5");
    EXPECT_FALSE(main->TimerMailNotification3->Enabled());
    EXPECT_EQ(Sound::played().size(), 2);
}

} // namespace
