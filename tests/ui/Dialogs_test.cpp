/*
 * Tests the message boxes, the common file, colour, font, folder and input dialogs, and the modal
 * window helper. They run under the test doubles through DialogDoublesTest fixtures, and as real
 * Qt windows in the RealTest suites. Under the UiDoublesGuard, boxes and dialogs answer from a
 * script; unscripted, a box takes its first button and a dialog is cancelled, and each records
 * what it was asked. Each real box test starts a zero-delay timer before the blocking call; the
 * timer fires inside the box's own event loop, reads the box and clicks a button to end it. Text
 * is bounded before layout, so huge or many-lined values still give a box on the screen at once.
 */
#include "support/Screenshot.h"
#include "support/UiDoubles.h"
#include "ui/FormBase.h"
#include "ui/MsgBox.h"
#include "ui/MsgBoxLayouts.h"
#include "ui/TextBounds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <ostream>

namespace {

// Each test of this fixture, and of fixtures derived from it, runs under the UI doubles held by
// this member for the length of the test.
class DialogDoublesTest : public ::testing::Test
{
  protected:
    UiDoublesGuard doubles;
};

// --- message boxes ---

// The message box on the screen now, or nullptr.
QMessageBox *shownBox()
{
    // If several boxes are visible, the last one in the top-level list is returned.
    QMessageBox *box = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<QMessageBox *>(w); found && found->isVisible())
            box = found;
    return box;
}

// Pairs a button set with the answer an unscripted double must give, which is always its first
// button.
struct DefaultCase
{
    MsgBox::Buttons buttons;
    MsgBox::Result answer;
};

void PrintTo(const DefaultCase &c, std::ostream *os)
{
    *os << "buttons " << c.buttons;
}

// The last real box was laid out for its bounded text and title only, and
// again only while halving what did not fit the screen: so it shows at once
// whatever it was given.
void expectLaidOutBounded(const QString &text, const QString &title)
{
    // These are lengths after bounding. The layout record must show at least one pass, no pass on
    // more text than the two together, and no more passes than two plus the halvings of each. For
    // example, 300 shown characters have a bit_width of 9, allowing nine halvings down to one
    // character.
    const qsizetype shownText = MsgBox::boundedMessage(text).size();
    const qsizetype shownTitle = MsgBox::boundedTitle(title).size();
    const MsgBox::Layouts laid = MsgBox::lastBoxLayouts();
    EXPECT_GE(laid.passes, 1);
    EXPECT_LE(laid.largest, shownText + shownTitle);
    EXPECT_LE(laid.passes, 2 + std::bit_width(size_t(shownText)) + std::bit_width(size_t(shownTitle)));
}

class MsgBoxDefaultTest : public DialogDoublesTest, public ::testing::WithParamInterface<DefaultCase>
{
};

TEST_P(MsgBoxDefaultTest, UnscriptedBoxGetsItsFirstButton)
{
    // With no scripted answer, the double returns the first button of the set and records that
    // answer too.
    EXPECT_EQ(MsgBox::show("x", GetParam().buttons), GetParam().answer);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Cases, MsgBoxDefaultTest,
                         ::testing::Values(DefaultCase{MsgBox::OK, MsgBox::Ok},
                                           DefaultCase{MsgBox::OKCancel, MsgBox::Ok},
                                           DefaultCase{MsgBox::YesNo, MsgBox::Yes},
                                           DefaultCase{MsgBox::YesNoCancel, MsgBox::Yes},
                                           DefaultCase{MsgBox::RetryCancel, MsgBox::Retry}));

