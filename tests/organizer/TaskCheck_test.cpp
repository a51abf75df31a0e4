#include "organizer/SlidingPopup.h"
#include "organizer/TaskFixture.h"
#include "organizer/frmAddEditTarefa.h"
#include "organizer/frmListaTarefas.h"
#include "organizer/frmTarefas.h"
#include "shell/core/Texts.h"
#include "support/WindowLayout.h"
#include "ui/Colour.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class TaskCheckTest : public TasksTest
{
  protected:
    // The task the reminder shows; 0 when there is none.
    qint64 shownTask() { return popup() ? popup()->idTarefa() : 0; }

    // Clicks the reminder; the acknowledgement window gets the answer.
    void clickAndAnswer(const std::function<void(frmTarefas *)> &answer)
    {
        Forms::setModalHandler([&](QWidget *window) {
            if (auto *acknowledgement = qobject_cast<frmTarefas *>(window))
                answer(acknowledgement);
        });
        popup()->Form_Click();
        Forms::setModalHandler({});
    }
};

TEST_F(TaskCheckTest, NothingDueShowsNothingAndTheTimersGoOn)
{
    addTask("Later", today, QTime(10, 0));
    addTask("Tomorrow", today.addDays(1), QTime(8, 0));
    check()->timerTarefas_Timer();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(Sound::played().isEmpty());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());
    EXPECT_TRUE(main->timerPonto->Enabled());
}

TEST_F(TaskCheckTest, ATaskOfTodayIsDueFromItsMinuteAndOneOfAnEarlierDayWhateverItsTime)
{
    const qint64 quarter = addTask("Call the bank", today, QTime(10, 15));
    setNow(10, 14, 59);
    check()->timerTarefas_Timer();
    EXPECT_EQ(popup(), nullptr);

    setNow(10, 15, 0);
    check()->timerTarefas_Timer();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(shownTask(), quarter);
    EXPECT_EQ(popup()->txtIDTarefa->text(), QString::number(quarter));
    EXPECT_EQ(popup()->lblTarefa->text(), "Call the bank");
    EXPECT_EQ(popup()->lblHora->text(), "10:15");
    EXPECT_EQ(popup()->lblData->text(), QLocale::system().toString(today, QLocale::ShortFormat));
    EXPECT_EQ(popup()->lblMensagem->text(), "You have new tasks!");
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_FALSE(main->isEnabled());
    // The empty task sound setting plays the program's own.
    EXPECT_EQ(Sound::played(), QStringList{QDir(programDir()).filePath("tarefa.wav")});
    // The reminder's load paused the mail; the check itself goes on.
    EXPECT_TRUE(main->timerTarefas->Enabled());
    EXPECT_TRUE(main->timerPonto->Enabled());

    popup()->close();
    const qint64 lateYesterday = addTask("Yesterday", today.addDays(-1), QTime(23, 0));
    setNow(8, 0);
    check()->timerTarefas_Timer();
    EXPECT_EQ(shownTask(), lateYesterday);
}

TEST_F(TaskCheckTest, OnlyTheCurrentUsersTasksAreShown)
{
    const qint64 shared = addTask("No user's", today, QTime(8, 0), Nenhuma, "0");
    const qint64 his = addTask("User 7's", today, QTime(8, 30), Nenhuma, "7");
    addTask("User 8's", today.addDays(-2), QTime(8, 0), Nenhuma, "8");

    check()->timerTarefas_Timer();
    EXPECT_EQ(shownTask(), shared);
    popup()->close();

    state().IDUtilizador = "7";
    check()->timerTarefas_Timer();
    EXPECT_EQ(shownTask(), his);
}

TEST_F(TaskCheckTest, DueTasksComeOneByOneTheLatestOfEarlierDaysFirst)
{
    const qint64 yesterdayNine = addTask("A", today.addDays(-1), QTime(9, 0));
    const qint64 yesterdaySix = addTask("B", today.addDays(-1), QTime(18, 0));
    const qint64 todayEight = addTask("C", today, QTime(8, 0));

    QList<qint64> order;
    for (int i = 0; i < 3; ++i) {
        check()->timerTarefas_Timer();
        ASSERT_NE(popup(), nullptr);
        order << shownTask();
        riseToRest();
        clickAndAnswer([](frmTarefas *w) { w->cmdImprimir->click(); });
        EXPECT_TRUE(popup()->slide->falling());
        fallAway();
        EXPECT_EQ(popup(), nullptr);
        EXPECT_TRUE(main->isEnabled());
    }
    EXPECT_EQ(order, QList<qint64>({yesterdaySix, yesterdayNine, todayEight}));
    EXPECT_TRUE(storedTasks().isEmpty());
    EXPECT_EQ(Sound::played().size(), 3); // one for each new reminder
}

