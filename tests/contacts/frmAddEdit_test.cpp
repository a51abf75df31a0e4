/*
 * Tests the contact editor frmAddEdit and the birthDateAccepted rule it uses, with gtest on a
 * running Qt application. A parameterized suite feeds day, month and year strings straight to the
 * rule. The fixture builds on DialogsTest and adds two groups. It opens the editor the way the
 * main window's commands do: it sets the mode and current contact id in state(), disables the main
 * window, then calls Load. Tests then fill the boxes in the seventeen-column order, call
 * cmdOk_Click and check the stored row, the messages recorded by MsgBox::shown, and the main
 * window's list, selection and filter. Other tests cover long values, photo picking through
 * CommonDialog's test hooks, the calendar popup and key and focus behaviour.
 */
#include "admin/Admin.h"
#include "contacts/frmAddEdit.h"
#include "contacts/frmFixture.h"
#include "support/WindowLayout.h"
#include "platform/Clock.h"
#include "shell/core/BirthDate.h"
#include "shell/core/Settings.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"
#include "ui/ReadingBox.h"
#include "ui/Forms.h"
#include "ui/Twips.h"
#include "support/WindowManagerRun.h"

#include <QApplication>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sends only a press, with no release, straight to the widget without going through focus, so the
// box's own key handling sees the key as typed.
void typeKey(QWidget *box, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
}

// --- the birth-date rule ---

struct DateCase
{
    // The three parts exactly as a user would type them; any of them may be empty.
    const char *day, *month, *year;
    // The result birthDateAccepted must give for this combination.
    bool accepted;
};

// Makes gtest name a failing case as "day/month/year" instead of dumping the struct's bytes.
void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << '"' << c.day << "/" << c.month << "/" << c.year << '"';
}

class BirthDateRule : public ::testing::TestWithParam<DateCase>
{
};

// The strings are converted from UTF-8 and passed unchanged, so spaces and letters reach the rule
// exactly as typed.
TEST_P(BirthDateRule, AcceptsOnlyRealDates)
{
    const DateCase &c = GetParam();
    EXPECT_EQ(
        birthDateAccepted(QString::fromUtf8(c.day), QString::fromUtf8(c.month), QString::fromUtf8(c.year)),
        c.accepted);
}

// As the cases show, three empty parts are accepted. A day and month without a year pass if that
// day exists in some year, so 29/2 passes and 30/2 fails. With a year, 29/2 needs a leap year:
// 2024 passes and 2023 fails. The year must have four digits and cannot be 0000. Leading zeros are
// allowed, but a leading space or letters are not, and a lone year, a lone month or a day without
// a month is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BirthDateRule,
    ::testing::Values(DateCase{"", "", "", true}, DateCase{"5", "3", "1980", true},
                      DateCase{"05", "03", "1980", true}, DateCase{"31", "12", "1999", true},
                      DateCase{"31", "2", "2005", false}, DateCase{"31", "4", "2001", false},
                      DateCase{"29", "2", "2024", true}, DateCase{"29", "2", "2023", false},
                      DateCase{"29", "2", "", true}, DateCase{"30", "2", "", false},
                      DateCase{"5", "3", "", true}, DateCase{"5", "3", "80", false},
                      DateCase{"5", "3", "19801", false}, DateCase{"", "3", "", false},
                      DateCase{"", "", "1980", false}, DateCase{"5", "", "1980", false},
                      DateCase{"5", "", "", false}, DateCase{"0", "3", "1980", false},
                      DateCase{"5", "13", "1980", false}, DateCase{"cinco", "3", "1980", false},
                      DateCase{"5", "Mar", "", false}, DateCase{" 5", "3", "1980", false},
                      DateCase{"5", "3", "198a", false}, DateCase{"5", "3", "0000", false}));

// --- the editor ---

class frmAddEditTest : public DialogsTest
{
  protected:
    // The base SetUp runs first. The two groups are then added and fillFilter is called, so the
    // main window's group filter lists them before any editor opens.
    void SetUp() override
    {
        DialogsTest::SetUp();
        // The ids are kept so tests can choose and compare groups by id rather than by their
        // names.
        amigos = addGroup(QStringLiteral("Amigos"));
        trabalho = addGroup(QStringLiteral("Trabalho"));
        fillFilter();
    }

    // Opened as the main window's New and Edit commands open it.
    std::unique_ptr<frmAddEdit> open(const char *mode, qint64 contactId = 0)
    {
        // Both values are set before the editor is built and loaded, so Load finds the mode and
        // the contact it must open.
        state().ModoContacto = QLatin1String(mode);
        state().IDContactoActual = contactId;
        // The main window is disabled as it is while the editor is open; tests check that a save
        // or a refusal enables it again.
        main->setEnabled(false);
        // The unique_ptr owns the editor, so it is destroyed when the test ends even if it never
        // closed.
        auto editor = std::make_unique<frmAddEdit>();
        editor->Load();
        return editor;
    }

    // v follows fullContact's order. Entries 0 to 12 go to the line edits in the listed order, 13
    // to the address, 14 to the notes and 15 to the photo path. Entry 16, the group, is not read
    // here, so chooseGroup must set the combo. v needs at least sixteen entries.
    static void fill(frmAddEdit &editor, const QStringList &v)
    {
        const QList<QLineEdit *> boxes = {editor.txtNome,       editor.txtTelefone1,  editor.txtTelefone2,
                                          editor.txtFax,        editor.txtTelemovel1, editor.txtTelemovel2,
                                          editor.txtTelemovel3, editor.txtDia,        editor.txtMes,
                                          editor.txtAno,        editor.txtEmail1,     editor.txtEmail2,
                                          editor.txtWebsite};
        // Index i of boxes pairs with index i of v, so this list and fullContact must stay in the
        // same order.
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(v[i]);
        editor.txtMorada->setPlainText(v[13]);
        editor.txtObs->setPlainText(v[14]);
        editor.txtFotografia->setText(v[15]);
    }

