/*
 * Tests drive the new-mail popup by firing its timers by hand instead of waiting. TimerUp slides
 * the window up, TimerTimeout starts TimerDown, and once the slide down ends the window goes away
 * when deferred deletes are processed. mostrarResultado replaces the status text, stops any slide
 * down, starts the slide up again and restarts the time-out at a shorter interval. A click on the
 * status label acts on state().ErroEmail. The picture tests grab the window in every language.
 */
#include "organizer/MailFixture.h"

#include "support/Screenshot.h"
#include "support/UiDoubles.h"
#include "ui/Twips.h"
#include "support/WindowLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

class PopupTest : public MailTest
{
  protected:
    frmPopupEmail *showWithAccount()
    {
        state().EmailActual = "ana@example.org";
        return frmPopupEmail::mostrar();
    }

    // QRect::bottom() is inclusive, so adding one gives the first pixel below the usable area. For
    // an area covering rows 0 to 1079 this gives 1080 pixels, which are then converted to twips.
    static int screenHeight()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return Twips::fromPixels(area.bottom() + 1);
    }

    // Fires until fire() returns false. The 1000-tick cap keeps a timer that never stops from
    // hanging the test.
    static void slide(Timer *timer)
    {
        for (int i = 0; i < 1000 && timer->fire(); ++i) {
        }
    }
};

TEST_F(PopupTest, SlidesUpFiftyTwipsATickUntilItsBottomIsOnTheScreenEdge)
{
    frmPopupEmail *popup = showWithAccount();
    // The popup first appears 10 twips below the usable screen edge, fully hidden.
    const int start = screenHeight() + 10;
    EXPECT_EQ(popup->Top(), start);
    EXPECT_TRUE(popup->TimerUp->Enabled());
    // The larger of the frame and client heights is used, so the window frame counts when there is
    // one.
    const int height = Twips::fromPixels(qMax(popup->frameGeometry().height(), popup->height()));
    // Each tick lifts the popup 50 twips, and it stops on the first tick that reaches rest. With
    // start 16210 and rest 13000 that takes 65 ticks and ends at 12960, which is no higher than
    // rest and less than 50 above it.
    const int rest = screenHeight() - height + 10;
    int ticks = 0;
    while (popup->TimerUp->Enabled() && ticks < 1000) {
        popup->TimerUp->fire();
        ++ticks;
        EXPECT_EQ(popup->Top(), start - 50 * ticks);
    }
    EXPECT_LE(popup->Top(), rest);
    EXPECT_GT(popup->Top() + 50, rest);
    // At the right edge, 100 twips in.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Both right() values are inclusive, so their difference is the gap in pixels. The 30-twip
    // tolerance covers rounding when converting pixels to twips.
    const int gap = Twips::fromPixels(area.right() - popup->frameGeometry().right());
    EXPECT_NEAR(gap, 100, 30) << "twips, to the pixel";
}

TEST_F(PopupTest, TimeOutSlidesItDownAndUnloadsIt)
{
    frmPopupEmail *popup = showWithAccount();
    // The design time-out is 12 seconds.
    EXPECT_EQ(popup->TimerTimeout->Interval(), 12000);
    EXPECT_TRUE(popup->TimerTimeout->Enabled());
    slide(popup->TimerUp);
    popup->TimerTimeout->fire();
    EXPECT_TRUE(popup->TimerDown->Enabled());
    slide(popup->TimerDown);
    EXPECT_GE(popup->Top(), screenHeight() + 10);
    // Deletion is deferred, so the posted delete events must run before current() is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmPopupEmail::current(), nullptr);

    // The next show loads it anew, with its design time-out.
    frmPopupEmail *again = showWithAccount();
    EXPECT_EQ(again->TimerTimeout->Interval(), 12000);
    EXPECT_EQ(again->StatusLabel->text(), "Checking for new messages (ana@example.org)");
}

TEST_F(PopupTest, AResultRestartsTheTimeOutAtFiveSecondsAndCallsBackASlideDown)
{
    // Firing the time-out and then one TimerDown tick leaves the popup part way down when the
    // result arrives.
    frmPopupEmail *popup = showWithAccount();
    slide(popup->TimerUp);
    popup->TimerTimeout->fire();
    popup->TimerDown->fire();
    popup->mostrarResultado("2 new messages (ana@example.org)");
    EXPECT_FALSE(popup->TimerDown->Enabled());
    EXPECT_TRUE(popup->TimerUp->Enabled());
    EXPECT_EQ(popup->TimerTimeout->Interval(), 5000);
    EXPECT_TRUE(popup->TimerTimeout->Enabled());
    EXPECT_EQ(popup->StatusLabel->text(), "2 new messages (ana@example.org)");
}