// Many due at once, stored out of order: earlier days come before today, and
// within each the latest date, then time, then the later-stored task first.
// Tasks not yet due and another user's never come.
TEST_F(TaskCheckTest, AmongManyDueTasksTheLatestOfEarlierDaysThenOfTodayIsPicked)
{
    const QDate yesterday = today.addDays(-1);
    const qint64 todayEight = addTask("today 08:00", today, QTime(8, 0));
    const qint64 yesterdayEightFirst = addTask("yesterday 08:00 (1)", yesterday, QTime(8, 0));
    addTask("today 09:01", today, QTime(9, 1));
    const qint64 threeDaysAgo = addTask("three days ago 20:00", today.addDays(-3), QTime(20, 0));
    const qint64 todayNineFirst = addTask("today 09:00 (1)", today, QTime(9, 0));
    addTask("someone else's", yesterday, QTime(23, 0), Nenhuma, "5");
    const qint64 yesterdaySeven = addTask("yesterday 07:00", yesterday, QTime(7, 0));
    const qint64 todayNineSecond = addTask("today 09:00 (2)", today, QTime(9, 0));
    addTask("tomorrow 00:00", today.addDays(1), QTime(0, 0));
    const qint64 twoDaysAgo = addTask("two days ago 23:59", today.addDays(-2), QTime(23, 59));
    const qint64 yesterdayEightSecond = addTask("yesterday 08:00 (2)", yesterday, QTime(8, 0));
    const qint64 todayEightFiftyNine = addTask("today 08:59", today, QTime(8, 59));

    QList<qint64> order;
    TaskRow task;
    while (TaskCheck::findDue(Clock::now(), QStringLiteral("0"), task)) {
        order << task.ID;
        DE::instance().run("cmdEliminarTarefa", {QString::number(task.ID), "0"});
        ASSERT_LE(order.size(), 20);
    }
    EXPECT_EQ(order, QList<qint64>({yesterdayEightSecond, yesterdayEightFirst, yesterdaySeven, twoDaysAgo,
                                    threeDaysAgo, todayNineSecond, todayNineFirst, todayEightFiftyNine,
                                    todayEight}));
}

TEST_F(TaskCheckTest, AWaitingReminderShowsTheLatestTaskWithoutSoundingAgain)
{
    const qint64 ten = addTask("Ten", today, QTime(10, 0));
    const qint64 fivepast = addTask("Five past", today, QTime(10, 5));
    setNow(10, 0);
    check()->timerTarefas_Timer();
    EXPECT_EQ(shownTask(), ten);
    riseToRest();

    setNow(10, 5);
    check()->timerTarefas_Timer();
    EXPECT_EQ(shownTask(), fivepast);
    EXPECT_EQ(popup()->lblTarefa->text(), "Five past");
    EXPECT_EQ(Sound::played().size(), 1);
    EXPECT_FALSE(popup()->slide->rising()); // it stays where it rests

    // A task of an earlier day outranks them.
    const qint64 old = addTask("Old", today.addDays(-3), QTime(12, 0));
    setNow(10, 6);
    check()->timerTarefas_Timer();
    EXPECT_EQ(shownTask(), old);
}

