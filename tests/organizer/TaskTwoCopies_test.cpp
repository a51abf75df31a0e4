// Two copies of the program on one book, each with the reminder of the same
// due occurrence of a task up: whichever deals with it first moves it on (or
// deletes a one-off task), the other is told and closes having written
// nothing, and every later occurrence still comes. The other copy is a
// connection of its own on the book running the command table's commands,
// and once two processes running the program's own code.
#include "data/Commands.h"
#include "data/Connection.h"
#include "organizer/TaskFixture.h"
#include "organizer/frmTarefas.h"
#include "platform/Registry.h"
#include "shell/core/Passwords.h"
#include "shell/core/Texts.h"
#include "support/OtherProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <tuple>

namespace {

// Another copy of the program on the book: a connection of its own running
// commands of the command table, whole numbers bound as numbers and the rest
// as the stored text given.
class OtherCopy
{
  public:
    explicit OtherCopy(const QString &book) : m_cn(book) {}

    // The rows the command changed.
    int run(const char *name, const QStringList &values)
    {
        const Command *command = findCommand(name);
        EXPECT_NE(command, nullptr) << name;
        if (!command)
            return -1;
        Statement &statement = m_cn.statement(command->sql, command->name);
        for (int i = 0; i < values.size(); ++i) {
            if (command->params[i] == 'I')
                statement.bindInt(i + 1, values[i].toLongLong());
            else
                statement.bindText(i + 1, values[i]);
        }
        return statement.execute();
    }

  private:
    Connection m_cn;
};

struct KindCase
{
    const char *name;
    int kind;
    QDate next;         // the occurrence after today's; invalid for a one-off task
    QStringList stored; // the book once both copies have dealt with today's
};

void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << c.name;
}

// Where the second copy meets the occurrence the first has dealt with.
enum class Second { ClicksItsReminder, PressesOk, PressesDelete };

class TwoCopies : public TasksTest, public ::testing::WithParamInterface<std::tuple<KindCase, Second>>
{
};

TEST_P(TwoCopies, TheSecondToDealWithAnOccurrenceIsToldAndEveryOccurrenceComes)
{
    const auto &[c, second] = GetParam();
    const qint64 id = addTask("Water", today, QTime(8, 0), c.kind);
    check()->timerTarefas_Timer();
    ASSERT_NE(popup(), nullptr);
    riseToRest();
    ASSERT_FALSE(main->isEnabled());

    // The other copy's reminder showed the same occurrence; it moves it one
    // period on, or deletes the one-off task.
    OtherCopy other(databasePath());
    const auto otherDealsWithIt = [&] {
        const QStringList occurrence{QString::number(id), "0", "2026-03-10", "08:00"};
        EXPECT_EQ(c.kind == Nenhuma
                      ? other.run("cmdEliminarOcorrenciaTarefa", occurrence)
                      : other.run("cmdAvancarTarefa",
                                  QStringList{c.next.toString(Qt::ISODate), "08:00"} + occurrence),
                  1);
    };

    int acknowledgements = 0;
    Forms::setModalHandler([&](QWidget *window) {
        auto *acknowledgement = qobject_cast<frmTarefas *>(window);
        ASSERT_NE(acknowledgement, nullptr);
        ++acknowledgements;
        EXPECT_EQ(acknowledgement->lblData->text(), shortDate(today)); // the occurrence the reminder showed
        EXPECT_EQ(acknowledgement->lblHora->text(), "08:00");
        if (second != Second::ClicksItsReminder)
            otherDealsWithIt();
        (second == Second::PressesDelete ? acknowledgement->cmdEliminar : acknowledgement->cmdImprimir)
            ->click();
        EXPECT_FALSE(acknowledgement->isVisible());
    });
    if (second == Second::ClicksItsReminder)
        otherDealsWithIt();
    popup()->Form_Click();
    Forms::setModalHandler({});

    EXPECT_EQ(storedTasks(), c.stored);
    EXPECT_EQ(acknowledgements, second == Second::ClicksItsReminder ? 0 : 1);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2585));
    EXPECT_TRUE(popup()->slide->falling());
    fallAway();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());
    EXPECT_TRUE(main->timerPonto->Enabled());

    // The next occurrence comes at its own minute, not before.
    if (!c.next.isValid())
        return;
    Clock::setNow(QDateTime(c.next, QTime(7, 59)));
    check()->timerTarefas_Timer();
    EXPECT_EQ(popup(), nullptr);
    Clock::setNow(QDateTime(c.next, QTime(8, 0)));
    check()->timerTarefas_Timer();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->idTarefa(), id);
    EXPECT_EQ(popup()->lblData->text(), shortDate(c.next));
}

