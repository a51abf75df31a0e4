#include "organizer/Organizer.h"
#include "organizer/UpdateCheck.h"
#include "platform/Clock.h"
#include "shell/MainFixture.h"
#include "shell/core/Texts.h"
#include "support/HttpTestServer.h"
#include "ui/BusyWork.h"

#include <QFile>
#include <QUrlQuery>

namespace {

const QByteArray kVersao52 = "[zembra]\r\nversaoactual=5.2\r\n";

class UpdateCheckTest : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        registerOrganizer();
        start();
        setIni("zembra", "servidor", server.host());
    }

    // One tick of TimerDownload, then waits for the check it started to end.
    void tick()
    {
        neighbours().TimerDownload_Timer();
        ASSERT_TRUE(waitFor([&] { return !UpdateCheck::of(*main).aVerificar(); }));
    }

    // A tick that must not start a check.
    void quietTick()
    {
        neighbours().TimerDownload_Timer();
        EXPECT_FALSE(UpdateCheck::of(*main).aVerificar());
    }

    QString ini(const char *key) const
    {
        return Profile::read(filePath(QStringLiteral("config.ini")), QStringLiteral("zembra"),
                             QLatin1String(key));
    }

    HttpTestServer server;
};

TEST_F(UpdateCheckTest, NewVersionIsOfferedOnceAndYesOpensTheDownloadPage)
{
    server.answer(200, kVersao52);
    MsgBox::setNextAnswer(MsgBox::Yes);
    tick();

    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray head = server.requests().first();
    EXPECT_TRUE(head.startsWith("GET /versao.ini HTTP/1.")) << head.constData();
    EXPECT_TRUE(head.contains("User-Agent: Zembra 5.1")) << head.constData();
    EXPECT_FALSE(head.contains("Cookie"));

    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::Exclamation);
    EXPECT_EQ(MsgBox::shown().first().buttons, MsgBox::YesNo);
    EXPECT_TRUE(MsgBox::shown().first().text.startsWith(textOrEmpty(223)));
    EXPECT_TRUE(MsgBox::shown().first().text.endsWith(textOrEmpty(224)));
    ASSERT_EQ(Shell::opened().size(), 1);
    EXPECT_EQ(Shell::opened().first().path(), QStringLiteral("/zembra/downloadredirect.php"));

    EXPECT_EQ(ini("versaoactual"), QStringLiteral("5.2"));
    EXPECT_EQ(ini("data"), QStringLiteral("10-03-2026"));

    // Later the same day nothing is asked of the server.
    Clock::advanceMinutes(30);
    quietTick();
    EXPECT_EQ(server.requests().size(), 1);
}

// The answer can arrive while busy work (a merge holding the book's
// transaction) goes on, as a posted call: its question, a box with an event
// loop of its own, waits until the work has ended.
TEST_F(UpdateCheckTest, TheQuestionWaitsForTheEndOfBusyWork)
{
    server.answer(200, kVersao52);
    const QString downloaded = filePath(QStringLiteral("versao.ini"));
    ASSERT_FALSE(QFile::exists(downloaded));
    {
        BusyWork busy(BusyWork::Events::NoInput, 0);
        neighbours().TimerDownload_Timer();
        // The answer is stored just before the question would be asked.
        ASSERT_TRUE(waitFor([&] {
            busy.keepPainted(true);
            return QFile::exists(downloaded);
        }));
        for (int turn = 0; turn < 20; ++turn)
            busy.keepPainted(true);
        EXPECT_TRUE(MsgBox::shown().isEmpty());
        EXPECT_TRUE(UpdateCheck::of(*main).aVerificar());
    }
    ASSERT_TRUE(waitFor([&] { return !UpdateCheck::of(*main).aVerificar(); }));
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_TRUE(MsgBox::shown().first().text.startsWith(textOrEmpty(223)));
    EXPECT_EQ(ini("versaoactual"), QStringLiteral("5.2"));
}

TEST_F(UpdateCheckTest, KnownVersionOrNoAnswerIsNotOfferedAgain)
{
    // No: stored all the same, and the next day's same version asks nothing.
    server.answer(200, kVersao52);
    MsgBox::setNextAnswer(MsgBox::No);
    tick();
    EXPECT_EQ(MsgBox::shown().size(), 1);
    EXPECT_TRUE(Shell::opened().isEmpty());
    EXPECT_EQ(ini("versaoactual"), QStringLiteral("5.2"));

    Clock::advanceDays(1);
    tick();
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(ini("data"), QStringLiteral("11-03-2026"));

    // A different version is offered again.
    Clock::advanceDays(1);
    server.answer(200, "[zembra]\nversaoactual=6.0\n");
    tick();
    EXPECT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(ini("versaoactual"), QStringLiteral("6.0"));
}