TEST_F(DialogDoublesTest, MsgBoxAnswersInScriptOrderAndRecordsEachBox)
{
    // The two scripted answers are used in order. The third box has none left, so it gets its
    // first button, Ok.
    MsgBox::setNextAnswer(MsgBox::No);
    MsgBox::setNextAnswer(MsgBox::Cancel);

    EXPECT_EQ(MsgBox::show("Sair?", MsgBox::YesNo, MsgBox::Exclamation), MsgBox::No);
    EXPECT_EQ(MsgBox::show("Guardar?", MsgBox::YesNoCancel, MsgBox::Question, "Memo"), MsgBox::Cancel);
    EXPECT_EQ(MsgBox::show("Erro", MsgBox::OK, MsgBox::Critical), MsgBox::Ok);

    const QList<MsgBox::Shown> &shown = MsgBox::shown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].text, "Sair?");
    EXPECT_EQ(shown[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(shown[0].icon, MsgBox::Exclamation);
    // A box shown without a title gets the program title.
    EXPECT_EQ(shown[0].title, MsgBox::programTitle());
    EXPECT_EQ(shown[1].title, "Memo");
    EXPECT_EQ(shown[2].icon, MsgBox::Critical);

    // Removing the doubles also empties the record of shown boxes.
    removeUiDoubles();
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

// The real box: plain text, the program title, and the button clicked is the answer.
TEST(MsgBoxRealTest, ShowsPlainTextAndReturnsTheClickedButton)
{
    QString format, text, title;
    // The timer fires only once MsgBox::show has entered the box's loop. If no box is visible, it
    // returns without setting the fields, so the checks below fail.
    QTimer::singleShot(0, [&] {
        QMessageBox *box = shownBox();
        if (!box)
            return;
        format = box->textFormat() == Qt::PlainText ? "plain" : "other";
        text = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });

    const MsgBox::Result answer = MsgBox::show("<b>Olá</b>\r\nAdeus", MsgBox::YesNo, MsgBox::Question);

    EXPECT_EQ(answer, MsgBox::No);
    EXPECT_EQ(format, "plain");
    // The tags show as written because the format is plain, and the CRLF arrives as a single line
    // feed.
    EXPECT_EQ(text, QString::fromUtf8("<b>Olá</b>\nAdeus"));
    EXPECT_EQ(title, MsgBox::programTitle());
}

// A box of the program's own choices: its buttons in the order given, the
// first the default; the answer is the index of the button clicked, and Esc
// answers the escape index.
struct ChoiceCase
{
    // clicked is the index among the buttons as they stand left to right. answer is what choose
    // must return for that click.
    const char *label;
    int clicked; // -1: Esc
    int answer;
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.label;
}

class MsgBoxChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(MsgBoxChoiceTest, AnswersTheIndexOfTheButtonChosen)
{
    const ChoiceCase &c = GetParam();
    QStringList captions;
    QString defaultCaption;
    QTimer::singleShot(0, [&] {
        QMessageBox *box = shownBox();
        if (!box)
            return;
        // The buttons are sorted by x, so that both the captions and the clicked index follow the
        // order the user sees.
        QList<QAbstractButton *> buttons = box->buttons();
        // In the order they stand in the box.
        std::sort(buttons.begin(), buttons.end(),
                  [](const QAbstractButton *a, const QAbstractButton *b) { return a->x() < b->x(); });
        for (const QAbstractButton *button : buttons)
            captions << button->text();
        if (box->defaultButton())
            defaultCaption = box->defaultButton()->text();
        if (c.clicked < 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttons[c.clicked]->click();
    });

    // The third argument, 2, is the escape index, so Esc answers as if Back were chosen. The
    // default is still the first button.
    const int answer = MsgBox::choose("Changed meanwhile", {"Mine", "Stored", "Back"}, 2);

    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(captions, (QStringList{"Mine", "Stored", "Back"}));
    EXPECT_EQ(defaultCaption, "Mine");
}

INSTANTIATE_TEST_SUITE_P(Cases, MsgBoxChoiceTest,
                         ::testing::Values(ChoiceCase{"First", 0, 0}, ChoiceCase{"Second", 1, 1},
                                           ChoiceCase{"Escape", -1, 2}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(DialogDoublesTest, ChoicesAreScriptedAndRecorded)
{
    // Only one choice is scripted, so the second call falls back to the first button and answers
    // 0.
    MsgBox::setNextChoice(2);

    EXPECT_EQ(MsgBox::choose("Which?", {"A", "B", "C"}, 1, MsgBox::Question, "Title"), 2);
    EXPECT_EQ(MsgBox::choose("Again?", {"A", "B"}, 1), 0) << "unscripted: the first button";

    const QList<MsgBox::Shown> &shown = MsgBox::shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "Which?");
    EXPECT_EQ(shown[0].choices, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(shown[0].choice, 2);
    EXPECT_EQ(shown[0].title, "Title");
    EXPECT_EQ(shown[1].choice, 0);
}

// Values from outside are cut to a prefix, lists to a few and a count, so
// that a box of a 10 MB name and 100,000 names is laid out at once and is
// no taller than the screen.
TEST(MsgBoxRealTest, OutsideValuesMakeABoxNoTallerThanTheScreen)
{
    // The emoji follows BoundedLength - 1 letters, so its two UTF-16 units straddle the cut. It is
    // dropped whole, and the ellipsis follows the letters.
    const QString huge(10 * 1024 * 1024, u'n');
    const QString emoji =
        QString(MsgBox::BoundedLength - 1, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80"); // 😀
    const struct
    {
        QString value;
        QString shown;
    } values[] = {
        {QStringLiteral("Ana"), QStringLiteral("Ana")},
        {huge.left(MsgBox::BoundedLength), huge.left(MsgBox::BoundedLength)},
        {huge, huge.left(MsgBox::BoundedLength) + QChar(0x2026)},
        {emoji, emoji.left(MsgBox::BoundedLength - 1) + QChar(0x2026)}, // never half of a character
    };
    // A value of exactly BoundedLength is kept as it is. A longer one is cut to that length and
    // gets an ellipsis.
    for (const auto &v : values)
        EXPECT_EQ(MsgBox::bounded(v.value), v.shown);

    QStringList names;
    for (int i = 0; i < 100000; ++i)
        names.append(QStringLiteral("Group %1").arg(i));
    EXPECT_EQ(MsgBox::boundedList(names.mid(0, 2), QStringLiteral("- ")),
              QStringLiteral("- Group 0\r\n- Group 1\r\n"));
    // The list holds huge and then the 100,000 names, 100,001 items in all. Ten items are shown,
    // huge and Group 0 to Group 8, and then an ellipsis item with the count of the rest: 100,001 -
    // 10 = 99,991.
    const QString list = MsgBox::boundedList(QStringList{huge} + names, QStringLiteral("- "));
    EXPECT_TRUE(
        list.startsWith(QStringLiteral("- ") + MsgBox::bounded(huge) + QStringLiteral("\r\n- Group 0\r\n")));
    EXPECT_TRUE(
        list.endsWith(QStringLiteral("- Group 8\r\n- ") + QChar(0x2026) + QStringLiteral(" (+99991)\r\n")))
        << list.right(200).toStdString();

    QRect box;
    // The frame is taken before the click closes the box, so its height can be checked against the
    // screen's available height.
    QTimer::singleShot(0, [&box] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<QMessageBox *>(w); found && found->isVisible()) {
                box = found->frameGeometry();
                found->button(QMessageBox::Ok)->click();
            }
    });
    const QString text = MsgBox::bounded(huge) + QStringLiteral("\r\n") + list;
    MsgBox::show(text);
    // The whole text is passed, so the layout limit is computed from its bounded lengths and from
    // the program title.
    expectLaidOutBounded(text, MsgBox::programTitle());
    ASSERT_TRUE(box.isValid());
    EXPECT_LE(box.height(), QApplication::primaryScreen()->availableGeometry().height());
}

// A box stands centred over the window it asks about; over a window smaller
// than itself (a memo) it stands beside it instead, below or, at the foot of
// the screen, above, so that the user sees which window is meant.
TEST(MsgBoxRealTest, AWindowSmallerThanTheBoxStaysInSight)
{
    // The rows put a small window near the top and near the foot of the available area, and a
    // large one near the top. In every row the box must lie wholly on the screen.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *name;
        QRect window;
        bool covered; // a window larger than the box keeps the box over it
    } cases[] = {
        {"small, at the top", QRect(screen.topLeft() + QPoint(30, 40), QSize(180, 80)), false},
        {"small, at the foot", QRect(screen.bottomRight() - QPoint(210, 120), QSize(180, 80)), false},
        {"large", QRect(screen.topLeft() + QPoint(30, 40), QSize(700, 500)), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setGeometry(c.window);
        window.show();
        QApplication::setActiveWindow(&window);
        // The test waits until the window is active, so it is the window in front when the box
        // opens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QRect box;
        QTimer::singleShot(0, [&box] {
            // The box is found as the active modal widget, because the test window is also a
            // visible top-level widget.
            if (auto *found = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                box = found->frameGeometry();
                found->button(QMessageBox::Ok)->click();
            }
        });
        MsgBox::show(QStringLiteral("Another copy of the program changed the text of this memo since this "
                                    "window read it."),
                     MsgBox::OK, MsgBox::Question);
        ASSERT_TRUE(box.isValid());
        // intersects is false when the box stands beside a small window, and true when it stands
        // over the large one.
        EXPECT_EQ(box.intersects(window.frameGeometry()), c.covered);
        EXPECT_TRUE(screen.contains(box));
    }
}

// Every box bounds what it is given, whoever calls it: each line to its first
// characters (never half of one), the text to its first lines, the title to
// one line.
TEST_F(DialogDoublesTest, EveryBoxShowsABoundedCopyOfItsText)
{
    // length is the limit for one line, and MessageLines is the limit on the number of lines.
    const int length = MsgBox::MessageLineLength;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    QStringList manyLines;
    for (int i = 0; i < 100; ++i)
        manyLines << QStringLiteral("line %1").arg(i);
    // Here length - 1 letters and a two-unit emoji cross the limit, so the emoji and the b after
    // it go. length - 2 letters and the emoji fill it exactly and are kept whole. A line cut short
    // comes back ending in a plain line feed.
    const struct
    {
        const char *name;
        QString text;
        QString shown;
    } cases[] = {
        {"short lines kept with their ends", QStringLiteral("Ana\r\nRui\nEva"),
         QStringLiteral("Ana\r\nRui\nEva")},
        {"a line of a megabyte", QString(1024 * 1024, u'x') + QStringLiteral("\r\nnext"),
         QString(length, u'x') + QChar(0x2026) + QStringLiteral("\nnext")},
        {"a character across the cut", QString(length - 1, u'a') + emoji + QStringLiteral("b"),
         QString(length - 1, u'a') + QChar(0x2026)},
        {"a line just long enough", QString(length - 2, u'a') + emoji, QString(length - 2, u'a') + emoji},
        {"a hundred lines", manyLines.join(u'\n'),
         manyLines.mid(0, MsgBox::MessageLines).join(u'\n') + u'\n' + QChar(0x2026)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Turning the double on again for each row starts a fresh record, which the size check of
        // 1 relies on.
        MsgBox::setTestDouble(true);
        // The title is a megabyte of one letter and then a second line. It comes back cut to
        // kBoundedLineLength letters and an ellipsis, with its second line gone.
        MsgBox::show(c.text, MsgBox::OK, MsgBox::NoIcon, QString(1024 * 1024, u't') + QStringLiteral("\nx"));
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].text, c.shown);
        EXPECT_EQ(MsgBox::shown()[0].title, QString(kBoundedLineLength, u't') + QChar(0x2026));
    }
}

// The real box of any text fits the screen and shows at once: a selection of
// 25,000 groups once made a box of 500 x 32,767 pixels that took minutes.
TEST(MsgBoxRealTest, AnyTextMakesABoxThatFitsTheScreenAtOnce)
{
    // The groups are numbered from 21 and joined by comma and blank, which makes a single line of
    // well over a hundred thousand characters.
    QStringList groups;
    for (int i = 0; i < 25000; ++i)
        groups << QString::number(21 + i);
    QStringList shortLines;
    for (int i = 0; i < 100000; ++i)
        shortLines << QStringLiteral("Group %1").arg(i);
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"one line of a megabyte without a blank", QString(1024 * 1024, u'x')},
        {"a selection of 25,000 groups", QStringLiteral("selection not understood: {TblLista.Grupo} IN [") +
                                             groups.join(QStringLiteral(", ")) + u']'},
        {"a line of a megabyte of words", QStringLiteral("word ").repeated(200 * 1024)},
        {"100,000 short lines", shortLines.join(QStringLiteral("\r\n"))},
        {"forty lines of a thousand characters",
         QStringList(40, QStringLiteral("ab cd ").repeated(170)).join(u'\n')},
    };
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QRect box;
        QString text;
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<QMessageBox *>(w); found && found->isVisible()) {
                    box = found->frameGeometry();
                    text = found->text();
                    found->button(QMessageBox::Ok)->click();
                }
        });
        // Each row also serves as the title, so both bounds are exercised. The box must fit the
        // available screen area, and its label must begin with the first 20 characters of the
        // text, with CRLF read as LF.
        MsgBox::show(c.text, MsgBox::OK, MsgBox::Critical, c.text);
        expectLaidOutBounded(c.text, c.text);
        ASSERT_TRUE(box.isValid());
        EXPECT_TRUE(screen.contains(box))
            << box.width() << "x" << box.height() << " at " << box.x() << "," << box.y();
        EXPECT_GE(text.size(), 20); // the start of the text still shows
        EXPECT_TRUE(
            c.text.left(100).replace(QLatin1String("\r\n"), QLatin1String("\n")).startsWith(text.left(20)));
    }
}

