/*
 * Drives the contact window through its quick-search box and its link boxes (two mail addresses
 * and a website), and checks what the window selects, shows and opens. Each fixture fills a book
 * with addContact and opens the window with open(). It then sets the search text, calls the
 * window's event handlers directly or sends real Qt events. Results are read back from the list,
 * from the shared state(), and from the MsgBox and Shell calls the window made. Parameterised
 * suites run one body over many site addresses and over every action that opens an address, using
 * values far longer than a box draws.
 */
#include "contacts/ContactWindow.h"
#include "contacts/frmEmail.h"
#include "ui/FocusColours.h"
#include "ui/TextBounds.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

namespace {

// Fixture for the quick-search box txtProcura. ids keeps the contacts in the order openBook adds
// them, so ids[0], ids[1] and ids[2] are Ana, Mário and Marta, which is also their list order.
class QuickSearch : public ContactWindowTest
{
  protected:
    Main &openBook()
    {
        // Mário carries an accent, so the steps can check accent-insensitive matching: "má" must
        // reach him.
        for (const char *name : {"Ana", "Mário", "Marta"})
            ids.append(addContact(QString::fromUtf8(name)));
        Main &w = open();
        w.show();
        QApplication::setActiveWindow(&w); // so focus changes send their events
        return w;
    }

    // Delivers one key press to target alone, synchronously, so its effect is visible on return;
    // no key release follows, and text stays empty for keys such as arrows and F2 that type
    // nothing.
    void press(QWidget *target, int key, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    }

    // Uses a mouse reason because QLineEdit selects all its text by itself only on keyboard focus
    // reasons. The selection checked later must therefore come from the window's focus handler.
    // Asserting focus stops the test early if the focus-in never ran.
    void focus(Main &w)
    {
        w.txtProcura->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(w.txtProcura->hasFocus());
    }

    QList<qint64> ids;
};

TEST_F(QuickSearch, SelectsTheFirstNameBeginningWithTheTextIgnoringCaseAndAccents)
{
    Main &w = openBook();
    const struct
    {
        const char *typed;
        qint64 shown;
    } steps[] = {{"m", ids[1]}, {"MART", ids[2]}, {"MARTX", ids[2]}, {"", ids[0]}, {"má", ids[1]}};
    for (const auto &step : steps) {
        w.txtProcura->setText(QString::fromUtf8(step.typed));
        EXPECT_EQ(w.ListaNomes->ItemData(w.ListaNomes->ListIndex()), step.shown) << step.typed;
        // The check on state() shows the panel follows the list's selection, not just the list
        // row.
        EXPECT_EQ(state().IDContactoActual, step.shown) << step.typed; // and the panel shows it
    }
    // No step raises a message, not even the unmatched "MARTX".
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

TEST_F(QuickSearch, FindsNamesOfTheNewListAfterAReload)
{
    Main &w = openBook();
    // A selection already exists before the reload, so the later search must work on the rebuilt
    // rows.
    w.txtProcura->setText(QStringLiteral("m"));
    const qint64 bea = addContact(QStringLiteral("Beatriz"));
    // Beatriz exists only after Carregar_Tabela; finding her with "b" proves the search reads the
    // new list, not rows captured before.
    w.Carregar_Tabela();
    w.txtProcura->setText(QStringLiteral("b"));
    EXPECT_EQ(state().IDContactoActual, bea);
}

TEST_F(QuickSearch, TypingIntoAnEmptyListSaysItIsEmptyEveryTime)
{
    // open() alone gives an empty book.
    Main &w = open();
    w.txtProcura->setText(QStringLiteral("a"));
    w.txtProcura->setText(QStringLiteral("ab"));
    // Each change of text, not just the first, raises its own message: two edits give two boxes.
    ASSERT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(2));
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::NoIcon);
}

