/*
 * Tests the sliding reminder window: where it starts and where it stops on a screen area in twips,
 * and how its rise and fall timers move it one tick at a time. The placement cases call startPlace
 * and restingPlace directly. The fixture tests drive a real Tool widget by firing TimerUp and
 * TimerDown by hand, then check its position, the stays-on-top flag, whether it takes clicks, and
 * the arrived and gone signals. A timer's fire returns false once there is no step left.
 */
#include "organizer/SlidingPopup.h"

#include "ui/Twips.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One screen layout with its expected start and resting corners, all in twips.
struct PlaceCase
{
    QRect area;   // available area, twips
    QSize window; // twips
    QPoint start; // just below the area
    QPoint rest;  // where the rise stops
};

class SlidingPopupPlaces : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(SlidingPopupPlaces, StartsBelowTheAreaAndRestsAtItsBottomRight)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(SlidingPopup::startPlace(c.area, c.window), c.start);
    EXPECT_EQ(SlidingPopup::restingPlace(c.area, c.window), c.rest);
}

// In every case Left is the area's right edge less the window width less 100 (15360 - 2610 - 100 =
// 12650), and the start is 10 below the area's bottom. The rise takes ceil(height / 50) ticks of
// 50: 1700 gives 34 ticks, so the rest is 11530 - 1700 = 9830.
INSTANTIATE_TEST_SUITE_P(
    Screens, SlidingPopupPlaces,
    ::testing::Values(
        // 40 ticks of 50: 11530 - 2000 = 9530, the first Top not above 11520 - 1965 + 10.
        PlaceCase{{0, 0, 15360, 11520}, {2610, 1965}, {12650, 11530}, {12650, 9530}},
        // A height that is a multiple of 50 rests exactly 10 twips below the bottom.
        PlaceCase{{0, 0, 15360, 11520}, {2700, 1700}, {12560, 11530}, {12560, 9830}},
        // A work area that starts below a top panel and ends above a bottom panel.
        PlaceCase{{0, 360, 19200, 15000}, {2700, 2085}, {16400, 15370}, {16400, 13270}},
        // A second screen to the right of the first.
        PlaceCase{{19200, 0, 15360, 11520}, {2610, 1965}, {31850, 11530}, {31850, 9530}}));

class SlidingPopupTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        window.setWindowFlags(Qt::Tool);
        window.resize(Twips::size(2700, 1800));
    }

    QWidget window;
    // Parented to the window, the popup is deleted along with the fixture's widget.
    SlidingPopup *slide = new SlidingPopup(&window);
};

TEST_F(SlidingPopupTest, RisesTickByTickThenStaysOnTop)
{
    QSignalSpy arrived(slide, &SlidingPopup::arrived);
    window.show();
    slide->rise();
    const QRect area = SlidingPopup::screenArea();
    // The expected places use the frame size, so borders and title bar count in the height.
    const QSize size(Twips::fromPixels(window.frameGeometry().width()),
                     Twips::fromPixels(window.frameGeometry().height()));
    EXPECT_EQ(QPoint(slide->Left(), slide->Top()), SlidingPopup::startPlace(area, size));
    EXPECT_EQ(window.pos(), Twips::point(slide->Left(), slide->Top()));

    const int startTop = slide->Top();
    ASSERT_TRUE(slide->TimerUp->fire());
    EXPECT_EQ(slide->Top(), startTop - 50);
    // The stays-on-top hint appears only once the window rests, not during the rise.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);

    int ticks = 1;
    while (slide->TimerUp->fire())
        ++ticks;
    EXPECT_EQ(ticks, (size.height() + 49) / 50);
    EXPECT_EQ(QPoint(slide->Left(), slide->Top()), SlidingPopup::restingPlace(area, size));
    EXPECT_EQ(window.pos(), Twips::point(slide->Left(), slide->Top()));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(arrived.count(), 1);
    EXPECT_TRUE(slide->takesClicks());
}

TEST_F(SlidingPopupTest, AFallDuringTheRiseEndsTheRiseAndLeavesTheScreen)
{
    QSignalSpy arrived(slide, &SlidingPopup::arrived);
    QSignalSpy gone(slide, &SlidingPopup::gone);
    window.show();
    slide->rise();
    const int startTop = slide->Top();
    for (int i = 0; i < 3; ++i)
        slide->TimerUp->fire();

    // The fall retraces from where the rise stopped, so three ticks down bring Top back to its
    // start. Clicks are refused while it falls and taken again once it is gone.
    slide->fall();
    EXPECT_FALSE(slide->rising());
    EXPECT_TRUE(slide->falling());
    EXPECT_FALSE(slide->takesClicks());
    int ticks = 0;
    while (slide->TimerDown->fire())
        ++ticks;
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(slide->Top(), startTop);
    EXPECT_EQ(gone.count(), 1);
    EXPECT_EQ(arrived.count(), 0);
    EXPECT_TRUE(slide->takesClicks());
}

TEST_F(SlidingPopupTest, StopHaltsBothSlides)
{
    QSignalSpy gone(slide, &SlidingPopup::gone);
    slide->rise();
    // The window is never shown here. Stop ends whichever slide is running without emitting gone.
    slide->stop();
    EXPECT_FALSE(slide->TimerUp->fire());
    slide->fall();
    slide->stop();
    EXPECT_FALSE(slide->TimerDown->fire());
    EXPECT_EQ(gone.count(), 0);
}

} // namespace