// A word wider than the box (a group name of 300 letters in a merge result)
// is cut with an ellipsis inside the box, never clipped at its edge; words
// that fit keep wrapping whole.
TEST(MsgBoxRealTest, AWordWiderThanTheBoxEndsInAnEllipsisInside)
{
    // A name of exactly BoundedLength letters passes through boundedList uncut, so only the box's
    // own cutting of wide words can shorten it.
    const QString name(MsgBox::BoundedLength, u'g');
    const QString text =
        MsgBox::boundedList({name, QStringLiteral("Amigos")}, QStringLiteral("Grupo criado: ")) +
        QStringLiteral("word ").repeated(100);
    QString drawn;
    int widest = 0;
    int room = 0;
    QRect box;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<QMessageBox *>(w); found && found->isVisible()) {
                // qt_msgbox_label is the object name QMessageBox gives its text label. Each drawn
                // word is measured in that label's font.
                const auto *label = found->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                drawn = label->text();
                const QFontMetrics metrics(label->font());
                for (const QString &word : drawn.split(QRegularExpression(QStringLiteral("\\s+"))))
                    widest = std::max(widest, metrics.horizontalAdvance(word));
                // room is the width from the label's left edge to the box's right edge. The widest
                // drawn word must fit within it.
                room = found->width() - label->mapTo(found, QPoint(0, 0)).x();
                box = found->frameGeometry();
                expectPaintedAndKeep(found->grab(), QStringLiteral("msgbox-long-word"));
                found->button(QMessageBox::Ok)->click();
            }
    });
    MsgBox::show(text, MsgBox::OK, MsgBox::Information);

    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(drawn.startsWith(QStringLiteral("Grupo criado: ggg")));
    // The long name ends in g and an ellipsis, and the next list line follows it.
    EXPECT_TRUE(
        drawn.contains(QStringLiteral("g") + QChar(0x2026) + QStringLiteral("\nGrupo criado: Amigos\n")))
        << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(name)); // the word was cut, not the box
    EXPECT_TRUE(drawn.endsWith(QStringLiteral("word ").repeated(100)));
    EXPECT_LE(widest, room);
    EXPECT_TRUE(QApplication::primaryScreen()->availableGeometry().contains(box));
}