TEST_F(QuickSearch, FocusSelectsTheTextLightsTheBoxAndTakesTheWindowsKeys)
{
    Main &w = openBook();
    w.txtProcura->setText(QStringLiteral("Mar"));
    // Focus starts on the list so that setting focus to the box is a real focus-in.
    w.ListaNomes->setFocus();
    ASSERT_TRUE(w.keyPreview());
    focus(w);
    EXPECT_EQ(w.txtProcura->selectedText(), QStringLiteral("Mar"));
    // While focused, the box base turns to the pale yellow RGB(255, 255, 192), and keyPreview is
    // off so the window's key handling does not take the box's keys.
    EXPECT_EQ(w.txtProcura->palette().color(QPalette::Base), QColor(255, 255, 192));
    EXPECT_FALSE(w.keyPreview());

    w.ListaNomes->setFocus();
    // Losing focus restores the white base and turns keyPreview back on.
    EXPECT_EQ(w.txtProcura->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(w.keyPreview());
}

TEST_F(QuickSearch, DeleteInTheBoxDeletesACharacterNotTheContact)
{
    Main &w = openBook();
    w.txtProcura->setText(QStringLiteral("Mar"));
    // "Mar" selects Marta, and the delete command is enabled, so a wrongly routed Delete would
    // have a contact to act on.
    ASSERT_EQ(state().IDContactoActual, ids[2]);
    ASSERT_TRUE(w.cmdEliminar->isEnabled());
    focus(w);
    // Cursor at the start, so Delete removes the "M" and leaves "ar".
    w.txtProcura->setCursorPosition(0);

    // No shortcut may take the key from the box: it claims Delete for itself.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w.txtProcura, &override);
    // An accepted ShortcutOverride makes Qt deliver the key to the widget instead of firing any
    // shortcut bound to Delete.
    EXPECT_TRUE(override.isAccepted());
    press(w.txtProcura, Qt::Key_Delete);

    EXPECT_EQ(w.txtProcura->text(), QStringLiteral("ar"));
    EXPECT_TRUE(MsgBox::shown().isEmpty()); // no delete question
    // All three contacts remain.
    EXPECT_EQ(contactCount(), 3);
}

TEST_F(QuickSearch, KeysOfTheBoxEditAndStepThroughTheList)
{
    Main &w = openBook();
    w.txtProcura->setText(QStringLiteral("mar"));
    focus(w);

    // "mar" selects Marta, the last of the three rows, so Down must wrap around.
    ASSERT_EQ(state().IDContactoActual, ids[2]);
    press(w.txtProcura, Qt::Key_Down); // from the last row to the first
    EXPECT_EQ(state().IDContactoActual, ids[0]);
    // An arrow press steps the list and hands focus to it.
    EXPECT_TRUE(w.ListaNomes->hasFocus());
    EXPECT_TRUE(w.keyPreview()); // the box lost the focus

    // Focus goes back to the box before each key, since every arrow press moves focus to the list.
    focus(w);
    press(w.txtProcura, Qt::Key_Up); // from the first row to the last
    EXPECT_EQ(state().IDContactoActual, ids[2]);
    focus(w);
    press(w.txtProcura, Qt::Key_Up);
    EXPECT_EQ(state().IDContactoActual, ids[1]);

    // With edit permission off, F2 in the box still reaches the edit command, which shows only
    // Ler_Texto(102).
    state().PermEditar = false;
    focus(w);
    press(w.txtProcura, Qt::Key_F2);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(102));
}

// --- the link boxes ---

class LinkBoxes : public ContactWindowTest
{
  protected:
    // Ana is the second contact added; selectContactById fills the panel boxes with her fields,
    // and id keeps her id.
    Main &openContact(const Fields &fields)
    {
        addContact(QStringLiteral("Other"));
        id = addContact(QStringLiteral("Ana"), fields);
        Main &w = open();
        w.selectContactById(id);
        return w;
    }

    // A box has the link look when its font is underlined and its text colour equals the palette's
    // Highlight. plainLook requires both to be off, so a half-reset box passes neither check.
    static bool linkLook(const QLineEdit *box)
    {
        return box->font().underline() &&
               box->palette().color(QPalette::Text) == box->palette().color(QPalette::Highlight);
    }
    static bool plainLook(const QLineEdit *box)
    {
        return !box->font().underline() &&
               box->palette().color(QPalette::Text) != box->palette().color(QPalette::Highlight);
    }