TEST_F(TaskCheckTest, TheReminderRestsAtTheBottomRightAboveOtherWindows)
{
    addTask("Due", today, QTime(8, 0));
    check()->timerTarefas_Timer();
    const QRect frame = popup()->frameGeometry();
    const QSize size(Twips::fromPixels(frame.width()), Twips::fromPixels(frame.height()));
    EXPECT_EQ(popup()->slide->Top(), SlidingPopup::startPlace(SlidingPopup::screenArea(), size).y());
    EXPECT_FALSE(popup()->windowFlags() & Qt::WindowStaysOnTopHint);
    riseToRest();
    EXPECT_EQ(QPoint(popup()->slide->Left(), popup()->slide->Top()),
              SlidingPopup::restingPlace(SlidingPopup::screenArea(), size));
    EXPECT_TRUE(popup()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(TaskCheckTest, TheCloseBoxUnloadsAtOnceAndLeavesTheMainWindowUsable)
{
    int resumed = 0;
    neighbours().Retomar_Notificacao_Email = [&] { ++resumed; };
    addTask("Due", today, QTime(8, 0));
    check()->timerTarefas_Timer();
    main->timerTarefas->setEnabled(false);

    popup()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());
    EXPECT_TRUE(main->timerPonto->Enabled());
    EXPECT_EQ(resumed, 1);

    // Still due: the next check brings a fresh reminder with its sound.
    check()->timerTarefas_Timer();
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(main->isEnabled());
    EXPECT_EQ(Sound::played().size(), 2);
}

TEST_F(TaskCheckTest, ClosingTheAcknowledgementUnansweredKeepsTheTaskDue)
{
    const qint64 id = addTask("Due", today, QTime(8, 0), Diaria);
    check()->timerTarefas_Timer();
    clickAndAnswer([](frmTarefas *w) {
        EXPECT_EQ(w->txtTarefa->toPlainText(), "Due");
        EXPECT_EQ(w->lblRepeticao->text(), "Daily");
        EXPECT_EQ(w->txtIDRepeticao->text(), "2");
        EXPECT_FALSE(Main::instance()->timerTarefas->Enabled()); // off from the click
        EXPECT_TRUE(Main::instance()->timerPonto->Enabled());    // the marker blinks on
        w->close();
    });
    // The rise ends where it was when the fall starts.
    EXPECT_FALSE(popup()->slide->rising());
    EXPECT_TRUE(popup()->slide->falling());
    fallAway();
    EXPECT_EQ(storedTasks(), QStringList{"Due 2026-03-10 08:00 2 0"});

    check()->timerTarefas_Timer();
    EXPECT_EQ(shownTask(), id);
}

// A click on the reminder of a task deleted meanwhile is told so, opens
// nothing, and a click while it falls does nothing at all.
TEST_F(TaskCheckTest, AClickWhileFallingOrOnAVanishedTaskOpensNothing)
{
    const qint64 id = addTask("Due", today, QTime(8, 0));
    check()->timerTarefas_Timer();
    DE::instance().run("cmdEliminarTarefa", {QString::number(id), "0"});
    popup()->Form_Click();
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2585));
    EXPECT_TRUE(popup()->slide->falling());
    popup()->Form_Click();
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    EXPECT_EQ(MsgBox::shown().size(), 1);
    fallAway();
    EXPECT_TRUE(main->isEnabled());

    // Handed to another user between the check and the click: the same.
    const qint64 moved = addTask("Moved", today, QTime(8, 0));
    check()->timerTarefas_Timer();
    DE::instance().cn.execute(QByteArray("UPDATE TblTarefas SET Utilizador = 9 WHERE ID = ") +
                              QByteArray::number(moved));
    popup()->Form_Click();
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    EXPECT_EQ(MsgBox::shown().size(), 2);
    fallAway();
    EXPECT_EQ(popup(), nullptr);
}

// A date or time stored out of the book's form still names its occurrence:
// such a task is acknowledged like any other, not reported as dealt with
// elsewhere at every click.
TEST_F(TaskCheckTest, AnOccurrenceStoredOutOfFormIsAcknowledged)
{
    const qint64 id = addTask("Odd", today, QTime(8, 0), Diaria);
    DE::instance().cn.execute("UPDATE TblTarefas SET Data = '', Hora = '8h' WHERE ID = " +
                              QByteArray::number(id));
    check()->timerTarefas_Timer();
    ASSERT_NE(popup(), nullptr);
    Forms::setModalHandler([](QWidget *window) {
        if (auto *acknowledgement = qobject_cast<frmTarefas *>(window))
            acknowledgement->cmdImprimir->click();
    });
    popup()->Form_Click();
    Forms::setModalHandler({});
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    // Unreadable, it repeats from today at midnight.
    EXPECT_EQ(storedTasks(), QStringList{"Odd 2026-03-11 00:00 2 0"});
}

TEST_F(TaskCheckTest, AnUnreadableDatabaseShowsNothingAndTheCheckGoesOn)
{
    addTask("Due", today, QTime(8, 0));
    DE::instance().cn.execute("DROP TABLE TblTarefas");
    main->timerTarefas->setEnabled(false);
    check()->timerTarefas_Timer();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());
}