// --- common dialogs ---

TEST_F(DialogDoublesTest, UnscriptedDialogsAreCancelled)
{
    // Each unscripted call returns empty or no value, and all six calls are still recorded.
    EXPECT_TRUE(CommonDialog::openFile("Foto", "/tmp", "Imagens|*.jpg").isEmpty());
    EXPECT_TRUE(CommonDialog::saveFile("Exportar", "", "Texto|*.txt").isEmpty());
    EXPECT_FALSE(CommonDialog::colour(255).has_value());
    EXPECT_FALSE(CommonDialog::font(QFont()).has_value());
    EXPECT_TRUE(CommonDialog::browseFolder("Pasta").isEmpty());
    EXPECT_TRUE(CommonDialog::InputBox("Título", "Memo", "x").isEmpty());
    EXPECT_EQ(CommonDialog::asked().size(), 6);
}

TEST_F(DialogDoublesTest, ScriptedDialogsAnswerAndRecordWhatWasAsked)
{
    // Each scripted answer serves one call of its kind. The second openFile finds none left and is
    // cancelled.
    CommonDialog::setNextFileName("/home/u/ana.jpg");
    CommonDialog::setNextColour(12648447);
    QFont chosen("DejaVu Sans", 12);
    CommonDialog::setNextFont(chosen);
    CommonDialog::setNextFolder("/backup");
    CommonDialog::setNextInput("Compras");

    EXPECT_EQ(CommonDialog::openFile("Foto", "/home/u/", "Imagens|*.jpg;*.gif|Todos|*.*"), "/home/u/ana.jpg");
    EXPECT_EQ(CommonDialog::colour(0), 12648447);
    EXPECT_EQ(CommonDialog::font(QFont()), chosen);
    EXPECT_EQ(CommonDialog::browseFolder("Pasta"), "/backup");
    EXPECT_EQ(CommonDialog::InputBox("Título do memo", "Memo"), "Compras");
    EXPECT_TRUE(CommonDialog::openFile("again", "", "").isEmpty());

    const QList<CommonDialog::Asked> &asked = CommonDialog::asked();
    ASSERT_EQ(asked.size(), 6);
    // asked keeps call order, so index 4 is the InputBox call, with its prompt and title as they
    // were given.
    EXPECT_EQ(asked[0].kind, CommonDialog::Kind::OpenFile);
    EXPECT_EQ(asked[0].folder, "/home/u/");
    EXPECT_EQ(asked[0].filter, "Imagens|*.jpg;*.gif|Todos|*.*");
    EXPECT_EQ(asked[4].kind, CommonDialog::Kind::Input);
    EXPECT_EQ(asked[4].prompt, QString::fromUtf8("Título do memo"));
    EXPECT_EQ(asked[4].title, "Memo");
}

