/*
 * Tests two small dialogs. The address chooser is loaded from the main window's two e-mail fields
 * after the fixture disables that window. Picking an option enables OK, and OK passes a mailto URL
 * to Shell, keeps its text in the shared state, unloads the chooser and enables the main window
 * again. The picture viewer's layout comes from the static pictureRect, a pure function of picture
 * size and screen size, which is checked on its own. The viewer must also delete itself on any key
 * or click, and cover the available screen when no window manager runs. settle flushes deferred
 * deletes so a QPointer can show the viewer is gone.
 */
#include "contacts/frmEmail.h"
#include "contacts/frmFixture.h"
#include "contacts/frmVerImagem.h"
#include "platform/gui/Shell.h"
#include "support/WindowManagerRun.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// --- address chooser ---

class frmEmailTest : public DialogsTest
{
  protected:
    // Returns the loaded chooser, owned by the test. Both addresses are set before Load because
    // the option captions are filled from these fields.
    std::unique_ptr<frmEmail> open(const QString &first, const QString &second)
    {
        main->txtEmail1->setValue(first);
        main->txtEmail2->setValue(second);
        // Disabled here so that a later isEnabled check can only pass if the chooser enabled the
        // main window again.
        main->setEnabled(false);
        auto chooser = std::make_unique<frmEmail>(main.get());
        chooser->Load();
        return chooser;
    }
};

TEST_F(frmEmailTest, OffersBothAddressesAndOpensTheChosenOne)
{
    // The second address holds &, ? and =. If the URL were built by joining strings, these would
    // turn into a query. The checks below expect the whole text in the path and no query.
    auto chooser = open(QStringLiteral("ana@casa.pt"), QStringLiteral("a&b?subject=x@work.pt"));
    EXPECT_EQ(chooser->windowTitle(), Ler_Texto(55));
    EXPECT_EQ(chooser->OptionEmail1->text(), QStringLiteral("ana@casa.pt"));
    // No option is chosen yet, so OK stays off until one is clicked.
    EXPECT_FALSE(chooser->cmdOk->isEnabled());

    chooser->OptionEmail2->click();
    EXPECT_TRUE(chooser->cmdOk->isEnabled());
    chooser->cmdOk_Click();

    ASSERT_EQ(Shell::opened().size(), 1);
    const QUrl url = Shell::opened()[0];
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("a&b?subject=x@work.pt"));
    EXPECT_FALSE(url.hasQuery()) << "an address can never add headers";
    EXPECT_EQ(state().EnderecoAbrir, QStringLiteral("mailto:a&b?subject=x@work.pt"));
    // OK both unloads the chooser and gives the main window back; the test checks both.
    EXPECT_FALSE(chooser->isLoaded());
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(frmEmailTest, CancelOpensNothingAndGivesTheMainWindowBack)
{
    auto chooser = open(QStringLiteral("ana@casa.pt"), QStringLiteral("ana@work.pt"));
    chooser->OptionEmail1->click();
    // A choice was made first, so this shows that Cancel drops it rather than opening it.
    chooser->cmdCancelar_Click();
    EXPECT_TRUE(Shell::opened().isEmpty());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(chooser->isLoaded());
}

// An address longer than the window is drawn cut with an ellipsis; the
// chosen address opens whole.
TEST_F(frmEmailTest, ALongAddressIsCutWithAnEllipsisAndOpensWhole)
{
    const QString address = QStringLiteral("maria.conceicao.figueiredo.albuquerque@correio.exemplo.pt");
    auto chooser = open(address, QStringLiteral("ana@work.pt"));
    const QString shown = chooser->OptionEmail1->text();
    EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
    // chopped(1) removes the ellipsis; what remains must be the start of the real address.
    EXPECT_TRUE(address.startsWith(shown.chopped(1)));
    // The cut caption must fit in the option's width less 24 pixels.
    EXPECT_LE(chooser->OptionEmail1->fontMetrics().horizontalAdvance(shown),
              chooser->OptionEmail1->width() - 24);
    EXPECT_EQ(chooser->OptionEmail2->text(), QStringLiteral("ana@work.pt"));
    chooser->OptionEmail1->click();
    chooser->cmdOk_Click();
    ASSERT_EQ(Shell::opened().size(), 1);
    // The URL carries the full address, not the cut caption.
    EXPECT_EQ(Shell::opened()[0].path(), address);
}

// --- picture viewer ---