struct FailedAnswer
{
    const char *name;
    int status;
    QByteArray body;
    bool keepsOldFile;           // a failed download never touches the file
    qint64 announcedLength = -1; // the body's own length when < 0
};

class UpdateCheckFailureTest : public UpdateCheckTest, public ::testing::WithParamInterface<FailedAnswer>
{
};

TEST_P(UpdateCheckFailureTest, FailureChangesNothingAndIsRetriedHourly)
{
    // An earlier good file stays as it was.
    QFile old(filePath(QStringLiteral("versao.ini")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kVersao52);
    old.close();

    server.answer(GetParam().status, GetParam().body, GetParam().announcedLength);
    tick();
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(ini("data"), QString());
    EXPECT_EQ(ini("versaoactual"), QString());
    if (GetParam().keepsOldFile) {
        QFile kept(filePath(QStringLiteral("versao.ini")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), kVersao52);
    }

    Clock::advanceMinutes(59);
    quietTick();
    EXPECT_EQ(server.requests().size(), 1);

    Clock::advanceMinutes(2);
    tick();
    EXPECT_EQ(server.requests().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateCheckFailureTest,
    ::testing::Values(FailedAnswer{"NotFound", 404, kVersao52, true},
                      FailedAnswer{"ServerError", 500, kVersao52, true},
                      FailedAnswer{"TenMegabytes", 200, QByteArray(10 * 1024 * 1024, 'x'), true},
                      FailedAnswer{"NoSection", 200, "<html>moved</html>", false},
                      // 28 of 100 bytes, then the connection closes.
                      FailedAnswer{"CutShort", 200, "[zembra]\r\nversaoactual=5.3\r\n", true, 100},
                      FailedAnswer{"NulInVersion", 200, QByteArray("[zembra]\r\nversaoactual=5.3\0x\r\n", 30),
                                   false},
                      FailedAnswer{"BidiOverride", 200,
                                   "[zembra]\r\nversaoactual=\xe2\x80\xae"
                                   "3.5\r\n",
                                   false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, AChunkedFloodIsLeftSoonAfterTheCap)
{
    // No announced length: only the bytes themselves show the answer is too large.
    ChunkedHttpServer flood(100 * 1024 * 1024);
    setIni("zembra", "servidor", flood.host());

    tick();

    EXPECT_LT(flood.sent(), 16 * 1024 * 1024); // what the sockets' buffers hold at most
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(ini("versaoactual"), QString());
}

TEST_F(UpdateCheckTest, UnreachableServerAsksNothingAndWaitsAnHour)
{
    setIni("zembra", "servidor", QStringLiteral("127.0.0.1:%1").arg(HttpTestServer::closedPort()));
    tick();
    EXPECT_TRUE(main->txtMessages->toPlainText().contains(QStringLiteral("failed")));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(ini("data"), QString());

    // Served again, the next attempt still waits for the hour to pass.
    setIni("zembra", "servidor", server.host());
    server.answer(200, kVersao52);
    Clock::advanceMinutes(1);
    quietTick();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateCheckTest, EmptyServerSettingSwitchesTheCheckOff)
{
    setIni("zembra", "servidor", QString());
    quietTick();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(UpdateCheck::servidor(), QString());
}

TEST_F(UpdateCheckTest, DownloadPageCarriesCountsAndEncodesValues)
{
    sql("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('G', 0);"
        "INSERT INTO TblLista (Nome, Grupo) VALUES ('A', 1), ('B', 1), ('C', 1);"
        "INSERT INTO TblEmails (Email, IdUtilizador) VALUES ('a@x', 0), ('b@x', 5);"
        "DELETE FROM TblMemos;");
    for (int i = 0; i < 17; ++i)
        sql("INSERT INTO TblMemos (Titulo, Utilizador) VALUES ('m', '0')");
    main->Carregar_Tabela();
    ASSERT_EQ(main->ListaNomes->ListCount(), 3);
    state().VersaoBD = QStringLiteral("5.1");
    state().IdiomaActual = QStringLiteral("InglesUK");

    UpdateCheck::of(*main).Abrir_Pagina_Download();
    ASSERT_EQ(Shell::opened().size(), 1);
    EXPECT_EQ(Shell::opened().first().toString(QUrl::FullyEncoded),
              QStringLiteral("http://%1/zembra/downloadredirect.php?idioma=InglesUK&3=3&4=2&5=17&6=5.1")
                  .arg(server.host()));

    // A version text with "&" stays one value.
    state().VersaoBD = QStringLiteral("5.1&admin=1");
    UpdateCheck::of(*main).Abrir_Pagina_Download();
    const QUrlQuery query(Shell::opened().last());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("6"), QUrl::FullyDecoded), QStringLiteral("5.1&admin=1"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("admin")));
}

} // namespace