struct FilterCase
{
    const char *classic;
    const char *qt;
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << '"' << c.classic << '"';
}

class QtFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(QtFilterTest, ConvertsClassicFilters)
{
    EXPECT_EQ(CommonDialog::qtFilter(QString::fromUtf8(GetParam().classic)),
              QString::fromUtf8(GetParam().qt));
}

// Each description|patterns pair becomes description (patterns), with semicolons turned into
// blanks and pairs joined by ;;. Patterns already named in the description's brackets are matched
// regardless of case or commas, are not repeated, and take the pattern column's case, so GIF
// (*.GIF)|*.gif gives GIF (*.gif).
INSTANTIATE_TEST_SUITE_P(
    Cases, QtFilterTest,
    ::testing::Values(FilterCase{"Base de dados|*.mdb", "Base de dados (*.mdb)"},
                      FilterCase{"Dados|*.dat;*.mdb", "Dados (*.dat *.mdb)"},
                      // Patterns already in the description are shown once.
                      FilterCase{"Sounds (*.wav)|*.wav", "Sounds (*.wav)"},
                      FilterCase{"Text (*.txt)|*.txt", "Text (*.txt)"},
                      FilterCase{"Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|GIF (*.GIF)|*.gif",
                                 "Bitmaps (*.bmp *.dib);;GIF (*.gif)"},
                      FilterCase{"Pictures (*.jpg, *.png)|*.jpg;*.png", "Pictures (*.jpg *.png)"},
                      // Other brackets, or other patterns, stay.
                      FilterCase{"Text (plain)|*.txt", "Text (plain) (*.txt)"},
                      FilterCase{"Old (*.doc)|*.odt", "Old (*.doc) (*.odt)"}, FilterCase{"", ""}));

