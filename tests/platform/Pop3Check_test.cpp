/*
 * Tests the POP3 check against a real Dovecot server shared by the suite and against scripted
 * servers that misbehave in fixed ways. checkNow starts a check, polls Running until it ends and
 * copies every result into a Pop3Answer. The CA file, TLS port, time-outs and double are static
 * settings that outlast a check, so every test that changes them puts them back.
 */
#include "platform/Clock.h"
#include "platform/Pop3Check.h"
#include "support/Pop3Servers.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs one check to its end (or 20 s, which no case comes near).
Pop3Answer checkNow(const QString &server, const QString &user, const QString &password)
{
    // Only the server, user and password are set before setStart(true), which starts the check.
    Pop3Check check;
    check.ServerName = server;
    check.UserName = user;
    check.Password = password;
    check.setStart(true);
    const QDeadlineTimer deadline(20000);
    // Polls every 5 ms and stops at the 20 s deadline even if the check never ends.
    while (check.Running() && !deadline.hasExpired())
        QThread::msleep(5);
    Pop3Answer answer;
    // The results are read once Running is false or the deadline has passed.
    answer.finished = check.Finished();
    answer.failure = check.Failure();
    answer.errorText = check.ErrorText();
    answer.count = check.MessageCount();
    answer.encrypted = check.Encrypted();
    answer.loginInClear = check.LoginInClear();
    return answer;
}

QString local(int port)
{
    // Gives the "host:port" form that parseServer accepts.
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

} // namespace

class Pop3CheckDovecot : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // One server is started for the whole suite. "ana" has 3 messages and "empty" has none.
        server = std::make_unique<DovecotServer>();
        server->addUser(QStringLiteral("ana"), QStringLiteral("s3cret pass"), 3);
        server->addUser(QStringLiteral("empty"), QStringLiteral("nothing"), 0);
        // If the server fails to start it is dropped and the reason kept, so every test fails in
        // SetUp with that reason instead of crashing.
        if (!server->start(&why))
            server.reset();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(server) << why.toStdString();
        // Trusts the test server's CA and sends implicit TLS to its TLS port.
        Pop3Check::setCaFile(server->caFile());
        Pop3Check::setImplicitTlsPort(server->tlsPort());
    }
    void TearDown() override
    {
        // Puts back the defaults: no extra CA file, and port 995 for implicit TLS.
        Pop3Check::setCaFile({});
        Pop3Check::setImplicitTlsPort(995);
    }

    static std::unique_ptr<DovecotServer> server;
    static QString why;
};

std::unique_ptr<DovecotServer> Pop3CheckDovecot::server;
QString Pop3CheckDovecot::why;