    // Matches on the item data, which is the group id, not on the shown name, so two groups with
    // equal names are told apart. If no item matches, the selection is left as it was.
    static void chooseGroup(frmAddEdit &editor, qint64 groupId)
    {
        for (int i = 0; i < editor.ComboGrupos->ListCount(); ++i) {
            if (editor.ComboGrupos->ItemData(i) == groupId)
                editor.ComboGrupos->setListIndex(i);
        }
    }

    // Seventeen values in stored column order. They include accented letters, punctuation, a plus
    // sign in an e-mail address and multi-line address and notes, each of which must survive a
    // round trip. The last value is the group id as text.
    static QStringList fullContact(qint64 group)
    {
        return {QStringLiteral("João Gonçalves"),
                "21 555 12 34",
                "(022) 123-456",
                "21 000 00 00",
                "91 234 56 78",
                "93 111 22 33",
                "96 999",
                "29",
                "2",
                "1984",
                "joao@exemplo.pt",
                "j.g+casa@exemplo.pt",
                "http://www.exemplo.pt",
                QStringLiteral("Rua da Saúde, 12\n1000-001 Lisboa"),
                QStringLiteral("Prefere ligações à tarde.\nCliente desde 2001 — ótimo."),
                "fotos/joao.jpg",
                QString::number(group)};
    }

    // Set in SetUp; they stay zero until then.
    qint64 amigos = 0;
    qint64 trabalho = 0;
};

TEST_F(frmAddEditTest, AddStoresAllSeventeenFieldsAndSelectsTheNewContact)
{
    auto editor = open("Add");
    const QStringList values = fullContact(trabalho);
    fill(*editor, values);
    chooseGroup(*editor, trabalho);

    // The save is driven by calling the OK handler directly, with no click.
    editor->cmdOk_Click();

    EXPECT_FALSE(editor->isLoaded()) << "the editor closes after the save";
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    ASSERT_EQ(contactCount(), 1);
    // The saved row's id is read from the last insert, which is the editor's own insert.
    const qint64 id = DE::instance().cn.lastInsertId();
    EXPECT_EQ(stored(id), values);
    EXPECT_EQ(selectedContact(), id);
    EXPECT_EQ(state().IDContactoActual, id);
}

TEST_F(frmAddEditTest, EditLoadsEveryFieldAndStoresTheChanges)
{
    const QStringList values = fullContact(amigos);
    const qint64 id = addContact(values);
    // fillFilter runs again so the main list includes the contact added after SetUp.
    fillFilter();

    auto editor = open("Edit", id);
    EXPECT_EQ(editor->txtNome->text(), values[0]);
    EXPECT_EQ(editor->txtTelemovel3->text(), values[6]);
    EXPECT_EQ(editor->txtAno->text(), values[9]);
    EXPECT_EQ(editor->txtMorada->toPlainText(), values[13]);
    EXPECT_EQ(editor->txtObs->toPlainText(), values[14]);
    EXPECT_EQ(editor->txtFotografia->text(), values[15]);
    // The group is shown as its id in txtIDGrupo.
    EXPECT_EQ(editor->txtIDGrupo->text(), QString::number(amigos));

    QStringList changed = values;
    changed[0] = QStringLiteral("João Gonçalves Júnior");
    // Emptying the website checks that a cleared value is stored as empty rather than kept.
    changed[12] = QString();
    changed[14] = QStringLiteral("Três\nlinhas\nde notas");
    // The group text must match what chooseGroup selects, because stored() compares all seventeen
    // columns.
    changed[16] = QString::number(trabalho);
    fill(*editor, changed);
    chooseGroup(*editor, trabalho);
    editor->cmdOk_Click();

    EXPECT_FALSE(editor->isLoaded());
    EXPECT_EQ(stored(id), changed);
    EXPECT_EQ(contactCount(), 1);
    EXPECT_EQ(selectedContact(), id);
}

// A value longer than its box opens showing its start, as a person reads it,
// not scrolled to its end; the name's cursor waits at its end for typing.
TEST_F(frmAddEditTest, LongValuesOpenAtTheirStart)
{
    // Only the first e-mail and the website get overlong values; the other fields keep
    // fullContact's values.
    QStringList values = fullContact(amigos);
    values[10] =
        QStringLiteral("maria.conceicao.figueiredo.albuquerque.sampaio.goncalves@correio.exemplo.pt");
    values[12] = QStringLiteral(
        "http://www.exemplo.pt/uma/pagina/com/um/caminho/muito/mas/mesmo/muito/comprido/index.html");
    const qint64 id = addContact(values);
    fillFilter();
    auto editor = open("Edit", id);
    // show and processEvents give the boxes their real widths from the layout before the widths
    // are measured.
    editor->show();
    QApplication::processEvents();
    // Each box must really overflow, hence the ASSERT; a cursor position of 0 then means the
    // value's start is what is visible.
    for (QLineEdit *box : {editor->txtEmail1, editor->txtWebsite}) {
        ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width())
            << "a value longer than its box";
        EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
    }
}