// --- modal windows ---

class LoggingForm : public FormBase<QDialog>
{
  public:
    // Form_Load counts its runs here, so a test can check the form was loaded once before it was
    // handled.
    int loads = 0;
    bool closeWhileLoading = false;

  protected:
    void Form_Load() override
    {
        ++loads;
        // The close is posted rather than called, so it lands after showModal has begun waiting.
        // This checks that a window closing itself ends the wait.
        if (closeWhileLoading)
            QTimer::singleShot(0, this, [this] { close(); });
    }
};

TEST_F(DialogDoublesTest, ModalDoubleShowsTheWindowAndHandsItToTheHandler)
{
    LoggingForm form;
    QWidget *handled = nullptr;
    // The handler receives the shown window, and closing it ends showModal under the double.
    Forms::setModalHandler([&](QWidget *w) {
        handled = w;
        EXPECT_EQ(form.loads, 1); // loaded before the handler plays the user
        w->close();
    });

    Forms::showModal(&form);

    EXPECT_EQ(handled, &form);
    EXPECT_FALSE(form.isVisible());
    // The double records each window shown modally.
    ASSERT_EQ(Forms::modalWindows().size(), 1);
    EXPECT_EQ(Forms::modalWindows()[0], &form);
}

TEST_F(DialogDoublesTest, ModalDoubleWithoutHandlerReturnsAtOnce)
{
    QWidget window;
    // With no handler, the double neither waits nor closes, so the window stays visible.
    Forms::showModal(&window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Forms::modalWindows().size(), 1);
}

TEST(FormsRealTest, ShowModalWaitsUntilTheWindowCloses)
{
    QWidget window;
    bool modalWhileShown = false;
    // The timer is parented to the window and fires inside the modal loop. There the window must
    // be both visible and the active modal widget.
    QTimer::singleShot(0, &window, [&] {
        modalWhileShown = window.isVisible() && QApplication::activeModalWidget() == &window;
        window.close();
    });

    Forms::showModal(&window);

    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(window.isVisible());
    // Once showModal has returned, the window is no longer modal.
    EXPECT_FALSE(window.isModal());
}

TEST(FormsRealTest, ShowModalReturnsForADialogThatClosesItselfOrIsDeleted)
{
    LoggingForm closing;
    closing.closeWhileLoading = true;
    Forms::showModal(&closing);
    EXPECT_FALSE(closing.isVisible());

    auto *deleted = new QDialog;
    deleted->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QDialog> guard(deleted);
    // accept closes the dialog, and WA_DeleteOnClose then schedules its deletion. showModal must
    // still return, and sending the posted deferred deletes must leave the QPointer null.
    QTimer::singleShot(0, deleted, [deleted] { deleted->accept(); });
    Forms::showModal(deleted);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
