// The envelope window: the feed position it shows and stores, and the
// envelope it previews.

#include "platform/Profile.h"
#include "transfer/PrintFixture.h"
#include "transfer/frmEnvelope.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Fixture for the envelope window, built on the print fixture. It adds reads of the stored feed
// and of the three feed buttons' colours.
class EnvelopeTest : public PrintTest
{
  protected:
    // Reads key alimentacao in the envelopes section of config.ini in the fixture's folder. An
    // empty result means the window wrote nothing there.
    QString storedFeed() const
    {
        return Profile::read(filePath(QStringLiteral("config.ini")), QStringLiteral("envelopes"),
                             QStringLiteral("alimentacao"));
    }

    // The colours come in left, centre, right order, matching FeedCase::colours, so one comparison
    // checks which single button, if any, is marked.
    static QList<qint32> colours(const frmEnvelope &window)
    {
        return {frmEnvelope::backColour(window.cmdLeft), frmEnvelope::backColour(window.cmdCenter),
                frmEnvelope::backColour(window.cmdRight)};
    }

    // Opens the window through the main window's command and lets the test act as its user.
    void throughCommand(const std::function<void(frmEnvelope &)> &user)
    {
        // The handler is set before the command runs, because the command shows the window modally
        // and the handler plays the user while it is up. A failed ASSERT inside the lambda ends
        // only the lambda, not the test.
        Forms::setModalHandler([&](QWidget *shown) {
            auto *window = qobject_cast<frmEnvelope *>(shown);
            ASSERT_NE(window, nullptr);
            user(*window);
        });
        main->ImprimirEnvelope_Click();
        // Exactly one window must have been shown, so the handler ran exactly once.
        ASSERT_EQ(Forms::modalWindows().size(), 1);
    }
};

constexpr qint32 B = frmEnvelope::Escolhido; // light blue
constexpr qint32 N = frmEnvelope::Normal;

// One row: the setting held before the window opens, the button colours expected for it, and the
// report template file the print must use.
struct FeedCase
{
    const char *stored;
    QList<qint32> colours; // left, centre, right
    const char *printedWith;
};

// Lets gtest name a failing row by its stored setting.
void PrintTo(const FeedCase &c, std::ostream *os)
{
    *os << '"' << c.stored << '"';
}

class EnvelopeFeeds : public EnvelopeTest, public ::testing::WithParamInterface<FeedCase>
{
};