TEST_F(Pop3CheckDovecot, CountsOverImplicitTlsAndOverStls)
{
    struct Case
    {
        int port;
        const char *user;
        const char *password;
        int count;
    };
    // Three cases: implicit TLS, the plain port upgraded with STLS, and an empty mailbox. All must
    // end encrypted, with no login sent in clear.
    for (const Case &c : {Case{server->tlsPort(), "ana", "s3cret pass", 3},
                          Case{server->plainPort(), "ana", "s3cret pass", 3},
                          Case{server->tlsPort(), "empty", "nothing", 0}}) {
        const Pop3Answer answer =
            checkNow(local(c.port), QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_TRUE(answer.finished) << c.port << " " << answer.errorText.toStdString();
        EXPECT_EQ(answer.failure, Pop3Failure::None);
        EXPECT_EQ(answer.count, c.count);
        EXPECT_TRUE(answer.encrypted) << c.port;
        EXPECT_FALSE(answer.loginInClear) << c.port;
    }
}

TEST_F(Pop3CheckDovecot, WrongPasswordIsAClearFailureAndTheTextHoldsNoPassword)
{
    const Pop3Answer answer =
        checkNow(local(server->plainPort()), QStringLiteral("ana"), QStringLiteral("wrong-guess"));
    EXPECT_FALSE(answer.finished);
    EXPECT_EQ(answer.failure, Pop3Failure::LoginRefused);
    EXPECT_TRUE(answer.errorText.startsWith(QStringLiteral("The server refused the user name or password")))
        << answer.errorText.toStdString();
    EXPECT_FALSE(answer.errorText.contains(QStringLiteral("wrong-guess")));
    EXPECT_FALSE(answer.loginInClear); // refused after STLS
}

TEST_F(Pop3CheckDovecot, AnUntrustedCertificateIsRefused)
{
    // Without the CA file even the plain port fails on the certificate, because the check upgrades
    // with STLS before it logs in.
    Pop3Check::setCaFile({}); // the system's store does not know the test certificate
    for (int port : {server->tlsPort(), server->plainPort()}) {
        const Pop3Answer answer = checkNow(local(port), QStringLiteral("ana"), QStringLiteral("s3cret pass"));
        EXPECT_EQ(answer.failure, Pop3Failure::Certificate) << port << " " << answer.errorText.toStdString();
    }
}

TEST(Pop3Check, ServerThatIsDownFailsAtOnce)
{
    // freeLocalPort gives a port nothing listens on, so the connection is refused.
    const Pop3Answer answer = checkNow(local(freeLocalPort()), QStringLiteral("ana"), QStringLiteral("x"));
    EXPECT_EQ(answer.failure, Pop3Failure::CannotConnect);
    EXPECT_FALSE(answer.errorText.isEmpty());
}

TEST(Pop3Check, PlainOnlyWhenTheServerOffersNoEncryption)
{
    // The scripted server offers no encryption and reports 7 messages, so the check falls back to
    // plain text and reports the login as sent in clear.
    ScriptedPop3Server plain(ScriptedPop3Server::Mode::Plain, 7);
    const Pop3Answer answer = checkNow(local(plain.port()), QStringLiteral("ana"), QStringLiteral("pw"));
    EXPECT_TRUE(answer.finished) << answer.errorText.toStdString();
    EXPECT_EQ(answer.count, 7);
    EXPECT_FALSE(answer.encrypted);
    EXPECT_TRUE(answer.loginInClear);
}

TEST(Pop3Check, ALoginSentInClearIsToldWithAFailureToo)
{
    struct Case
    {
        ScriptedPop3Server::Mode mode;
        Pop3Failure failure;
        bool inClear;
    };
    // loginInClear is true when the server refuses or garbles its answer after the login was sent.
    // NotPop3 fails before any login, so it stays false.
    for (const Case &c : {Case{ScriptedPop3Server::Mode::RefuseLogin, Pop3Failure::LoginRefused, true},
                          Case{ScriptedPop3Server::Mode::GarbageStat, Pop3Failure::BadAnswer, true},
                          Case{ScriptedPop3Server::Mode::NotPop3, Pop3Failure::ConnectionLost, false}}) {
        ScriptedPop3Server scripted(c.mode);
        const Pop3Answer answer =
            checkNow(local(scripted.port()), QStringLiteral("ana"), QStringLiteral("pw"));
        EXPECT_EQ(answer.failure, c.failure) << int(c.mode) << " " << answer.errorText.toStdString();
        EXPECT_EQ(answer.loginInClear, c.inClear) << int(c.mode);
    }
    // Nothing at all was sent to a server that is down.
    const Pop3Answer down = checkNow(local(freeLocalPort()), QStringLiteral("ana"), QStringLiteral("x"));
    EXPECT_EQ(down.failure, Pop3Failure::CannotConnect);
    EXPECT_FALSE(down.loginInClear);
}

TEST(Pop3Check, LineBreaksInCredentialsAreRefusedBeforeAnythingIsSent)
{
    ScriptedPop3Server plain(ScriptedPop3Server::Mode::Plain);
    // A CR/LF pair, a bare LF and a NUL each count as a line break or control character in the
    // credentials.
    for (const auto &[user, password] :
         {std::pair{QStringLiteral("ana"), QStringLiteral("pw\r\nDELE 1")},
          std::pair{QStringLiteral("ana\n"), QStringLiteral("pw")},
          std::pair{QStringLiteral("ana"), QStringLiteral("p") + QChar(0) + QStringLiteral("w")}}) {
        const Pop3Answer answer = checkNow(local(plain.port()), user, password);
        EXPECT_EQ(answer.failure, Pop3Failure::BadCredentials);
    }
    // Zero connections shows that each refusal happened before connecting.
    EXPECT_EQ(plain.connections(), 0);
}

TEST(Pop3Check, FaultsOfTheServer)
{
    // Short time-outs make the silent cases end quickly. EXPECT failures do not return, so the
    // defaults at the end are always restored.
    Pop3Check::setTimeouts(400, 1000);
    struct Case
    {
        ScriptedPop3Server::Mode mode;
        Pop3Failure failure;
        int count;
    };
    for (const Case &c : {Case{ScriptedPop3Server::Mode::Silent, Pop3Failure::NoAnswer, 0},
                          Case{ScriptedPop3Server::Mode::NotPop3, Pop3Failure::ConnectionLost, 0},
                          Case{ScriptedPop3Server::Mode::GarbageStat, Pop3Failure::BadAnswer, 0},
                          Case{ScriptedPop3Server::Mode::DropInStat, Pop3Failure::ConnectionLost, 0},
                          Case{ScriptedPop3Server::Mode::SlowStat, Pop3Failure::None, 2},
                          // Both keep the connection open: the answer is what is wrong.
                          Case{ScriptedPop3Server::Mode::EndlessLine, Pop3Failure::BadAnswer, 0},
                          Case{ScriptedPop3Server::Mode::HugeCount, Pop3Failure::BadAnswer, 0}}) {
        // A count of 2 is what the SlowStat case expects once its answer arrives.
        ScriptedPop3Server scripted(c.mode, 2, 300);
        const Pop3Answer answer =
            checkNow(local(scripted.port()), QStringLiteral("ana"), QStringLiteral("pw"));
        EXPECT_EQ(answer.failure, c.failure) << int(c.mode) << " " << answer.errorText.toStdString();
        EXPECT_EQ(answer.count, c.count) << int(c.mode);
    }
    Pop3Check::setTimeouts(10000, 30000);
}

TEST(Pop3Check, StopDropsTheRunningCheckAndClearsTheFlags)
{
    ScriptedPop3Server silent(ScriptedPop3Server::Mode::Silent);
    Pop3Check check;
    check.ServerName = local(silent.port());
    check.UserName = QStringLiteral("ana");
    check.Password = QStringLiteral("pw");
    check.setStart(true);
    EXPECT_TRUE(check.Running());
    // Stopping a check that is waiting on a silent server ends it at once, with no error and not
    // finished.
    check.setStart(false);
    EXPECT_FALSE(check.Running());
    EXPECT_FALSE(check.Error());
    EXPECT_FALSE(check.Finished());
}

TEST(Pop3Check, ServerNames)
{
    struct Case
    {
        const char *server;
        bool valid;
        const char *host;
        int port;
    };
    // A missing port gives 0, IPv6 with a port needs brackets, and a bare IPv6 address is accepted
    // with port 0. Schemes, spaces, paths, user prefixes, port 0, ports above 65535 and the empty
    // string are refused.
    for (const Case &c : {Case{"pop.example.org", true, "pop.example.org", 0},
                          Case{"pop.example.org:995", true, "pop.example.org", 995},
                          Case{"127.0.0.1:110", true, "127.0.0.1", 110},
                          Case{"[::1]:2110", true, "::1", 2110}, Case{"::1", true, "::1", 0},
                          Case{"pop3://pop.example.org", false, "", 0}, Case{"pop example.org", false, "", 0},
                          Case{" pop.example.org", false, "", 0}, Case{"pop.example.org/inbox", false, "", 0},
                          Case{"user@pop.example.org", false, "", 0}, Case{"pop.example.org:0", false, "", 0},
                          Case{"pop.example.org:70000", false, "", 0}, Case{"", false, "", 0}}) {
        QString host;
        // Starting from -1 shows that a valid parse writes the port, even when it writes 0.
        int port = -1;
        EXPECT_EQ(Pop3Check::parseServer(QString::fromUtf8(c.server), &host, &port), c.valid) << c.server;
        if (c.valid) {
            EXPECT_EQ(host, QString::fromUtf8(c.host)) << c.server;
            EXPECT_EQ(port, c.port) << c.server;
        }
    }
}

TEST(Pop3Check, DoubleHoldsACheckOpenUntilTheTotalTimeOut)
{
    Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    // The double never finishes, so the check stays running and only the total time-out can end
    // it.
    Pop3Check::setDouble([](const Pop3Request &) {
        Pop3Answer answer;
        answer.finished = false;
        return answer;
    });
    Pop3Check check;
    check.ServerName = QStringLiteral("pop.example.org");
    check.setStart(true);
    EXPECT_TRUE(check.Running());
    EXPECT_FALSE(check.Error());
    // The check reads the settable clock, so moving it on one minute passes the total time-out
    // without waiting.
    Clock::advanceMinutes(1);
    EXPECT_TRUE(check.Error());
    EXPECT_EQ(check.Failure(), Pop3Failure::NoAnswer);
    EXPECT_EQ(Pop3Check::doubleRequests().size(), 1);
    // The double and the clock are reset at the end because both are static settings.
    Pop3Check::removeDouble();
    Clock::reset();
}