    qint64 id = 0;
};

TEST_F(LinkBoxes, HoverGivesAFilledBoxTheLinkLookAndMovingAwayTakesItOff)
{
    Main &w = openContact(
        {{"Email1", "ana@example.org"}, {"Email2", "ana@work.example"}, {"Website", "example.org"}});

    // The mouse-move handlers are called directly; no real pointer moves.
    w.txtEmail1_MouseMove();
    EXPECT_TRUE(linkLook(w.txtEmail1));
    EXPECT_EQ(w.txtEmail1->toolTip(), Ler_Texto(55) + QStringLiteral(" ana@example.org"));
    EXPECT_EQ(w.txtEmail1->cursor().shape(), Qt::PointingHandCursor);
    // EstadoLinks reads "0" while a box has the link look, and "1" once the pointer has moved onto
    // the list.
    EXPECT_EQ(state().EstadoLinks, QStringLiteral("0"));

    w.txtEmail2_MouseMove(); // straight onto the second box
    EXPECT_TRUE(plainLook(w.txtEmail1));
    EXPECT_TRUE(linkLook(w.txtEmail2));

    w.txtWebsite_MouseMove();
    EXPECT_TRUE(plainLook(w.txtEmail2));
    EXPECT_TRUE(linkLook(w.txtWebsite));
    EXPECT_EQ(w.txtWebsite->toolTip(), Ler_Texto(56) + QStringLiteral(" example.org"));

    // Moving over the list, or over the form itself, clears the look from whichever box had it.
    w.ListaNomes_MouseMove();
    EXPECT_TRUE(plainLook(w.txtWebsite));
    EXPECT_EQ(state().EstadoLinks, QStringLiteral("1"));

    w.txtEmail1_MouseMove();
    w.Form_MouseMove();
    EXPECT_TRUE(plainLook(w.txtEmail1));
}

TEST_F(LinkBoxes, AnEmptyBoxOrASiteOfJustHttpNeverLooksLikeALinkNorOpens)
{
    Main &w = openContact({{"Website", "http://"}});
    w.txtEmail1_MouseMove();
    EXPECT_TRUE(plainLook(w.txtEmail1));
    EXPECT_TRUE(w.txtEmail1->toolTip().isEmpty());
    w.txtWebsite_MouseMove();
    EXPECT_TRUE(plainLook(w.txtWebsite));
    EXPECT_TRUE(w.txtWebsite->toolTip().isEmpty());

    // Neither a release on the empty first address nor the site command opens anything.
    w.txtEmail1_MouseUp();
    w.Website_Click();
    EXPECT_TRUE(Shell::opened().isEmpty());
}