const KindCase kKinds[] = {
    {"Daily", 2, {2026, 3, 11}, {"Water 2026-03-11 08:00 2 0"}},
    {"Weekly", 3, {2026, 3, 17}, {"Water 2026-03-17 08:00 3 0"}},
    {"Monthly", 4, {2026, 4, 10}, {"Water 2026-04-10 08:00 4 0"}},
    {"Yearly", 5, {2027, 3, 10}, {"Water 2027-03-10 08:00 5 0"}},
    {"OneOffDeletedElsewhere", 1, {}, {}},
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<KindCase, Second>> &info)
{
    static const char *const moments[] = {"ClicksItsReminder", "PressesOk", "PressesDelete"};
    return std::string(std::get<0>(info.param).name) + "_" + moments[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoCopies,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::Values(Second::ClicksItsReminder, Second::PressesOk,
                                                              Second::PressesDelete)),
                         caseName);

// --- two processes ---

const char kChildFolder[] = "ZEMBRA_TWO_COPIES_FOLDER";
const QDate kToday(2026, 3, 10);

void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

std::string nextOrder()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}

// One copy of the program: its main window and due-task check on the book of
// the folder its parent names, doing what the parent tells it line by line on
// its input and saying what it shows on its output. Its windows are driven
// as a person drives them; the message boxes and modal windows are the test
// doubles, so it waits for no one but its parent.
TEST(TwoCopiesChild, RunsOneCopyAsItIsTold)
{
    const QString folder = childProgramFolder(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the two-process task test as its child";
    const QString own = QString::number(QCoreApplication::applicationPid());
    Registry::setStorePath(folder + QStringLiteral("/registry-") + own + QStringLiteral(".json"));
    Registry::setAutostartDir(folder + QStringLiteral("/autostart-") + own);
    Passwords::setKeyFilePath(folder + QStringLiteral("/secret-") + own + QStringLiteral(".key"));
    UiDoublesGuard doubles;
    resetNeighbours();
    registerOrganizer();
    Clock::setNow(QDateTime(kToday, QTime(9, 0)));
    state().IDUtilizador = QStringLiteral("0");
    auto main = std::make_unique<Main>();
    main->Load();
    main->show();
    state().IDUtilizador = QStringLiteral("0");
    state().IdiomaActual = QStringLiteral("InglesUK");
    TaskCheck &check = TaskCheck::of(*main);

    const auto showsReminder = [&check] {
        check.timerTarefas_Timer();
        frmPopup *popup = check.popup();
        if (!popup) {
            say("shown none");
            return;
        }
        while (popup->slide->TimerUp->fire()) {
        }
        say("shown " + popup->lblData->text().toUtf8() + " " + popup->lblHora->text().toUtf8());
    };

    for (std::string order = nextOrder(); order != "quit" && !order.empty(); order = nextOrder()) {
        if (order == "show") {
            showsReminder();
        } else if (order.starts_with("at ")) {
            Clock::setNow(QDateTime::fromString(QString::fromStdString(order.substr(3)), Qt::ISODate));
            showsReminder();
        } else if (order == "click") {
            ASSERT_NE(check.popup(), nullptr);
            const qsizetype before = MsgBox::shown().size();
            Forms::setModalHandler([](QWidget *window) {
                auto *acknowledgement = qobject_cast<frmTarefas *>(window);
                ASSERT_NE(acknowledgement, nullptr);
                say("acknowledgement " + acknowledgement->lblData->text().toUtf8() + " " +
                    acknowledgement->lblHora->text().toUtf8());
                ASSERT_EQ(nextOrder(), "ok");
                acknowledgement->cmdImprimir->click();
            });
            check.popup()->Form_Click();
            Forms::setModalHandler({});
            for (qsizetype i = before; i < MsgBox::shown().size(); ++i)
                say("message " + MsgBox::shown()[i].text.toUtf8());
            while (check.popup() && check.popup()->slide->TimerDown->fire()) {
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            say(QByteArray("reminder ") + (check.popup() ? "up" : "gone") + ", main window " +
                (main->isEnabled() ? "enabled" : "disabled"));
        }
        say("done");
    }
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DE::reset();
}

// Tells a copy one thing and reads what it says until it is done with it (or
// until 'until' comes).
QByteArray tell(QProcess &copy, const QByteArray &order, const QByteArray &until = "done\n")
{
    copy.write(order + "\n");
    copy.waitForBytesWritten(10000);
    return readUntil(copy, until);
}

enum class Order { OneAfterTheOther, BothAcknowledgementsOpen };

class TwoProcesses : public ::testing::TestWithParam<Order>
{
};

TEST_P(TwoProcesses, ADailyTaskAcknowledgedInBothLandsOneDayOn)
{
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    {
        Connection cn(book);
        cn.execute("INSERT INTO TblRepeticao (Nome) VALUES ('None'), ('Daily'), ('Weekly'), ('Monthly'), "
                   "('Yearly');"
                   "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) "
                   "VALUES ('Water', '2026-03-10', '08:00', 0, 2)");
    }

    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kChildFolder), folder.path());
    QProcess first, second;
    for (QProcess *copy : {&first, &second}) {
        startChildTest(*copy, "TwoCopiesChild.RunsOneCopyAsItIsTold", environment);
        const QByteArray shown = tell(*copy, "show");
        ASSERT_TRUE(shown.contains("shown " + shortDate(kToday).toUtf8() + " 08:00")) << shown.toStdString();
    }

    // The acknowledgement shows the occurrence due today, and waits for its OK.
    const QByteArray dueToday = "acknowledgement " + shortDate(kToday).toUtf8() + " 08:00\n";
    QByteArray firstSays, secondSays;
    if (GetParam() == Order::OneAfterTheOther) {
        firstSays = tell(first, "click", dueToday);
        EXPECT_TRUE(firstSays.contains(dueToday)) << firstSays.toStdString();
        firstSays += tell(first, "ok");
        secondSays = tell(second, "click");
    } else {
        firstSays = tell(first, "click", dueToday);
        secondSays = tell(second, "click", dueToday);
        EXPECT_TRUE(firstSays.contains(dueToday)) << firstSays.toStdString();
        EXPECT_TRUE(secondSays.contains(dueToday)) << secondSays.toStdString();
        firstSays += tell(first, "ok");
        secondSays += tell(second, "ok");
    }
    EXPECT_FALSE(firstSays.contains("message")) << firstSays.toStdString();
    EXPECT_TRUE(firstSays.contains("reminder gone, main window enabled")) << firstSays.toStdString();
    EXPECT_TRUE(secondSays.contains("message This task has already been acknowledged"))
        << secondSays.toStdString();
    EXPECT_TRUE(secondSays.contains("reminder gone, main window enabled")) << secondSays.toStdString();

    // Tomorrow's reminder comes, in either copy.
    const QByteArray tomorrow = tell(second, "at 2026-03-11T08:00:00");
    EXPECT_TRUE(tomorrow.contains("shown " + shortDate(kToday.addDays(1)).toUtf8() + " 08:00"))
        << tomorrow.toStdString();

    for (QProcess *copy : {&first, &second}) {
        copy->write("quit\n");
        ASSERT_TRUE(copy->waitForFinished(30000));
        const QByteArray rest = copy->readAll();
        EXPECT_EQ(copy->exitCode(), 0) << rest.toStdString();
    }
    Connection cn(book);
    const Recordset stored = cn.statement("SELECT Data, Hora FROM TblTarefas").fetchAll();
    ASSERT_EQ(stored.RecordCount(), 1);
    EXPECT_EQ(stored.textOrEmpty(0, 0) + " " + stored.textOrEmpty(0, 1), "2026-03-11 08:00");
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoProcesses,
                         ::testing::Values(Order::OneAfterTheOther, Order::BothAcknowledgementsOpen),
                         [](const auto &info) {
                             return std::string(info.param == Order::OneAfterTheOther
                                                    ? "OneAfterTheOther"
                                                    : "BothAcknowledgementsOpen");
                         });

} // namespace