TEST_F(PopupTest, AClickAfterAResultStartsTheMailProgramAndThePopupStays)
{
    frmPopupEmail *popup = showWithAccount();
    // 0 stands for a check that succeeded, so the click opens a mailto URL through the Shell
    // double.
    state().ErroEmail = 0;
    QTest::mouseClick(popup->StatusLabel, Qt::LeftButton);
    ASSERT_EQ(Shell::opened().size(), 1);
    EXPECT_EQ(Shell::opened().at(0).scheme(), "mailto");
    EXPECT_TRUE(popup->isVisible());
    // The window's background does nothing.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Shell::opened().size(), 1);
}

TEST_F(PopupTest, AClickAfterAFailureOpensTheOptionsOrTheUnlockWhenLocked)
{
    // Each counter ends at 1, so each pass of the loop calls exactly one of the two neighbours.
    int options = 0;
    int unlock = 0;
    neighbours().opcoesNaoModal = [&options] { ++options; };
    neighbours().loginDesbloquear = [&unlock] { ++unlock; };
    for (bool locked : {false, true}) {
        state().TrayBloqueado = locked;
        frmPopupEmail *popup = showWithAccount();
        state().ErroEmail = 1;
        QTest::mouseClick(popup->StatusLabel, Qt::LeftButton);
        EXPECT_FALSE(popup->isVisible()) << locked;
        // Deletes the hidden popup so the next pass loads a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(options, 1);
    EXPECT_EQ(unlock, 1);
    EXPECT_TRUE(Shell::opened().isEmpty());
}

TEST_F(PopupTest, Pictures)
{
    for (const char *language : everyLanguage()) {
        SCOPED_TRACE(language);
        state().IdiomaActual = language;
        frmPopupEmail *popup = showWithAccount();
        slide(popup->TimerUp);
        // The result text is built the way a count of new messages is shown, with two lines and
        // the account in brackets.
        popup->mostrarResultado(QString::number(3) + " " + Ler_Texto(259) + " (ana.silva@example.org)\n" +
                                Ler_Texto(1107));
        expectControlsFit(popup);
        expectPaintedAndKeep(popup->grab(), QStringLiteral("frmPopupEmail_result_%1").arg(language));
        popup->mostrarResultado(mailFailureText(Pop3Failure::LoginRefused, "[AUTH] Authentication failed.") +
                                " (ana.silva@example.org)");
        expectControlsFit(popup);
        expectPaintedAndKeep(popup->grab(), QStringLiteral("frmPopupEmail_failure_%1").arg(language));
        // The popup is closed so each language starts with a new window.
        closePopup();
    }
}

// The longest notices: every failure with a long server reason and the
// notice of a plain connection, for an address longer than a line.
TEST_F(PopupTest, EveryNoticeIsReadableWholeWithTheLongestTexts)
{
    // The address is 137 characters, longer than one line of the label, and the reason repeats a
    // sentence seven times after its tag.
    const QString address = QString(64, u'a') + u'@' + QString(60, u'b') + QStringLiteral(".example.org");
    const QString reason = QStringLiteral("[AUTH] ") + QStringLiteral("Authentication failed. ").repeated(7);
    inEveryLanguage([&](const QString &suffix) {
        state().EmailActual = address;
        frmPopupEmail *popup = frmPopupEmail::mostrar();
        const auto expectWhole = [&](const QString &text) {
            SCOPED_TRACE(text.toStdString());
            // Zero-width spaces are removed before comparing, so the check is that the label holds
            // the whole text.
            EXPECT_EQ(popup->StatusLabel->text().remove(QChar(0x200B)), text);
            expectControlsFit(popup);
            slide(popup->TimerUp);
            // At rest the notice is on the screen, whatever its length.
            const QRect notice(popup->StatusLabel->mapToGlobal(QPoint(0, 0)), popup->StatusLabel->size());
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(area.contains(notice)) << "notice " << notice.x() << "," << notice.y() << " " << notice.width()
                                               << "x" << notice.height() << " on " << area.width() << "x"
                                               << area.height();
        };
        // The first notice is the one mostrar shows before any result.
        expectWhole(Ler_Texto(261) + QStringLiteral(" (") + address + u')');
        // The loop covers every Pop3Failure value after None up to Other, so it relies on those
        // enum values being consecutive.
        for (int failure = int(Pop3Failure::None) + 1; failure <= int(Pop3Failure::Other); ++failure) {
            const QString text = mailFailureText(Pop3Failure(failure), reason) + QStringLiteral(" (") + address +
                                 QStringLiteral(")\n") + Ler_Texto(1107);
            popup->mostrarResultado(text);
            expectWhole(text);
        }
        shoot(popup, QStringLiteral("frmPopupEmail_longest") + suffix);
        closePopup();
    });
}

} // namespace