TEST_F(TaskCheckTest, TheMarkerBlinksBlackAndNearWhite)
{
    const auto colour = [this] {
        return Colour::fromQColor(main->PontoTarefas->palette().color(QPalette::Window));
    };
    EXPECT_EQ(colour(), 0xF8F8F8);
    QList<qint32> colours;
    for (int i = 0; i < 4; ++i) {
        check()->timerPonto_Timer();
        colours << colour();
    }
    EXPECT_EQ(colours, QList<qint32>({0, 0xF8F8F8, 0, 0xF8F8F8}));
}

TEST_F(TaskCheckTest, TheMainWindowsTimerTicksRunTheCheck)
{
    addTask("Due", today, QTime(8, 0));
    ASSERT_TRUE(main->timerTarefas->fire());
    EXPECT_NE(popup(), nullptr);
    ASSERT_TRUE(main->timerPonto->fire());
    EXPECT_EQ(check()->FasePonto, "1");
}

// --- over a modal window ---

// Plays a person through real modal windows: each step waits until its
// window is up, then clicks through the window system, where a window that a
// modal one blocks, or a disabled one, takes no click. A step may open a
// modal window of its own; the next steps run inside it.
class ModalScript
{
  public:
    struct Step
    {
        const char *what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    void start() { schedule(); }

    // The step the script is waiting for; "" once every step has run.
    QString waitingFor() const
    {
        return m_next < m_steps.size() ? QString::fromLatin1(m_steps[m_next].what) : QString();
    }

    // Gives up after the time: closes the modal windows, so every loop returns.
    void giveUpAfter(int ms)
    {
        QTimer::singleShot(ms, &m_timers, [this] {
            m_givenUp = true;
            while (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
    }

  private:
    void schedule()
    {
        QTimer::singleShot(10, &m_timers, [this] {
            if (m_givenUp || m_next >= m_steps.size())
                return;
            schedule(); // before the step, which may wait in a modal loop of its own
            Step &step = m_steps[m_next];
            if (!step.ready())
                return;
            ++m_next;
            step.act();
        });
    }

    QObject m_timers; // what is still due goes with the script
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_givenUp = false;
};

template <typename Window> Window *modalWindow()
{
    return qobject_cast<Window *>(QApplication::activeModalWidget());
}

TEST_F(TaskCheckTest, AReminderDueWhileTheTaskListIsOpenTakesClicksAndTheListDoesAfterwards)
{
    removeUiDoubles(); // real modal windows
    Sound::setTestDouble(true);
    const qint64 due = addTask("Due while the list is open", today, QTime(9, 30));
    ModalScript script({
        {"the list", [] { return modalWindow<frmListaTarefas>(); },
         [] { clickThroughWindow(modalWindow<frmListaTarefas>()->cmdCriar); }},
        {"the editor", [] { return modalWindow<frmAddEditTarefa>(); },
         [] { clickThroughWindow(modalWindow<frmAddEditTarefa>()->cmdCancelar); }},
        {"the list again, the check running",
         [this] { return modalWindow<frmListaTarefas>() && main->timerTarefas->Enabled(); },
         [this, due] {
             setNow(9, 30);
             main->timerTarefas->fire();
             ASSERT_NE(popup(), nullptr);
             EXPECT_EQ(popup()->idTarefa(), due);
             riseToRest();
         }},
        {"the reminder", [this] { return popup() && QTest::qWaitForWindowExposed(popup()); },
         [this] {
             EXPECT_TRUE(modalWindow<frmListaTarefas>()->isEnabled()); // not greyed out meanwhile
             clickThroughWindow(popup()->lblTarefa);
         }},
        {"the acknowledgement", [] { return modalWindow<frmTarefas>(); },
         [] { clickThroughWindow(modalWindow<frmTarefas>()->cmdImprimir); }},
        {"the reminder gone", [this] { return popup() && popup()->slide->falling(); },
         [this] { fallAway(); }},
        {"the list usable", [this] { return !popup() && modalWindow<frmListaTarefas>(); },
         [] { clickThroughWindow(modalWindow<frmListaTarefas>()->cmdFechar); }},
    });
    script.start();
    script.giveUpAfter(10000);
    main->SystemTrayListaTarefas->trigger();

    EXPECT_EQ(script.waitingFor(), "");
    EXPECT_TRUE(storedTasks().isEmpty()); // acknowledged
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(main->isEnabled());
}

} // namespace