// Another copy of the program deletes the contact: OK says so in the
// interface language, the editor closes and the row leaves the list.
TEST_F(frmAddEditTest, AnEditOfAContactDeletedMeanwhileSaysSoAndTheEditorCloses)
{
    const qint64 id = addContact(QStringLiteral("Ana"), amigos);
    fillFilter();
    ASSERT_EQ(main->ListaNomes->ListCount(), 1);
    auto editor = open("Edit", id);
    editor->show();
    editor->txtNome->setText(QStringLiteral("Ana Maria"));
    // The contact is deleted through the same command another copy of the program would run, after
    // the editor has loaded it.
    DE::instance().run("cmdEliminarNome", {QString::number(id)});
    // The language changes after Load, so the message's language is taken from state at the time
    // OK is pressed.
    state().IdiomaActual = QStringLiteral("EspanholES"); // said in the interface language alone

    editor->cmdOk_Click();

    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_EQ(MsgBox::shown()[0].text, QStringLiteral("El contacto ya no existe en la base de datos."));
    EXPECT_FALSE(editor->isLoaded());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(main->isEnabled());
    // The main list is refreshed and loses the deleted row; no row remains.
    EXPECT_EQ(main->ListaNomes->ListCount(), 0);
    EXPECT_EQ(contactCount(), 0);
}

// Gone before Edit opens it: said once, no editor opens, and the row leaves
// the list; the main window is enabled again.
TEST_F(frmAddEditTest, EditOfAContactThatIsGoneOpensNoEditor)
{
    const qint64 ana = addContact(QStringLiteral("Ana"), amigos);
    addContact(QStringLiteral("Bruno"), amigos);
    fillFilter();
    // Selecting row 0 makes state's current id Ana's, as the ASSERT checks.
    main->ListaNomes->setListIndex(0);
    ASSERT_EQ(state().IDContactoActual, ana);
    DE::instance().run("cmdEliminarNome", {QString::number(ana)});

    // The Edit command goes through the main window rather than open(), so its check for a missing
    // contact runs before any editor exists.
    main->cmdEditar_Click();

    ASSERT_EQ(MsgBox::shown().size(), 1);
    // The text must be the one Ler_Texto gives for 256.
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(256));
    // No modal window is left and the main window has no editor child.
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    EXPECT_EQ(main->findChild<frmAddEdit *>(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    ASSERT_EQ(main->ListaNomes->ListCount(), 1);
    // Only Bruno remains in the refreshed list.
    EXPECT_EQ(main->ListaNomes->List(0), "Bruno");
}

TEST_F(frmAddEditTest, EditingNullColumnsWritesEmptyTexts)
{
    const qint64 id = addContact(QStringLiteral("Só o nome"), amigos);
    // Raw SQL sets two columns to NULL in every row, here only one, which addContact itself does
    // not do.
    DE::instance().cn.execute("UPDATE TblLista SET Telefone1 = NULL, Obs = NULL");
    auto editor = open("Edit", id);
    EXPECT_TRUE(editor->txtTelefone1->text().isEmpty());

    editor->cmdOk_Click();

    // After the save the NULL columns hold empty texts. The group column of the expected row is
    // set to the group id as text.
    QStringList expected = contact(QStringLiteral("Só o nome"), amigos);
    expected[16] = QString::number(amigos);
    EXPECT_EQ(stored(id), expected);
}

TEST_F(frmAddEditTest, InvalidBirthDateKeepsEverythingTyped)
{
    auto editor = open("Add");
    fill(*editor, fullContact(amigos));
    // With the other fields valid, 31 February 2005 is the one reason for refusal, as in the
    // rule's cases above.
    editor->txtDia->setText("31");
    editor->txtMes->setText("2");
    editor->txtAno->setText("2005");

    editor->cmdOk_Click();

    ASSERT_EQ(MsgBox::shown().size(), 1);
    // The refusal uses the Critical icon, and the typed date and name stay in the boxes.
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(232));
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_TRUE(editor->isLoaded()) << "the editor stays open";
    EXPECT_EQ(contactCount(), 0);
    EXPECT_EQ(editor->txtDia->text(), "31");
    EXPECT_EQ(editor->txtMes->text(), "2");
    EXPECT_EQ(editor->txtAno->text(), "2005");
    EXPECT_EQ(editor->txtNome->text(), QStringLiteral("João Gonçalves"));

    // Correcting only the day to 28 is enough for the same editor to save.
    editor->txtDia->setText("28");
    editor->cmdOk_Click();
    EXPECT_EQ(contactCount(), 1);
}

// A book that can take no more (a full disk) is said in the user's words,
// never as the engine's text after a command's name; all that was typed stays.
TEST_F(frmAddEditTest, AFullDiskIsSaidInTheUsersWordsAndKeepsEverythingTyped)
{
    auto editor = open("Add");
    fill(*editor, fullContact(amigos));
    // 100000 characters of notes make the insert need more pages than the file already has.
    editor->txtObs->setPlainText(QString(100000, u'x'));
    Connection &cn = DE::instance().cn;
    // The current page count is read as text and set as max_page_count, so the SQLite file cannot
    // grow and the insert fails as it would on a full disk.
    const QByteArray pages = cn.statement("PRAGMA page_count").fetchAll().textOrEmpty(0, 0).toUtf8();
    cn.execute("PRAGMA max_page_count = " + pages);

    editor->cmdOk_Click();

    ASSERT_EQ(MsgBox::shown().size(), 1);
    // The user sees only the text Ler_Texto gives for 2001, not the engine's error text.
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2001));
    EXPECT_TRUE(editor->isLoaded()) << "the editor stays open";
    EXPECT_EQ(contactCount(), 0);
    EXPECT_EQ(editor->txtNome->text(), QStringLiteral("João Gonçalves"));
    EXPECT_EQ(editor->txtObs->toPlainText(), QString(100000, u'x'));
}

