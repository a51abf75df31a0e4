#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct TimersCase
{
    const char *name;
    ProgressWindow::Timers timers;
    bool timerRunsDuringTheWork;
};

void PrintTo(const TimersCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProgressWindowTimers : public ::testing::TestWithParam<TimersCase>
{
};

// Work that holds the book's transaction keeps every timer waiting for its
// end, also once its window shows and takes the keyboard; Esc still reaches
// the window and stops the work. Other work lets timers run.
TEST_P(ProgressWindowTimers, WaitOnlyForWorkThatHoldsTheBook)
{
    const TimersCase &c = GetParam();
    ProgressWindow::setShowAfterMs(0);
    const auto showAfter = qScopeGuard([] { ProgressWindow::setShowAfterMs(-1); });
    bool timerRan = false;
    QTimer timer; // a timer of its own: a single shot of no delay is a posted call
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&timerRan] { timerRan = true; });
    timer.start(0);

    bool ranDuringTheWork = false;
    bool escPosted = false;
    qint64 done = 0;
    constexpr qint64 kRows = 1'000'000'000; // more than any run of this loop reaches
    {
        ProgressWindow progress(QStringLiteral("Work"), ProgressWindow::Count::Rows, c.timers);
        while (done < kRows && progress.step(done, kRows)) {
            ++done;
            if (progress.isVisible() && !escPosted) {
                // Handled at the work's next look at the events, the window shown.
                escPosted = true;
                QMetaObject::invokeMethod(
                    &progress, [&progress] { QTest::keyClick(&progress, Qt::Key_Escape); },
                    Qt::QueuedConnection);
            }
        }
        ranDuringTheWork = timerRan;
        EXPECT_TRUE(progress.cancelled());
    }
    EXPECT_TRUE(escPosted);
    EXPECT_LT(done, kRows);
    EXPECT_EQ(ranDuringTheWork, c.timerRunsDuringTheWork);
    EXPECT_TRUE(QTest::qWaitFor([&timerRan] { return timerRan; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Timers, ProgressWindowTimers,
                         ::testing::Values(TimersCase{"Run", ProgressWindow::Timers::Run, true},
                                           TimersCase{"Wait", ProgressWindow::Timers::Wait, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Past the point of no return the window offers no way to stop (what it says
// then is checked where the texts are, through an import): no Cancel button, and Esc (a real key) and the
// close box leave the work going and the window up. Before it, Esc stops the work, and the point is then
// never reached.
TEST(ProgressWindowEnd, BeyondUndoNothingStopsTheWork)
{
    ProgressWindow::setShowAfterMs(0);
    const auto showAfter = qScopeGuard([] { ProgressWindow::setShowAfterMs(-1); });
    {
        ProgressWindow progress(QStringLiteral("Work"), ProgressWindow::Count::Rows,
                                ProgressWindow::Timers::Wait);
        // Shown at the first step once the time to show has passed.
        ASSERT_TRUE(
            QTest::qWaitFor([&progress] { return progress.step(10, 10) && progress.isVisible(); }, 10000));
        auto *cancel = progress.findChild<QPushButton *>(QStringLiteral("cmdCancelar"));
        ASSERT_TRUE(cancel && cancel->isVisible());

        ASSERT_TRUE(progress.beyondUndo());
        EXPECT_TRUE(progress.isBeyondUndo());
        EXPECT_FALSE(cancel->isVisible());
        EXPECT_EQ(progress.findChild<QLabel *>(QStringLiteral("lblProgress"))->text(), progress.line());
        QTest::keyClick(progress.focusWidget() ? progress.focusWidget() : &progress, Qt::Key_Escape);
        QTest::keyClick(&progress, Qt::Key_Escape);
        progress.close();
        EXPECT_FALSE(progress.cancelled());
        EXPECT_TRUE(progress.isVisible());
        EXPECT_TRUE(progress.step(10, 10));
    }
    {
        ProgressWindow progress(QStringLiteral("Work"), ProgressWindow::Count::Rows,
                                ProgressWindow::Timers::Wait);
        ASSERT_TRUE(
            QTest::qWaitFor([&progress] { return progress.step(1, 10) && progress.isVisible(); }, 10000));
        QTest::keyClick(progress.focusWidget() ? progress.focusWidget() : &progress, Qt::Key_Escape);
        EXPECT_TRUE(progress.cancelled());
        EXPECT_FALSE(progress.beyondUndo());
        EXPECT_FALSE(progress.isBeyondUndo());
    }
}

} // namespace
