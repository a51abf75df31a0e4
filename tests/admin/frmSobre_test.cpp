/*
 * Tests the about box that the main window opens from its command, checking its texts per
 * language, the pausing and return of the main window and its timers, link targets taken from the
 * "sobre" settings, the layout of the mail, separator and site labels, and the hover look of the
 * links. openAbout hands a test body to the Forms modal handler, so the body runs while the box is
 * still open modally and the handler is cleared once the command returns. moveOver sends a bare
 * mouse move to one widget, which is how the hover tests walk the pointer across the box.
 */
#include "admin/AdminFixture.h"
#include "admin/frmSobre.h"
#include "ui/Twips.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class About : public AdminTest
{
  protected:
    // Opens the box from the command; the test acts on it while it is open,
    // which it must be, modally.
    void openAbout(const std::function<void(frmSobre &)> &act)
    {
        // Set only inside the handler, so a box that opens without going through the modal path
        // fails the final expectation instead of passing silently.
        bool opened = false;
        Forms::setModalHandler([&](QWidget *window) {
            auto *box = qobject_cast<frmSobre *>(window);
            // An ASSERT inside the lambda returns from the lambda only, so act is skipped for a
            // window of another type while the test still records the failure.
            ASSERT_NE(box, nullptr);
            opened = true;
            act(*box);
        });
        neighbours().sobre();
        // The handler captures act and opened by reference; clearing it keeps a later modal window
        // from calling into locals of a frame that has already returned.
        Forms::setModalHandler({});
        EXPECT_TRUE(opened) << "the box did not open modally";
    }

    static void moveOver(QWidget *widget)
    {
        // The point (2, 2) lies inside the widget, and no button is pressed, so the event is a
        // pure move; the global point is mapped from the same spot so both coordinates agree.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
};

TEST_F(About, ShowsTheProgramTheLanguageAndTheSystems)
{
    struct Case
    {
        const char *language;
        const char *ends;
    };
    // Each case pairs a language key with the suffix the language label must end with; the
    // expected label is text 206 followed by that suffix, which already carries the leading blank.
    for (const Case c : {Case{"InglesUK", " English"}, Case{"PortuguesBR", " Português (Brasil)"}}) {
        SCOPED_TRACE(c.language);
        // Set before the box opens, so every text checked below comes from the language in force
        // when the box was built.
        state().IdiomaActual = QLatin1String(c.language);
        openAbout([&](frmSobre &box) {
            EXPECT_EQ(box.windowTitle(), Ler_Texto(156));
            EXPECT_EQ(box.lblPrograma->text(), QStringLiteral("Zembra 5.1 - ") + Ler_Texto(205));
            EXPECT_EQ(box.lblIdioma->text(), Ler_Texto(206) + QString::fromUtf8(c.ends));
            EXPECT_EQ(box.lblCompativel->text(), Ler_Texto(207) + QStringLiteral(" Linux"));
            EXPECT_EQ(box.lblAutor->text(), Ler_Texto(209) + QStringLiteral(" Varnodesia"));
            EXPECT_EQ(box.txtAtencao->toPlainText(), Ler_Texto(214));
            EXPECT_EQ(box.cmdOk->text(), "&Ok");
        });
    }
}

TEST_F(About, PausesTheTimersOverADisabledMainWindowUntilItCloses)
{
    // Enabled beforehand so the test can see the box switch it off and the close path switch it
    // back on.
    main->timerTarefas->setEnabled(true);
    int started = 0;
    // The mail notification start is replaced by a counter; it must run exactly once, after the
    // box has closed.
    neighbours().Iniciar_Notificacao_Email = [&] { ++started; };
    openAbout([&](frmSobre &box) {
        EXPECT_FALSE(main->isEnabled());
        EXPECT_FALSE(main->timerTarefas->Enabled());
        // The handler is called directly, and the box must already be hidden before the modal call
        // returns.
        box.cmdOk_Click();
        EXPECT_FALSE(box.isVisible());
    });
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());
    // timerPonto is not enabled by this test, so its state here shows that closing the box turns
    // it on as well.
    EXPECT_TRUE(main->timerPonto->Enabled());
    EXPECT_EQ(started, 1);
}