TEST_F(frmAddEditTest, WithoutAGroupTheEditorSaysSoAndKeepsTheData)
{
    // Every group is removed and the filter refreshed, so the editor opens with an empty group
    // list.
    DE::instance().cn.execute("DELETE FROM TblGrupos");
    fillFilter();
    int newGroupOpened = 0;
    // Replaces the neighbour hook that opens the non-modal new-group window; each call is only
    // counted.
    neighbours().novoGrupoNaoModal = [&](QWidget *) { ++newGroupOpened; };

    auto editor = open("Add");
    // Loading already shows the message once, with the Exclamation icon.
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2041));
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Exclamation);
    // The hook runs when the editor receives WindowActivate, so the test sends that event by hand.
    QEvent activate(QEvent::WindowActivate); // the group window follows the editor
    QApplication::sendEvent(editor.get(), &activate);
    EXPECT_EQ(newGroupOpened, 1);

    editor->txtNome->setText(QStringLiteral("Beatriz"));
    // OK with no group shows the same text again and calls the hook a second time; nothing is
    // saved and the name stays.
    editor->cmdOk_Click();
    ASSERT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(MsgBox::shown()[1].text, Ler_Texto(2041));
    EXPECT_EQ(newGroupOpened, 2);
    EXPECT_TRUE(editor->isLoaded());
    EXPECT_EQ(editor->txtNome->text(), QStringLiteral("Beatriz"));
    EXPECT_EQ(contactCount(), 0);

    // The user creates a group in the dialog: the editor offers it and saves.
    neighbours().novoGrupoNaoModal = [&](QWidget *) { addGroup(QStringLiteral("Família")); };
    // This OK runs the hook, and afterwards the combo holds only the new group. The following OK
    // is the one that saves.
    editor->cmdOk_Click();
    ASSERT_EQ(editor->ComboGrupos->ListCount(), 1);
    EXPECT_EQ(editor->ComboGrupos->List(0), QStringLiteral("Família"));
    editor->cmdOk_Click();
    EXPECT_EQ(contactCount(), 1);
    EXPECT_FALSE(editor->isLoaded());
}

// The group window opened for an empty book is above the modal editor and
// takes the typing, as a window manager stacks and activates them.
TEST_F(frmAddEditTest, WithoutAGroupTheGroupWindowIsAboveTheEditorUnderAWindowManager)
{
    // When not already under a window manager, the test reruns itself under one and returns.
    if (!underWindowManager())
        return runUnderWindowManager();
    DE::instance().cn.execute("DELETE FROM TblGrupos");
    fillFilter();
    // The admin is registered and Forms's test double is turned off, so the real editor and group
    // windows open and stack.
    registerAdmin();
    Forms::setTestDouble(false);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // Each distinct state string is recorded once in a row, so a failure prints the sequence of
    // window states.
    QStringList seen;
    QString offered;
    bool typed = false;
    QTimer look;
    // Polls every 50 ms. cmdNovo_Click does not return while the editor is open, so this timer is
    // the code that runs meanwhile.
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *editor = main->findChild<frmAddEdit *>();
        auto *group = editor ? editor->findChild<QDialog *>(QStringLiteral("frmNovoGrupo")) : nullptr;
        QWidget *active = QApplication::activeWindow();
        const QString state = QStringLiteral("editor %1, group %2, active %3")
                                  .arg(editor && editor->isVisible())
                                  .arg(group && group->isVisible())
                                  .arg(active ? active->objectName() : QStringLiteral("none"));
        if (seen.isEmpty() || seen.last() != state)
            seen << state;
        // Types only once, and only when the group dialog is visible, is the active window and has
        // a focus widget.
        if (!group || !group->isVisible() || active != group || !QApplication::focusWidget() || typed)
            return;
        typed = true;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Vizinhos"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // After 500 ms the first combo entry is read and the editor is closed, which lets
        // cmdNovo_Click return. editor is captured by value because the lambda runs after this
        // callback ends.
        QTimer::singleShot(500, editor, [&, editor] {
            offered = editor->ComboGrupos->List(0);
            editor->close();
        });
    });
    look.start(50);
    // After 15 s any editor still open is closed, so a stuck run fails instead of hanging.
    QTimer::singleShot(15000, main.get(), [&] {
        if (auto *stuck = main->findChild<frmAddEdit *>())
            stuck->close();
    });

    main->cmdNovo_Click();

    // On failure the recorded states are printed to show where the windows got stuck.
    EXPECT_TRUE(typed) << seen.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(offered, QStringLiteral("Vizinhos"));
}

// Values of any length and shape: the editor lays out a bounded part of a long note,
// and a save that did not change a value keeps it exactly as stored.
struct LongValueCase
{
    // Also used as gtest's parameter name.
    const char *name;
    int column;      // in the order of the seventeen columns
    const char *box; // that shows it
    // The value written to that column before the editor opens.
    QString value;
    bool readOnly; // the box shows only a part of the value
};

void PrintTo(const LongValueCase &c, std::ostream *os)
{
    *os << c.name;
}

class frmAddEditLongValue : public frmAddEditTest, public ::testing::WithParamInterface<LongValueCase>
{
};