struct FitCase
{
    const char *name;
    QSize picture;
    QSize screen;
    // The expected rectangle in screen coordinates. A picture that fits keeps its size and is
    // centred: 400x300 on 1024x768 starts at ((1024-400)/2, (768-300)/2) = (312, 234).
    QRect shown;
};

// Makes gtest print only the case name for a failing parameter.
void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.name;
}

class frmVerImagemFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(frmVerImagemFit, PictureFitsTheScreenCentred)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(frmVerImagem::pictureRect(c.picture, c.screen), c.shown);
}

// A picture larger than the screen is scaled by its tighter ratio. For 1500x1000 on 1200x900,
// 1200/1500 = 0.8 beats 900/1000 = 0.9, which gives 1200x800 at top (900-800)/2 = 50. For
// 1300x1400 on 1200x1600, 0.923 gives 1200x1292 at top 154. No picture gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Pictures, frmVerImagemFit,
    ::testing::Values(FitCase{"SmallStaysAtNaturalSize", {400, 300}, {1024, 768}, {312, 234, 400, 300}},
                      FitCase{"WideLandscapeFillsTheWidth", {1500, 1000}, {1200, 900}, {0, 50, 1200, 800}},
                      FitCase{"TallPortraitFillsTheHeight", {1000, 2000}, {1200, 900}, {375, 0, 450, 900}},
                      FitCase{"LargeSquareIsScaledNotCut", {2000, 2000}, {1200, 900}, {150, 0, 900, 900}},
                      FitCase{"PortraitWiderThanTheScreen", {1300, 1400}, {1200, 1600}, {0, 154, 1200, 1292}},
                      FitCase{"ExactlyTheScreen", {1200, 900}, {1200, 900}, {0, 0, 1200, 900}},
                      FitCase{"NoPicture", {0, 0}, {1200, 900}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

class frmVerImagemTest : public DialogsTest
{
  protected:
    // The viewer has no parent and is shown at once. The returned QPointer turns null when the
    // viewer is deleted, which is how the tests prove it closed.
    QPointer<frmVerImagem> openViewer()
    {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::red);
        auto *viewer = new frmVerImagem;
        viewer->setPicture(picture);
        viewer->show();
        return viewer;
    }

    // A deleteLater is only carried out when DeferredDelete events are handled. Without this the
    // QPointer would still point at the viewer.
    static void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(frmVerImagemTest, AnyKeyClosesIt)
{
    // Shift alone is included, so even a bare modifier press must close the viewer.
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Escape, Qt::Key_A}) {
        QPointer<frmVerImagem> viewer = openViewer();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(viewer, &press);
        settle();
        EXPECT_TRUE(viewer.isNull()) << "key " << key;
    }
}

TEST_F(frmVerImagemTest, ClickOnThePictureOrBesideItClosesIt)
{
    for (const bool onPicture : {true, false}) {
        QPointer<frmVerImagem> viewer = openViewer();
        // The click lands at (2,2) in the target's own coordinates: either on the picture label or
        // on the black area of the viewer itself.
        QWidget *target = onPicture ? static_cast<QWidget *>(viewer->Image1) : viewer.data();
        const QPointF where(2, 2);
        QMouseEvent click(QEvent::MouseButtonPress, where, target->mapToGlobal(where), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &click);
        settle();
        EXPECT_TRUE(viewer.isNull());
    }
}

TEST_F(frmVerImagemTest, ShowsThePictureOnBlackWithItsTip)
{
    QPointer<frmVerImagem> viewer = openViewer();
    EXPECT_TRUE(viewer->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(viewer->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(viewer->Image1->toolTip(), Ler_Texto(11));
    // The picture is laid out by the same pictureRect, using the viewer's current size as the
    // screen.
    EXPECT_EQ(viewer->Image1->geometry(), frmVerImagem::pictureRect(QSize(300, 200), viewer->size()));
    viewer->close();
    settle();
}

TEST_F(frmVerImagemTest, FillsTheScreenWithoutAWindowManager)
{
    // Nobody but the program sizes the window on a bare X server.
    if (!onXWithoutWindowManager())
        return runWithoutWindowManager();
    QPointer<frmVerImagem> viewer = openViewer();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    const QRect screen = viewer->screen()->availableGeometry();

    // The frame must match the available geometry exactly, with nothing left for a decoration.
    EXPECT_EQ(viewer->frameGeometry(), screen);
    EXPECT_EQ(viewer->Image1->geometry(), frmVerImagem::pictureRect(QSize(300, 200), screen.size()));
    viewer->close();
    settle();
}

} // namespace