TEST_F(About, LinksOpenTheirTargetsWhichAreSettings)
{
    openAbout([](frmSobre &box) {
        // With nothing in the settings, the labels show the built-in address and site, and the
        // three clicks record the mailto, site and maker URLs in the order they were clicked.
        EXPECT_EQ(box.lblEmail->text(), "zembra@varnodesia.example.org");
        EXPECT_EQ(box.lblWebsite->text(), "zembra.example.org");
        QTest::mouseClick(box.lblEmail, Qt::LeftButton);
        QTest::mouseClick(box.lblWebsite, Qt::LeftButton);
        QTest::mouseClick(box.picVarnodesia, Qt::LeftButton);
    });
    EXPECT_EQ(Shell::opened(), (QList<QUrl>{QUrl(QStringLiteral("mailto:zembra@varnodesia.example.org")),
                                            QUrl(QStringLiteral("http://zembra.example.org/")),
                                            QUrl(QStringLiteral("http://varnodesia.example.org/"))}));

    setIni("sobre", "website", QStringLiteral("https://www.example.net/zembra/"));
    setIni("sobre", "email", QStringLiteral("help@example.net"));
    setIni("sobre", "fabricante", QStringLiteral("https://maker.example.net"));
    setIni("sobre", "autor", QStringLiteral("Rita Antunes"));
    // Switched on again before the second round; the expectation below lists only the three URLs
    // opened in this round.
    Shell::setTestDouble(true);
    openAbout([](frmSobre &box) {
        EXPECT_EQ(box.lblWebsite->text(), "www.example.net/zembra");
        EXPECT_EQ(box.lblEmail->text(), "help@example.net");
        EXPECT_TRUE(box.lblAutor->text().endsWith(QStringLiteral(" Rita Antunes")));
        // This round calls the click handlers directly, whereas the first round sent real mouse
        // clicks, so both routes are covered.
        box.lblEmail_Click();
        box.lblWebsite_Click();
        box.picVarnodesia_Click();
    });
    EXPECT_EQ(Shell::opened(), (QList<QUrl>{QUrl(QStringLiteral("mailto:help@example.net")),
                                            QUrl(QStringLiteral("https://www.example.net/zembra/")),
                                            QUrl(QStringLiteral("https://maker.example.net"))}));
}

TEST_F(About, TheSeparatorAndTheSiteFollowTheMailAddressWhateverItsLength)
{
    // A short and a long address; in both, the separator must start after the address text ends
    // and the site must follow the separator, show its whole text and stay inside the box.
    for (const char *address : {"a@example.net", "zembra@varnodesia.example.org"}) {
        setIni("sobre", "email", QLatin1String(address));
        openAbout([&](frmSobre &box) {
            SCOPED_TRACE(address);
            // The end is measured from the rendered width of the address rather than from the
            // label width, since the label may be wider than its text.
            const int textEnd = box.lblEmail->x() + box.lblEmail->fontMetrics().horizontalAdvance(address);
            EXPECT_GT(box.Label3->x(), textEnd);
            EXPECT_GT(box.lblWebsite->x(), box.Label3->geometry().right());
            EXPECT_GE(box.lblWebsite->width(),
                      box.lblWebsite->fontMetrics().horizontalAdvance(box.lblWebsite->text()));
            EXPECT_LE(box.lblWebsite->geometry().right(), box.width());
        });
    }
}

TEST_F(About, LinksKeepTheirHoverLookUntilTheMouseReachesTheBackground)
{
    openAbout([](frmSobre &box) {
        // The colour of the link at rest, taken before any move, is the reference for the later
        // checks.
        const QColor rest = box.lblEmail->palette().color(QPalette::WindowText);
        moveOver(box.lblEmail);
        moveOver(box.Label3); // the separator changes nothing
        moveOver(box.lblWebsite);
        // After passing from one link to the next and on to the picture, every link keeps its
        // hover look: the look is undone only by a resting surface, not by reaching another link.
        moveOver(box.picVarnodesia);
        EXPECT_TRUE(box.lblEmail->font().underline());
        EXPECT_TRUE(box.lblWebsite->font().underline());
        EXPECT_NE(box.lblEmail->palette().color(QPalette::WindowText), rest);
        EXPECT_EQ(box.picVarnodesia->frameShape(), QFrame::Box);

        // Two resting surfaces, another label and the box's own background; each must clear the
        // underline, the colour and the picture frame on its own.
        for (QWidget *resting : {static_cast<QWidget *>(box.lblAutor), static_cast<QWidget *>(&box)}) {
            moveOver(box.lblEmail);
            moveOver(box.picVarnodesia);
            moveOver(resting);
            EXPECT_FALSE(box.lblEmail->font().underline());
            EXPECT_FALSE(box.lblWebsite->font().underline());
            EXPECT_EQ(box.lblEmail->palette().color(QPalette::WindowText), rest);
            EXPECT_EQ(box.picVarnodesia->frameShape(), QFrame::NoFrame);
        }
    });
}

} // namespace