// Every value is stored first and then opened in Edit mode; the other columns keep fullContact's
// values.
TEST_P(frmAddEditLongValue, OpensAtOnceAndASaveKeepsTheStoredValue)
{
    const LongValueCase &c = GetParam();
    QStringList values = fullContact(amigos);
    values[c.column] = c.value;
    const qint64 id = addContact(values);

    auto editor = open("Edit", id);
    editor->show();
    // grab renders the editor, so layout and painting of the box run before the checks.
    editor->grab();

    // The box is found by the object name given in the case.
    QWidget *box = editor->findChild<QWidget *>(QLatin1String(c.box));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->property("readOnly").toBool(), c.readOnly);
    // What a note's box lays out is bounded, whatever the note's length: a
    // bounded text in paragraphs of bounded length.
    if (const auto *reading = dynamic_cast<ReadingBox *>(box)) {
        // Only the notes box is a ReadingBox; the other boxes skip these bounds.
        const QTextDocument *held = reading->document();
        // The document holds at most kLongestText characters, plus one break for each
        // kLongestParagraph characters, plus two.
        EXPECT_LE(held->characterCount(),
                  ReadingBox::kLongestText + ReadingBox::kLongestText / ReadingBox::kLongestParagraph + 2);
        // Finds the longest block in the document, which must not pass kLongestParagraph plus two.
        int longest = 0;
        for (QTextBlock paragraph = held->begin(); paragraph.isValid(); paragraph = paragraph.next())
            longest = std::max(longest, paragraph.length());
        EXPECT_LE(longest, ReadingBox::kLongestParagraph + 2); // an ellipsis, an end
    }
    // Another field changes; this one is saved as it was stored.
    editor->txtTelefone1->setText(QStringLiteral("21 000 00 01"));
    values[1] = QStringLiteral("21 000 00 01");
    editor->cmdOk_Click();
    EXPECT_FALSE(editor->isLoaded());
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print the whole value.
    EXPECT_TRUE(stored(id) == values); // not printed: megabytes
}