TEST_F(LinkBoxes, ReleasingOnAnAddressOpensItUnlessTextIsSelected)
{
    // The stored address contains "?" and "&", so the check can see whether they stay part of the
    // mailto path.
    Main &w = openContact({{"Email2", "ana?subject=x&cc=eve@example.org"}});
    // A selection over the first three characters means the user is selecting text, so the release
    // must not open anything.
    w.txtEmail2->setSelection(0, 3);
    w.txtEmail2_MouseUp();
    EXPECT_TRUE(Shell::opened().isEmpty());

    w.txtEmail2->deselect();
    w.txtEmail2_MouseUp();
    ASSERT_EQ(Shell::opened().size(), 1);
    EXPECT_EQ(Shell::opened().first().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(Shell::opened().first().path(), QStringLiteral("ana?subject=x&cc=eve@example.org"));
    // No query proves that the "?subject=..." part stayed path text instead of being parsed as URL
    // parameters.
    EXPECT_FALSE(Shell::opened().first().hasQuery());
}

// One website case: stored is the value in the book, and opened is the exact URL text expected.
struct SiteCase
{
    const char *name;
    const char *stored;
    const char *opened; // "" for nothing
};

class WebsiteCommand : public LinkBoxes, public ::testing::WithParamInterface<SiteCase>
{
};

TEST_P(WebsiteCommand, OpensOnlyHttpAddresses)
{
    Main &w = openContact({{"Website", QString::fromUtf8(GetParam().stored)}});
    w.Website_Click();
    const QString expected = QString::fromUtf8(GetParam().opened);
    if (expected.isEmpty()) {
        EXPECT_TRUE(Shell::opened().isEmpty());
    } else {
        ASSERT_EQ(Shell::opened().size(), 1);
        EXPECT_EQ(Shell::opened().first().toString(), expected);
        // EnderecoAbrir holds the same text as the URL handed to Shell.
        EXPECT_EQ(state().EnderecoAbrir, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sites, WebsiteCommand,
    ::testing::Values(SiteCase{"WithoutScheme", "Example.org/Agenda", "http://www.example.org/Agenda"},
                      SiteCase{"WithHttp", "http://Example.org", "http://example.org"},
                      SiteCase{"WithHttps", "https://example.org/a", "https://example.org/a"},
                      SiteCase{"JavaScript", "javascript:alert(1)", ""},
                      SiteCase{"OtherScheme", "ftp://example.org", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the actions take the stored value, never the prefix a box draws ---

// Two addresses and a site of 600 characters, far more than a one-line box draws.
const QString kLongFirst = QString(588, u'a') + QStringLiteral("@example.org");
// 588 letters plus the 12 of "@example.org" make 600. The letter differs from kLongFirst so the
// two addresses can be told apart.
const QString kLongSecond = QString(588, u'b') + QStringLiteral("@example.org");
// 20 characters of prefix plus 580 make 600.
const QString kLongSite = QStringLiteral("https://example.org/") + QString(580, u'p');

// Which stored value an action is expected to open.
enum class Opens { First, Second, Site };

// act performs one action on the window; opens names the stored value that must reach Shell.
struct ReaderCase
{
    const char *name;
    bool first, second; // which address boxes hold an address (the site always does)
    int choice;         // the address chooser's option, 0 when it must not open
    std::function<void(Main &)> act;
    Opens opens;
};

class StoredValueReaders : public LinkBoxes, public ::testing::WithParamInterface<ReaderCase>
{
};

TEST_P(StoredValueReaders, OpenTheWholeAddress)
{
    const ReaderCase &c = GetParam();
    // The site is always filled; the address fields are added only as the case asks, and that
    // decides whether the chooser appears.
    Fields fields = {{"Website", kLongSite}};
    if (c.first)
        fields.push_back({"Email1", kLongFirst});
    if (c.second)
        fields.push_back({"Email2", kLongSecond});
    Main &w = openContact(fields);
    ASSERT_EQ(w.txtWebsite->text().size(), kBoundedLineLength); // the box draws a prefix
    int chooserShown = 0;
    // Answers the frmEmail chooser as a user would: picks option 1 or 2 by c.choice, then presses
    // OK. Only cases with both addresses have a non-zero choice.
    Forms::setModalHandler([&](QWidget *window) {
        auto *chooser = qobject_cast<frmEmail *>(window);
        // A failed ASSERT here returns only from the lambda. chooserShown then stays 0, so the
        // count check after the action still fails.
        ASSERT_NE(chooser, nullptr);
        ++chooserShown;
        (c.choice == 1 ? chooser->OptionEmail1 : chooser->OptionEmail2)->click();
        chooser->cmdOk_Click();
    });

    c.act(w);

    // Actions with choice 0 must open without asking; the chooser actions must ask exactly once.
    EXPECT_EQ(chooserShown, c.choice == 0 ? 0 : 1);
    // Exactly one URL is opened, whichever way the action ran.
    ASSERT_EQ(Shell::opened().size(), 1);
    const QUrl url = Shell::opened().first();
    if (c.opens == Opens::Site) {
        EXPECT_EQ(url.toString(), kLongSite);
    } else {
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(url.path(), c.opens == Opens::First ? kLongFirst : kLongSecond);
    }
}

// Releasing on a box opens that box's address without the chooser, even when both addresses exist.
// The send command or button with a single address opens it directly. With both addresses, Email
// and RightClickEmail ask through the chooser.
INSTANTIATE_TEST_SUITE_P(
    Actions, StoredValueReaders,
    ::testing::Values(
        ReaderCase{"ReleaseOnTheFirstAddress", true, true, 0, [](Main &w) { w.txtEmail1_MouseUp(); },
                   Opens::First},
        ReaderCase{"ReleaseOnTheSecondAddress", true, true, 0, [](Main &w) { w.txtEmail2_MouseUp(); },
                   Opens::Second},
        ReaderCase{"SendCommandOfTheOnlyAddress", true, false, 0, [](Main &w) { w.Email->trigger(); },
                   Opens::First},
        ReaderCase{"SendButtonOfTheOnlySecondAddress", false, true, 0,
                   [](Main &w) { w.Toolbar1_ButtonClick(QStringLiteral("enviar_email")); }, Opens::Second},
        ReaderCase{"ChooserFirstAddress", true, true, 1, [](Main &w) { w.Email->trigger(); }, Opens::First},
        ReaderCase{"ChooserSecondAddress", true, true, 2, [](Main &w) { w.RightClickEmail->trigger(); },
                   Opens::Second},
        ReaderCase{"SiteCommand", false, false, 0, [](Main &w) { w.Website->trigger(); }, Opens::Site},
        ReaderCase{"SiteButton", false, false, 0,
                   [](Main &w) { w.Toolbar1_ButtonClick(QStringLiteral("visitar_website")); }, Opens::Site},
        ReaderCase{"ReleaseOnTheSite", false, false, 0,
                   [](Main &w) {
                       // This case clicks at (5, 5) in the site box, which needs a shown window,
                       // so the press and release pass through Qt's real mouse event path.
                       w.show();
                       QTest::mouseClick(w.txtWebsite, Qt::LeftButton, {}, QPoint(5, 5));
                   },
                   Opens::Site}),
    [](const auto &info) { return std::string(info.param.name); });

// Copying from a panel box, by the keys or the box's menu, gives the stored value.
TEST_F(LinkBoxes, CopyFromAPanelBoxGivesTheWholeValue)
{
    const QString phone = QString(600, u'9');
    // The note exceeds ReadingBox::kLongestText by 5000 characters.
    const QString note = QString(ReadingBox::kLongestText + 5000, u'n');
    Main &w =
        openContact({{"Email1", kLongFirst}, {"Website", kLongSite}, {"Telefone1", phone}, {"Obs", note}});
    w.show();
    const std::pair<QWidget *, QString> boxes[] = {
        {w.txtEmail1, kLongFirst}, {w.txtWebsite, kLongSite}, {w.txtTelefone1, phone}, {w.txtObs, note}};
    for (const auto &[box, stored] : boxes) {
        // Cleared first, so a value left over from the previous box cannot pass the check.
        QApplication::clipboard()->clear();
        // Ctrl+A then Ctrl+C go through each box's own key handling. The clipboard must get the
        // whole stored value even where the box draws only a prefix.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        // Comparing with == inside EXPECT_TRUE reports only the box name on failure, not values
        // thousands of characters long.
        EXPECT_TRUE(QApplication::clipboard()->text() == stored) << box->objectName().toStdString();
    }

    // The menu of a box that is no link.
    QApplication::clipboard()->clear();
    w.txtTelefone1->selectAll();
    // A mouse context-menu event opens the box's menu as a popup, which is then found as the
    // active popup widget.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            w.txtTelefone1->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w.txtTelefone1, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions()) {
        // Matches the standard QLineEdit copy entry by its translated text prefix, since the
        // entry's text can carry a shortcut after it.
        if (action->text().startsWith(QLineEdit::tr("&Copy")))
            action->trigger();
    }
    // Closed so the popup does not outlive the checks.
    menu->close();
    EXPECT_TRUE(QApplication::clipboard()->text() == phone);
}

} // namespace