TEST_P(EnvelopeFeeds, TheStoredFeedIsShownAndPrintsWithItsTemplate)
{
    const FeedCase &c = GetParam();
    // The setting is put only in the in-memory state, so storedFeed stays empty unless the window
    // itself writes it.
    state().AlimentacaoEnvelope = QLatin1String(c.stored);
    showContact(beatriz);
    throughCommand([&](frmEnvelope &window) {
        EXPECT_EQ(colours(window), c.colours);
        // While the window is up, the main window and its task timer are off. Both must be on
        // again once printing has closed the window.
        EXPECT_FALSE(main->isEnabled());
        EXPECT_FALSE(main->timerTarefas->Enabled());
        window.cmdImprimir->click();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());
    EXPECT_EQ(QFileInfo(main->CrystalReport1->ReportFileName).fileName(), QLatin1String(c.printedWith));
    // Nothing is stored on the user's behalf, whatever the setting held.
    EXPECT_EQ(state().AlimentacaoEnvelope, QLatin1String(c.stored));
    EXPECT_EQ(storedFeed(), QString());
    ASSERT_EQ(reports.runs(), 1);
    EXPECT_EQ(namesIn(reports.pdfText()), QStringList{"Beatriz Sá"});
}

// An empty or unrecognised setting marks no button and prints with the centre template. Rows are
// named by index because the settings hold characters unfit for test names.
INSTANTIATE_TEST_SUITE_P(Feeds, EnvelopeFeeds,
                         ::testing::Values(FeedCase{"envelope_left", {B, N, N}, "envelope_left.rpt"},
                                           FeedCase{"envelope_center", {N, B, N}, "envelope_center.rpt"},
                                           FeedCase{"envelope_right", {N, N, B}, "envelope_right.rpt"},
                                           FeedCase{"", {N, N, N}, "envelope_center.rpt"},
                                           FeedCase{"../../etc/passwd", {N, N, N}, "envelope_center.rpt"}),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(EnvelopeTest, ALongAddressStaysOnOneEnvelopeWhateverTheFeed)
{
    QStringList values = contact(QStringLiteral("Maria Margarida de Albuquerque e Castro"), trabalho);
    // Six lines, one of them over ninety characters, so any spill onto a second page shows with
    // whichever template is used.
    values[13] = QStringLiteral(
        "Quinta da Boa Esperança, Casa da Eira Velha, Lote 14, Bloco B, Entrada 3\n"
        "Rua do Comendador Manuel Joaquim Pereira de Vasconcelos e Sousa, n.º 1234, 5.º andar direito\n"
        "Lugar de Baixo\n"
        "Apartado 77\n"
        "4900-123 Viana do Castelo\n"
        "Portugal");
    const qint64 maria = addContact(values);
    // fillFilter runs once before the loop, and showContact then picks her for each feed.
    fillFilter(); // the main list shows her
    // Every window opened in the loop is printed at once, so each command call adds exactly one
    // report run.
    Forms::setModalHandler([](QWidget *shown) { qobject_cast<frmEnvelope *>(shown)->cmdImprimir->click(); });
    for (const char *feed : {"envelope_left", "envelope_center", "envelope_right"}) {
        SCOPED_TRACE(feed);
        state().AlimentacaoEnvelope = QLatin1String(feed);
        showContact(maria);
        const int before = reports.runs();
        main->ImprimirEnvelope_Click();
        ASSERT_EQ(reports.runs(), before + 1);
        // The newest report is at index runs() - 1. The pattern needs a page count of 1 followed
        // by the line end, so a count of 12 would fail.
        const QString pdf = reports.path(reports.runs() - 1);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        // The whole address, to the country, is on that one page.
        const QString text = reports.pdfText();
        for (const char *shown : {"Maria Margarida", "Quinta da Boa", "Vasconcelos", "4900-123 Viana do Castelo", "Portugal"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    }
}

TEST_F(EnvelopeTest, AFeedClickIsStoredAtOnceEvenWhenTheWindowIsCancelled)
{
    state().AlimentacaoEnvelope = QStringLiteral("envelope_center");
    showContact(beatriz);
    throughCommand([&](frmEnvelope &window) {
        // A click on a feed button marks it at once, before either print or cancel.
        window.cmdRight->click();
        EXPECT_EQ(colours(window), (QList<qint32>{N, N, B}));
        window.cmdCancelar->click();
        EXPECT_FALSE(window.isVisible());
    });
    // Even after Cancel, the clicked feed is in both the state and config.ini, and nothing was
    // printed.
    EXPECT_EQ(state().AlimentacaoEnvelope, "envelope_right");
    EXPECT_EQ(storedFeed(), "envelope_right");
    EXPECT_EQ(reports.runs(), 0);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(EnvelopeTest, WithoutAShownContactTheCommandRefusesAndOpensNothing)
{
    main->ImprimirEnvelope_Click();
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    ASSERT_EQ(MsgBox::shown().size(), 1);
    // The refusal is one box, with texts 165 and 166 joined by a CRLF.
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(165) + "\r\n" + Ler_Texto(166));
}

TEST_F(EnvelopeTest, KeysChooseAndLeave)
{
    showContact(beatriz);
    throughCommand([&](frmEnvelope &window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.cmdLeft->setFocus();
        // Space on the focused left button clicks it, which writes the feed while the window is
        // still open. Escape then closes the window as a cancel, so nothing prints.
        QTest::keyClick(window.cmdLeft, Qt::Key_Space);
        EXPECT_EQ(storedFeed(), "envelope_left");
        QTest::keyClick(window.cmdLeft, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(reports.runs(), 0);
}

} // namespace