// The cases are a single word of 1<<20 and 5<<20 characters, 200000 five-character words (1000000
// characters), a short line before a 20000-character line, an address with CRLF line ends, a name
// of 1<<20 characters and a 60-character name. Only the three large notes expect a read-only box.
// The CRLF address must be stored back with its CR characters.
INSTANTIATE_TEST_SUITE_P(
    Values, frmAddEditLongValue,
    ::testing::Values(
        LongValueCase{"NoteOfOneMegabyteWord", 14, "txtObs", QString(1 << 20, u'x'), true},
        LongValueCase{"NoteOfOneWordOfFiveMegabytes", 14, "txtObs", QString(5 << 20, u'x'), true},
        LongValueCase{"NoteOfAMegabyteOfWords", 14, "txtObs", QStringLiteral("word ").repeated(200000), true},
        LongValueCase{"NoteWithALongLine", 14, "txtObs", QStringLiteral("a\r\n") + QString(20000, u'y'),
                      false},
        LongValueCase{"AddressWithCrLf", 13, "txtMorada", QStringLiteral("Rua 1\r\nLisboa\r\n"), false},
        LongValueCase{"NameOfAMegabyte", 0, "txtNome", QString(1 << 20, u'n'), false},
        LongValueCase{"NameLongerThanTheBoxTakes", 0, "txtNome", QString(60, u'n'), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(frmAddEditTest, ALongLineBrokenForDisplayIsEditedAndSavedAsOneLine)
{
    QStringList values = fullContact(amigos);
    // 10000 characters in one line, so the notes box breaks it into pieces for display.
    const QString line = QString(10000, u'x');
    values[14] = QStringLiteral("first\n") + line;
    const qint64 id = addContact(values);
    auto editor = open("Edit", id);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    // More than two blocks shows the line after "first" is split on screen, although it is one
    // stored line.
    ASSERT_GT(editor->txtObs->blockCount(), 2) << "the line is broken for display";
    editor->txtObs->setFocus();
    // Puts the cursor at the end of the long line's last display piece.
    editor->txtObs->moveCursor(QTextCursor::End);

    QTest::keyClicks(editor->txtObs, QStringLiteral("yz"));
    QTest::keyClick(editor->txtObs, Qt::Key_Return);
    QTest::keyClicks(editor->txtObs, QStringLiteral("end"));
    editor->cmdOk_Click();

    // The saved text joins the display pieces again: the long line stays one line with yz
    // appended, then a newline and "end".
    values[14] = QStringLiteral("first\n") + line + QStringLiteral("yz\nend");
    EXPECT_EQ(stored(id), values);
}

// The main filter after a save: it moves to all groups only when the saved
// contact's group is not the one shown.
struct FilterCase
{
    // Also used as gtest's parameter name.
    const char *name;
    bool edit;
    int shownGroup; // 0 all groups, 1 Amigos, 2 Trabalho
    int savedGroup; // 1 Amigos, 2 Trabalho
    // The group the main filter must show after the save, coded as shownGroup is.
    int filterAfter;
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class frmAddEditFilter : public frmAddEditTest, public ::testing::WithParamInterface<FilterCase>
{
  protected:
    // Maps the case codes to group ids; any other code means all groups, id 0.
    qint64 group(int which) const { return which == 1 ? amigos : which == 2 ? trabalho : 0; }
};

TEST_P(frmAddEditFilter, SavedContactIsShownAndSelected)
{
    const FilterCase &c = GetParam();
    // Add cases create no Ana beforehand, and id stays 0 unused.
    const qint64 id = c.edit ? addContact(QStringLiteral("Ana"), amigos) : 0;
    addContact(QStringLiteral("Bruno"), amigos);
    addContact(QStringLiteral("Carla"), trabalho);
    fillFilter();
    // showGroup sets the main filter before the editor opens.
    showGroup(group(c.shownGroup));

    auto editor = c.edit ? open("Edit", id) : open("Add");
    editor->txtNome->setText(QStringLiteral("Ana"));
    chooseGroup(*editor, group(c.savedGroup));
    editor->cmdOk_Click();

    // The filter after the save is compared by item data, the group id.
    EXPECT_EQ(main->ComboGrupos->ItemData(main->ComboGrupos->ListIndex()), group(c.filterAfter));
    const qint64 saved = c.edit ? id : DE::instance().cn.lastInsertId();
    EXPECT_EQ(selectedContact(), saved);
    // filterAfter is 0 or 1 in every case. All groups lists Ana, Bruno and Carla; Amigos lists Ana
    // and Bruno.
    EXPECT_EQ(main->ListaNomes->ListCount(), c.filterAfter == 0 ? 3 : 2);
}

// For example, AddToOtherGroup shows Trabalho and saves into Amigos, so the filter moves to all
// groups. AddToShownGroup shows Amigos, saves into it and keeps Amigos.
INSTANTIATE_TEST_SUITE_P(Cases, frmAddEditFilter,
                         ::testing::Values(FilterCase{"AddToOtherGroup", false, 2, 1, 0},
                                           FilterCase{"AddToShownGroup", false, 1, 1, 1},
                                           FilterCase{"AddWithAllGroups", false, 0, 2, 0},
                                           FilterCase{"EditMovedOutOfShownGroup", true, 1, 2, 0},
                                           FilterCase{"EditInShownGroup", true, 1, 1, 1},
                                           FilterCase{"EditWithAllGroups", true, 0, 2, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(frmAddEditTest, EqualNamesSelectTheSavedContact)
{
    // Three names differ only in case and accent, so the selection must follow the saved id, not a
    // name match.
    const qint64 first = addContact(QStringLiteral("Ana Silva"), amigos);
    const qint64 second = addContact(QStringLiteral("ana silva"), amigos);
    addContact(QStringLiteral("ÁNA SILVA"), amigos);
    fillFilter();

    {
        // The scope destroys the adding editor before the edits below open.
        auto adding = open("Add");
        adding->txtNome->setText(QStringLiteral("Ana Silva"));
        adding->cmdOk_Click();
        EXPECT_EQ(selectedContact(), DE::instance().cn.lastInsertId());
    }

    // Editing each existing twin must select that exact row, not another with the same name.
    for (const qint64 id : {second, first}) {
        auto editing = open("Edit", id);
        editing->txtTelefone1->setText(QStringLiteral("123"));
        editing->cmdOk_Click();
        EXPECT_EQ(selectedContact(), id);
    }
}

TEST_F(frmAddEditTest, ContactKeepsItsGroupWhenTwoGroupsShareTheName)
{
    // A second group that is also named Amigos.
    const qint64 twin = addGroup(QStringLiteral("Amigos"));
    const qint64 id = addContact(QStringLiteral("Rui"), twin);
    fillFilter();

    auto editor = open("Edit", id);
    // The editor selects the contact's group by id, not the first group with the same name.
    EXPECT_EQ(editor->ComboGrupos->ItemData(editor->ComboGrupos->ListIndex()), twin);
    editor->cmdOk_Click();
    EXPECT_EQ(stored(id).last(), QString::number(twin));
}

TEST_F(frmAddEditTest, PhotoButtonRemembersTheFolderAndPreviewsThePicture)
{
    // The folder remembered afterwards is the program folder, so the picture is written there.
    const QString picture = writePicture(QStringLiteral("rosto.png"));
    state().UltimaPastaFotos = QStringLiteral("/onde/estava/");
    // The next file dialog returns this name without user input.
    CommonDialog::setNextFileName(picture);
    auto editor = open("Add");

    editor->cmd_foto_Click();

    ASSERT_EQ(CommonDialog::asked().size(), 1);
    EXPECT_EQ(CommonDialog::asked()[0].folder, QStringLiteral("/onde/estava/"));
    // The filter starts with the text Ler_Texto gives for 1, followed by a bar, and lists *.png.
    EXPECT_TRUE(CommonDialog::asked()[0].filter.startsWith(Ler_Texto(1) + QStringLiteral("|")));
    EXPECT_TRUE(CommonDialog::asked()[0].filter.contains(QStringLiteral("*.png")));
    EXPECT_EQ(editor->txtFotografia->text(), QDir::toNativeSeparators(picture));
    const QString folder = QDir::toNativeSeparators(programDir() + QStringLiteral("/"));
    // The remembered folder is kept in state and in the INI under fotografias/lastpathpic, with
    // native separators and a trailing separator.
    EXPECT_EQ(state().UltimaPastaFotos, folder);
    EXPECT_EQ(Ler_INI(QStringLiteral("fotografias"), QStringLiteral("lastpathpic")), folder);
    ASSERT_FALSE(editor->Thumb->pixmap().isNull());
    // The thumbnail shows the picture's own colour, darkCyan.
    EXPECT_EQ(editor->Thumb->pixmap().toImage().pixelColor(5, 5), QColor(Qt::darkCyan));

    // The next dialog opens in that folder; cancelling keeps the photo.
    editor->cmd_foto_Click();
    // No next name was set, so this dialog counts as cancelled, but it still opened in the
    // remembered folder.
    EXPECT_EQ(CommonDialog::asked()[1].folder, folder);
    EXPECT_EQ(editor->txtFotografia->text(), QDir::toNativeSeparators(picture));
}

TEST_F(frmAddEditTest, ChosenFileThatIsNoPictureGivesNoPhoto)
{
    // A text file given a .jpg name.
    QFile text(filePath(QStringLiteral("notas.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    CommonDialog::setNextFileName(text.fileName());
    auto editor = open("Add");
    // The old path is cleared, not kept, when the chosen file does not load as a picture.
    editor->txtFotografia->setText(QStringLiteral("antiga.jpg"));

    editor->cmd_foto_Click();

    EXPECT_TRUE(editor->txtFotografia->text().isEmpty());
}

// The open book chosen as a photo, under another name, is never read: the
// contact gets no photo and the editor says why.
TEST_F(frmAddEditTest, TheOpenBookChosenAsPhotoIsRefusedWithTheReason)
{
    const QString link = filePath(QStringLiteral("rosto.jpg"));
    // A link named like a photo that points at the path DE::instance().cn.path() gives.
    ASSERT_TRUE(QFile::link(DE::instance().cn.path(), link));
    CommonDialog::setNextFileName(link);
    auto editor = open("Add");

    editor->cmd_foto_Click();

    // The photo box is cleared and the text Ler_Texto gives for 2010 says why.
    EXPECT_TRUE(editor->txtFotografia->text().isEmpty());
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2010));
}

TEST_F(frmAddEditTest, StoredPhotoThatCannotBeShownKeepsItsPath)
{
    QStringList values = contact(QStringLiteral("Ana"), amigos);
    // A Windows path that does not exist on the test machine.
    values[15] = QStringLiteral("C:\\Fotos\\ana.jpg");
    const qint64 id = addContact(values);

    auto editor = open("Edit", id);
    // No next file name is set, so the dialog is cancelled.
    editor->cmd_foto_Click(); // cancelled
    EXPECT_EQ(editor->txtFotografia->text(), values[15]);
    editor->cmdOk_Click();
    // The path is saved unchanged even though no picture could be shown.
    EXPECT_EQ(stored(id)[15], values[15]);
}

TEST_F(frmAddEditTest, RelativePhotoPathIsReadFromTheProgramFolder)
{
    // The relative stored name is resolved against the program folder, where writePicture puts the
    // file.
    writePicture(QStringLiteral("ana.png"));
    QStringList values = contact(QStringLiteral("Ana"), amigos);
    values[15] = QStringLiteral("ana.png");
    const qint64 id = addContact(values);

    auto editor = open("Edit", id);
    ASSERT_FALSE(editor->Thumb->pixmap().isNull());
    EXPECT_EQ(editor->Thumb->pixmap().toImage().pixelColor(5, 5), QColor(Qt::darkCyan));
}

// --- calendar ---

TEST_F(frmAddEditTest, CalendarFromTheDayBoxSetsDayAndMonthOnly)
{
    // A fixed clock makes today 15 June 2024.
    Clock::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    auto editor = open("Add");
    editor->txtAno->setText("1990");

    // The day box opens the calendar at 400 twips in "nao" mode, and the empty day takes today's
    // day.
    editor->txtDia_Click();
    EXPECT_TRUE(editor->Calendario->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->Calendario->x(), Twips::toPixels(400));
    EXPECT_EQ(editor->CalendarioAno(), "nao");
    EXPECT_EQ(editor->Calendario->selectedDate().day(), 15) << "an empty day box takes today's day";

    // A date click in this mode fills day and month without leading zeros, closes the calendar and
    // leaves the year alone.
    editor->Calendario_DateClick(QDate(2003, 11, 7));
    EXPECT_FALSE(editor->Calendario->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->txtDia->text(), "7");
    EXPECT_EQ(editor->txtMes->text(), "11");
    EXPECT_EQ(editor->txtAno->text(), "1990");

    // The year box opens the calendar at 2400 twips in "sim" mode on the typed year 1990, and a
    // date click then sets all three boxes.
    editor->txtAno_Click();
    EXPECT_EQ(editor->Calendario->x(), Twips::toPixels(2400));
    EXPECT_EQ(editor->CalendarioAno(), "sim");
    EXPECT_EQ(editor->Calendario->selectedDate().year(), 1990);
    editor->Calendario_DateClick(QDate(1985, 1, 2));
    EXPECT_EQ(editor->txtDia->text(), "2");
    EXPECT_EQ(editor->txtMes->text(), "1");
    EXPECT_EQ(editor->txtAno->text(), "1985");
    // Restores the real clock for later tests.
    Clock::reset();
}

// The calendar shows every week of a month of six weeks whole, in every
// language.
TEST_F(frmAddEditTest, CalendarShowsItsLastWeekWhole)
{
    // The body runs once for each interface language.
    inEveryLanguage([&](const QString &) {
        auto editor = open("Add");
        editor->show();
        editor->txtDia_Click();
        // Whether weeks start on Sunday or on Monday, this month spans six rows; Monday first
        // gives 1–2, 3–9, 10–16, 17–23, 24–30 and 31.
        editor->Calendario->setSelectedDate(QDate(2026, 8, 1)); // 1 August 2026 is a Saturday
        QApplication::processEvents();
        // The day grid is the calendar's internal QTableView.
        auto *days = editor->Calendario->findChild<QTableView *>();
        ASSERT_NE(days, nullptr);
        // The rows share the calendar's height: each must hold a line of its type.
        const int rows = days->model()->rowCount();
        for (int row = 0; row < rows; ++row)
            EXPECT_GE(days->rowHeight(row), days->fontMetrics().height()) << "week row " << row;
        const QRect lastWeek = days->visualRect(days->model()->index(rows - 1, 0));
        // The last row's bottom edge must lie inside the viewport.
        EXPECT_LE(lastWeek.bottom(), days->viewport()->rect().bottom());
    });
}

TEST_F(frmAddEditTest, CalendarYearBelow1769CountsAsNone)
{
    Clock::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    auto editor = open("Add");
    editor->txtAno->setText("1768");
    // 1768 counts as no year, so the calendar opens on the clock's year, 2024.
    editor->txtAno_Click();
    EXPECT_EQ(editor->Calendario->selectedDate().year(), 2024);
    // A second click on the same box closes the calendar and sets the mode back to "nao".
    editor->txtAno_Click(); // closes
    EXPECT_FALSE(editor->Calendario->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->CalendarioAno(), "nao");
    // 1769 is the lowest year the calendar keeps.
    editor->txtAno->setText("1769");
    editor->txtAno_Click();
    EXPECT_EQ(editor->Calendario->selectedDate().year(), 1769);
    Clock::reset();
}

TEST_F(frmAddEditTest, ClickingADateBoxWhileTheCalendarIsOpenClosesItWithoutChanges)
{
    auto editor = open("Add");
    editor->txtMes->setText("4");
    editor->txtDia_Click();
    const QDate shown = editor->Calendario->selectedDate();
    // With the calendar open from the day box, a click on the month box only closes it, with no
    // date or text change.
    editor->txtMes_Click();
    EXPECT_FALSE(editor->Calendario->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->Calendario->selectedDate(), shown);
    EXPECT_EQ(editor->txtMes->text(), "4");
}

TEST_F(frmAddEditTest, EachClickOnADateBoxTogglesTheCalendarOnceADoubleClickIncluded)
{
    auto editor = open("Add");
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // Through the window system, which sends a double-click as press, release,
    // double-click, release.
    QWindow *window = editor->windowHandle();
    const auto at = [&](QWidget *box) { return box->mapTo(editor.get(), box->rect().center()); };
    const auto calendarShown = [&] { return editor->Calendario->isVisibleTo(editor.get()); };
    // Each click toggles the calendar once. A double-click on the month box opens it only once,
    // and one on the year box closes it. The final click opens it in "sim" mode.
    QTest::mouseClick(window, Qt::LeftButton, {}, at(editor->txtDia));
    EXPECT_TRUE(calendarShown());
    QTest::mouseClick(window, Qt::LeftButton, {}, at(editor->txtDia));
    EXPECT_FALSE(calendarShown());
    QTest::mouseDClick(window, Qt::LeftButton, {}, at(editor->txtMes));
    EXPECT_TRUE(calendarShown());
    QTest::mouseDClick(window, Qt::LeftButton, {}, at(editor->txtAno));
    EXPECT_FALSE(calendarShown());
    QTest::mouseClick(window, Qt::LeftButton, {}, at(editor->txtAno));
    EXPECT_TRUE(calendarShown());
    EXPECT_EQ(editor->CalendarioAno(), "sim");
}

TEST_F(frmAddEditTest, TypingInTheMonthBoxOpensTheCalendarAndKeepsTheKey)
{
    auto editor = open("Add");
    const QDate before = editor->Calendario->selectedDate();
    // A key in the month box opens the calendar at 1440 twips without changing its date, and the
    // key still reaches the box.
    typeKey(editor->txtMes, Qt::Key_7, QStringLiteral("7"));
    EXPECT_TRUE(editor->Calendario->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->Calendario->x(), Twips::toPixels(1440));
    EXPECT_EQ(editor->Calendario->selectedDate(), before);
    EXPECT_EQ(editor->txtMes->text(), "7");
}

// --- field behaviour ---

TEST_F(frmAddEditTest, EnterPressesOkExceptInTheAddressAndNotes)
{
    auto editor = open("Add");
    // Focus-in events are sent directly. OK is the default button everywhere except the multi-line
    // address and notes, where Enter starts a new line.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(editor->txtMorada, &in);
    EXPECT_FALSE(editor->cmdOk->isDefault());
    QApplication::sendEvent(editor->txtAno, &in);
    EXPECT_TRUE(editor->cmdOk->isDefault());
    QApplication::sendEvent(editor->txtObs, &in);
    EXPECT_FALSE(editor->cmdOk->isDefault());
    QApplication::sendEvent(editor->ComboGrupos, &in);
    EXPECT_TRUE(editor->cmdOk->isDefault());
}

TEST_F(frmAddEditTest, GroupBoxTakesNoTypingAndLimitsHold)
{
    auto editor = open("Add");
    const int before = editor->ComboGrupos->ListIndex();
    // A letter key sent to the group combo leaves its selection unchanged.
    typeKey(editor->ComboGrupos, Qt::Key_T, QStringLiteral("t"));
    EXPECT_EQ(editor->ComboGrupos->ListIndex(), before);
    // Maximum lengths checked for three boxes: 55, 25 and 60 characters.
    EXPECT_EQ(editor->txtNome->maxLength(), 55);
    EXPECT_EQ(editor->txtTelemovel2->maxLength(), 25);
    EXPECT_EQ(editor->txtEmail1->maxLength(), 60);
}

} // namespace
