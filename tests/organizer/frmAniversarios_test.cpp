// The birthday list: which contacts are listed and how, the photo of the
// selected one, the window's keys and layout, and the three ways it opens
// (start-up, the Birthdays command, the midnight tick).

#include "contacts/frmFixture.h"
#include "data/DE.h"
#include "organizer/Organizer.h"
#include "organizer/frmAniversarios.h"
#include "platform/Clock.h"
#include "shell/Program.h"
#include "shell/core/Settings.h"
#include "support/Screenshot.h"
#include "support/TestPictures.h"
#include "support/UiDoubles.h"
#include "ui/Twips.h"
#include "support/WindowLayout.h"
#include "support/WindowManagerRun.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QStyle>
#include <QImage>
#include <QMap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test starts on 16 June 2026 at 10:00 in UK English, with one group "Amigos", a five-day
// warning window and AvisoAniversario "0", which is the setting the midnight cases need for the
// tick to show the list.
class Birthdays : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // Copies the supplied files into the program folder, the same folder against which
        // relative photo paths such as fotos\largo.png are looked up.
        Program::copySuppliedFiles(QStringLiteral(ZEMBRA_PROGRAM_DIR), programDir());
        registerOrganizer();
        state().IdiomaActual = QStringLiteral("InglesUK");
        group = addGroup(QStringLiteral("Amigos"));
        state().DiasAvisoAniversario = 5;
        state().AvisoAniversario = QStringLiteral("0");
        today(QDate(2026, 6, 16));
    }

    void TearDown() override
    {
        // The window is kept as a single instance. Deleting it here, or doing nothing if there is
        // none, keeps one test's list from carrying over into the next.
        delete frmAniversarios::existing();
        DialogsTest::TearDown();
    }

    static void today(const QDate &date, const QTime &time = QTime(10, 0))
    {
        Clock::setNow(QDateTime(date, time));
    }

    // Builds the contact from the fixture row and overwrites day, month and photo path at columns
    // 7, 8 and 15. All three are text, so tests can store values that are not valid numbers.
    qint64 addBirthday(const QString &name, const QString &dia, const QString &mes,
                       const QString &fotografia = QString())
    {
        QStringList values = contact(name, group);
        values[7] = dia;
        values[8] = mes;
        values[15] = fotografia;
        return addContact(values);
    }

    // Fills the window as the command does; the number of entries.
    static int fill() { return frmAniversarios::Listar_Aniversarios(); }

    static QTreeView *list() { return frmAniversarios::instance().ListViewAniversarios; }
    static int count() { return list()->model()->rowCount(); }
    static QModelIndex at(int row, int column = 0) { return list()->model()->index(row, column); }
    // What the view shows of an entry: a column's text, the name's icon.
    static QString text(int row, int column) { return at(row, column).data().toString(); }
    static QIcon icon(int row) { return at(row).data(Qt::DecorationRole).value<QIcon>(); }
    static QString header(int column)
    {
        return list()->model()->headerData(column, Qt::Horizontal).toString();
    }

    // "name|date column|id column|icon" for each entry, in order.
    static QStringList entries()
    {
        QStringList shown;
        for (int i = 0; i < count(); ++i) {
            shown << text(i, 0) + u'|' + text(i, 1) + u'|' + text(i, 2) + u'|' +
                         (iconShows(icon(i)) ? QStringLiteral("icon") : QStringLiteral("-"));
        }
        return shown;
    }

    // True only when both the task timer and the countdown timer are running.
    bool timersRunning() const { return main->timerTarefas->Enabled() && main->timerPonto->Enabled(); }

    qint64 group = 0;
};

// --- which birthdays are listed ---

struct ListCase
{
    const char *name;
    QDate today;
    int dias;
    const char *dia;
    const char *mes;
    const char *shown; // date column and icon; "" when not listed
};

class BirthdayCases : public Birthdays, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(BirthdayCases, ListedAsTheDayCountSays)
{
    const ListCase &c = GetParam();
    today(c.today);
    state().DiasAvisoAniversario = qint16(c.dias);
    const qint64 id =
        addBirthday(QStringLiteral("Ana"), QString::fromLatin1(c.dia), QString::fromLatin1(c.mes));
    fill();
    const QString expected = QString::fromUtf8(c.shown);
    // For example, "16 – June#icon" becomes "Ana|16 – June|<id>|icon": the part before '#' is the
    // date column and the part after it is the icon mark.
    EXPECT_EQ(entries(), expected.isEmpty()
                             ? QStringList()
                             : QStringList{QStringLiteral("Ana|") + expected.section(u'#', 0, 0) + u'|' +
                                           QString::number(id) + u'|' + expected.section(u'#', 1, 1)})
        << c.name;
}

// On 16 June with 3 days, the 18th is listed and the 19th is not, so today counts as the first
// day. With 1 day only today is listed, and with 0 nothing is. A 29 February birthday shows on 28
// February only in a common year. A month written "05" keeps its day but gets no month name, and
// an impossible date is never listed.
INSTANTIATE_TEST_SUITE_P(
    Days, BirthdayCases,
    ::testing::Values(
        ListCase{"Today", QDate(2026, 6, 16), 1, "16", "6", "16 – June#icon"},
        ListCase{"InTwoDays", QDate(2026, 6, 16), 3, "18", "6", "18 – June#-"},
        ListCase{"JustBeyondTheDays", QDate(2026, 6, 16), 3, "19", "6", ""},
        ListCase{"Yesterday", QDate(2026, 6, 16), 5, "15", "6", ""},
        ListCase{"NoDaysListsNothing", QDate(2026, 6, 16), 0, "16", "6", ""},
        ListCase{"EmptyDay", QDate(2026, 6, 16), 5, "", "6", ""},
        ListCase{"EmptyMonth", QDate(2026, 6, 16), 5, "16", "", ""},
        ListCase{"MonthWithLeadingZeroHasNoName", QDate(2026, 5, 3), 3, "4", "05", "4 – #-"},
        ListCase{"OverTheYearEnd", QDate(2026, 12, 30), 5, "2", "1", "2 – January#-"},
        ListCase{"NewYearsBirthdayOnTheDay", QDate(2027, 1, 2), 5, "2", "1", "2 – January#icon"},
        ListCase{"LeapDayOn28FebruaryOfACommonYear", QDate(2027, 2, 28), 1, "29", "2", "29 – February#icon"},
        ListCase{"LeapDayNotOn28FebruaryOfALeapYear", QDate(2028, 2, 28), 1, "29", "2", ""},
        ListCase{"LeapDayOnItsDayInALeapYear", QDate(2028, 2, 29), 1, "29", "2", "29 – February#icon"},
        ListCase{"LeapDayAheadOverTheYearEnd", QDate(2027, 12, 30), 90, "29", "2", "29 – February#-"},
        ListCase{"DayTheMonthLacks", QDate(2026, 4, 29), 5, "31", "4", ""},
        ListCase{"DayThatIsNoNumber", QDate(2026, 6, 16), 5, "x", "6", ""},
        ListCase{"MonthBeyondTwelve", QDate(2026, 6, 16), 400, "16", "13", ""},
        // Both this year's and next year's birthday are in range: one entry.
        ListCase{"NeverTwice", QDate(2026, 6, 16), 400, "16", "6", "16 – June#icon"}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST_F(Birthdays, EntriesComeByNameFromTheVisibleGroupsWithNoneSelected)
{
    // Ana is added after Zé yet is listed first, so entries come by name and not by insertion
    // order.
    addBirthday(QStringLiteral("Zé"), QStringLiteral("17"), QStringLiteral("6"));
    addBirthday(QStringLiteral("Ana"), QStringLiteral("18"), QStringLiteral("6"));
    // Bruno has a birthday today in the group added with 7, yet fill() counts only two entries, so
    // that group's contacts are left out.
    const qint64 others = addGroup(QStringLiteral("Dele"), 7);
    QStringList hidden = contact(QStringLiteral("Bruno"), others);
    hidden[7] = QStringLiteral("16");
    hidden[8] = QStringLiteral("6");
    addContact(hidden);

    // fill() returns the number of entries it listed.
    EXPECT_EQ(fill(), 2);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(text(0, 0), QStringLiteral("Ana"));
    EXPECT_EQ(text(1, 0), QStringLiteral("Zé"));
    EXPECT_TRUE(list()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(header(0), Ler_Texto(27));
    EXPECT_EQ(header(1), Ler_Texto(177));

    // A second fill replaces the entries.
    state().DiasAvisoAniversario = 2;
    EXPECT_EQ(fill(), 1);
    EXPECT_EQ(text(0, 0), QStringLiteral("Zé"));
}

// The list's rows and order, read through the birthday index, over a fixture
// that spans the new year and the end of February: the days to list are read
// from the text as stored, blanks outside ASCII (which SQLite's own reading of
// a number stops at) included; names of the same day come in the collation's
// order, equal names by ID. A book without the index lists the same.
TEST_F(Birthdays, RowsAndOrderOverTheNewYearAndTheLeapDay)
{
    // From 30 December: 2 days in December, 31 in January and 28 in February make 61, so the 62nd
    // day is 1 March, Gil's day. Eva's 2 March falls one day outside.
    today(QDate(2026, 12, 30));
    state().DiasAvisoAniversario = 62; // to 1 March 2027, a common year
    const QString nbsp(QChar(0x00A0));
    struct Row
    {
        QString nome, dia, mes;
    };
    const Row rows[] = {
        {"Zoë", "30", "12"},              // today
        {"ana", "31", "12"},              //
        {"Filipe", "29", "12"},           // yesterday: not listed
        {"Álvaro", "1", "1"},             //
        {"Ana", "1", "1"},                // the same name as "ana" in the collation: by ID
        {"Émile", "1", "1"},              //
        {"bruno", "29", "2"},             // on 28 February in 2027
        {"Bruno", nbsp + "2", "1"},       // SQLite reads day 0
        {"Carla", "31", nbsp + "12"},     // SQLite reads month 0; no month name
        {"Ígor", nbsp + "1", nbsp + "1"}, // SQLite reads both as 0
        {"Duarte", "05", "01"},           // leading zeros: no month name
        {"Gil", "1 ", "3"},               // the last day
        {"Eva", "2", "3"},                // a day too far
        {"Hugo", "15", "6"},              //
        {"Inês", "31", "2"},              // no such date
    };
    // Maps each name to its contact ID so the expected rows can include the hidden ID column.
    QMap<QString, qint64> ids;
    for (const Row &row : rows)
        ids[row.nome] = addBirthday(row.nome, row.dia, row.mes);
    QStringList hidden = contact(QStringLiteral("Aaron"), addGroup(QStringLiteral("Dele"), 7));
    hidden[7] = QStringLiteral("1");
    hidden[8] = QStringLiteral("1");
    addContact(hidden);

    auto entry = [&](const char *nome, const QString &data, bool icon = false) {
        return QString::fromUtf8(nome) + u'|' + data + u'|' + QString::number(ids[QString::fromUtf8(nome)]) +
               u'|' + (icon ? QStringLiteral("icon") : QStringLiteral("-"));
    };
    // Rows come by name in the collation's order, not by date. ana comes before Ana because it has
    // the lower ID. Only Zoë, whose birthday is today, has the icon.
    const QStringList expected = {
        entry("Álvaro", "1 – January"),  entry("ana", "31 – December"),        entry("Ana", "1 – January"),
        entry("bruno", "29 – February"), entry("Bruno", nbsp + "2 – January"), entry("Carla", "31 – "),
        entry("Duarte", "05 – "),        entry("Émile", "1 – January"),        entry("Gil", "1  – March"),
        entry("Ígor", nbsp + "1 – "),    entry("Zoë", "30 – December", true),
    };
    EXPECT_EQ(fill(), expected.size());
    EXPECT_EQ(entries(), expected);

    // The same query without the index must list the same rows in the same order.
    DE::instance().cn.execute("DROP INDEX IdxListaAniversario");
    EXPECT_EQ(fill(), expected.size());
    EXPECT_EQ(entries(), expected);
}

// --- the photo ---

struct PhotoCase
{
    const char *name;
    const char *fotografia; // "<abs>" is replaced by the absolute path of the test photo
    const char *picture;    // which picture shows: photo, semfoto, fotoerro
};

class PhotoCases : public Birthdays, public ::testing::WithParamInterface<PhotoCase>
{
};

TEST_P(PhotoCases, ShowsThePictureThePathNames)
{
    const PhotoCase &c = GetParam();
    // Writes a real 322 x 133 picture in the fotos folder and a .jpg that holds plain text, so the
    // cases can point at a good file, a missing one, a non-picture or a folder.
    QDir(programDir()).mkdir(QStringLiteral("fotos"));
    // 322 x 133 pixels: 4830 x 1995 twips, fitted by 2 to 2415 x 997.
    QImage wide(322, 133, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(filePath(QStringLiteral("fotos/largo.png"))));
    QFile notPicture(filePath(QStringLiteral("notas.jpg")));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    notPicture.close();

    QString fotografia = QString::fromLatin1(c.fotografia);
    // The absolute case uses the full path of the same picture, so it must show exactly what the
    // relative case shows.
    fotografia.replace(QStringLiteral("<abs>"), filePath(QStringLiteral("fotos/largo.png")));
    addBirthday(QStringLiteral("Ana"), QStringLiteral("16"), QStringLiteral("6"), fotografia);
    fill();
    frmAniversarios &w = frmAniversarios::instance();
    w.Mostrar_Foto();

    ASSERT_FALSE(w.Thumb->pixmap().isNull()) << c.name;
    const QString picture = QString::fromLatin1(c.picture);
    if (picture == QLatin1String("photo")) {
        // 4830 / 2 = 2415 fits the box width exactly, and 1995 / 2 is cut down to 997.
        EXPECT_EQ(state().LarguraAjustada, 2415) << c.name;
        EXPECT_EQ(state().AlturaAjustada, 997) << c.name;
        // Centred in the box from 5250, 360: top 360 + (2325 - 997) / 2 = 1024.
        EXPECT_EQ(w.Thumb->geometry(), QRect(350, 68, 161, 66)) << c.name;
        // Image1 keeps the picture at its own size, while only Thumb is fitted.
        EXPECT_EQ(w.Image1->size(), QSize(322, 133)) << c.name;
    } else {
        // When a fallback picture is shown, Thumb fills the whole photo box, and Image1 has the
        // size of that picture's _big.jpg file.
        EXPECT_EQ(w.Thumb->geometry(), Twips::rect(5250, 360, 2415, 2325)) << c.name;
        const QImage expected(filePath(picture + QStringLiteral("_big.jpg")));
        EXPECT_EQ(w.Image1->size(), expected.size()) << c.name;
    }
}

// A backslash path without a drive is read from the program folder. Drive and network paths name
// no file here, so they show the error picture, as does a missing file, a file that is not a
// picture or a folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, PhotoCases,
    ::testing::Values(PhotoCase{"NoPhoto", "", "semfoto"},
                      PhotoCase{"RelativeInTheProgramFolder", "fotos\\largo.png", "photo"},
                      PhotoCase{"AbsoluteUnchanged", "<abs>", "photo"},
                      PhotoCase{"Missing", "fotos\\nada.png", "fotoerro"},
                      PhotoCase{"WindowsDrivePathNamesNoFileHere", "C:\\fotos\\largo.png", "fotoerro"},
                      PhotoCase{"NetworkPathNamesNoFileHere", "\\\\servidor\\largo.png", "fotoerro"},
                      PhotoCase{"NotAPicture", "notas.jpg", "fotoerro"},
                      PhotoCase{"AFolder", "fotos", "fotoerro"}),
    [](const ::testing::TestParamInfo<PhotoCase> &info) { return std::string(info.param.name); });

TEST_F(Birthdays, FocusSelectsTheFirstEntryAndShowsItsPhoto)
{
    writePortraitPhoto(filePath(QStringLiteral("ana.jpg")));
    addBirthday(QStringLiteral("Ana"), QStringLiteral("16"), QStringLiteral("6"), QStringLiteral("ana.jpg"));
    addBirthday(QStringLiteral("Bruno"), QStringLiteral("17"), QStringLiteral("6"));
    fill();
    frmAniversarios &w = frmAniversarios::instance();
    w.mostrar(false);
    QFocusEvent focus(QEvent::FocusIn);
    // A focus event alone selects the first entry and shows its photo.
    QApplication::sendEvent(w.ListViewAniversarios, &focus);
    ASSERT_TRUE(w.ListViewAniversarios->currentIndex().isValid());
    EXPECT_EQ(w.ListViewAniversarios->currentIndex().siblingAtColumn(0).data().toString(),
              QStringLiteral("Ana"));
    // 600 x 800 pixels (9000 x 12000 twips) fitted by 6.
    EXPECT_EQ(state().LarguraAjustada, 1500);
    EXPECT_EQ(state().AlturaAjustada, 2000);

    // A click on another entry shows its photo: none.
    const QRect second = w.ListViewAniversarios->visualRect(at(1));
    // Sends a press and a release straight to the viewport at the centre of Bruno's row, as one
    // left click.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(second.center()),
                          QPointF(w.ListViewAniversarios->viewport()->mapToGlobal(second.center())),
                          Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w.ListViewAniversarios->viewport(), &click);
    }
    // Bruno has no photo, so Thumb fills the box, and LarguraOriginal is the semfoto picture's
    // width in pixels times 15 twips.
    EXPECT_EQ(w.Thumb->geometry(), Twips::rect(5250, 360, 2415, 2325));
    EXPECT_EQ(state().LarguraOriginal, QImage(filePath(QStringLiteral("semfoto_big.jpg"))).width() * 15);
}

TEST_F(Birthdays, FocusOnAnEmptyListKeepsThePhotoArea)
{
    EXPECT_EQ(fill(), 0);
    frmAniversarios &w = frmAniversarios::instance();
    QPixmap shown(10, 10);
    shown.fill(Qt::red);
    // A red pixmap stands for whatever was shown before. With no entries, Mostrar_Foto leaves it
    // in place, as the cacheKey shows.
    w.Thumb->setPixmap(shown);
    w.Mostrar_Foto();
    EXPECT_EQ(w.Thumb->pixmap().cacheKey(), shown.cacheKey());
    EXPECT_FALSE(w.ListViewAniversarios->currentIndex().isValid());
}

// --- the window ---

TEST_F(Birthdays, LayoutAndTabOrder)
{
    frmAniversarios &w = frmAniversarios::instance();
    w.Load();
    struct Place
    {
        QWidget *control;
        QRect twips;
    };
    for (const Place &p :
         {Place{w.Label1, {120, 120, 4995, 225}}, Place{w.ListViewAniversarios, {120, 360, 4995, 2325}},
          Place{w.Thumb, {5250, 360, 2415, 2325}}, Place{w.cmdFechar, {6465, 2820, 1200, 375}}})
        EXPECT_EQ(p.control->geometry(),
                  Twips::rect(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()))
            << p.control->objectName().toStdString();
    EXPECT_EQ(w.size(), Twips::size(7785, 3315));
    EXPECT_EQ(w.ListViewAniversarios->columnWidth(0), Twips::toPixels(3340));
    EXPECT_EQ(w.ListViewAniversarios->columnWidth(1), Twips::toPixels(1420));
    // Column 2 holds the contact ID and is hidden. Only the name and date columns have set widths.
    EXPECT_TRUE(w.ListViewAniversarios->isColumnHidden(2));
    // Tab goes from the list to Close and back.
    const auto nextByTab = [](QWidget *from) {
        QWidget *next = from->nextInFocusChain();
        while ((next->focusPolicy() & Qt::TabFocus) == 0 || next->isHidden())
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextByTab(w.ListViewAniversarios), w.cmdFechar);
    EXPECT_EQ(nextByTab(w.cmdFechar), w.ListViewAniversarios);
    EXPECT_EQ(w.windowTitle(), Ler_Texto(175));
    EXPECT_EQ(w.Label1->text(), Ler_Texto(175));
    EXPECT_EQ(w.cmdFechar->text(), Ler_Texto(135));
}

TEST_F(Birthdays, StartUpShowsItModallyAndEscResumesTheTimers)
{
    addBirthday(QStringLiteral("Ana"), QStringLiteral("16"), QStringLiteral("6"));
    addBirthday(QStringLiteral("Bruno"), QStringLiteral("17"), QStringLiteral("6"));
    // The existing main window is dropped so that a new Main's Load reads the settings written
    // here: the warning shown at start-up, with 5 days.
    main.reset();
    Escrever_INI(QStringLiteral("aniversarios"), QStringLiteral("aviso"), QStringLiteral("1"));
    Escrever_INI(QStringLiteral("aniversarios"), QStringLiteral("dias"), QStringLiteral("5"));
    bool pausedWhileShown = false;
    QString selected;
    // The window is shown modally from Load, so this handler runs while it is open. It notes
    // whether both timers were paused and which entry was selected, then sends Esc to the list.
    Forms::setModalHandler([&](QWidget *window) {
        auto *w = qobject_cast<frmAniversarios *>(window);
        ASSERT_NE(w, nullptr);
        pausedWhileShown =
            !Main::instance()->timerTarefas->Enabled() && !Main::instance()->timerPonto->Enabled();
        selected = w->ListViewAniversarios->currentIndex().siblingAtColumn(0).data().toString();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w->ListViewAniversarios, &esc);
    });
    main = std::make_unique<Main>();
    main->Load();

    ASSERT_EQ(Forms::modalWindows().size(), 1);
    EXPECT_TRUE(pausedWhileShown);
    EXPECT_EQ(selected, QStringLiteral("Ana"));
    // Esc both closes and deletes the window, and the timers run again afterwards.
    EXPECT_EQ(frmAniversarios::existing(), nullptr); // closed and gone
    EXPECT_TRUE(timersRunning());
}

TEST_F(Birthdays, CommandShowsTheWindowModelessEvenEmptyAndRefillsItInPlace)
{
    // The command shows the window even with nothing to list. It is not modal and the timers keep
    // running.
    main->Aniversarios_Click();
    frmAniversarios *w = frmAniversarios::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->ListViewAniversarios->model()->rowCount(), 0);
    EXPECT_TRUE(timersRunning());
    EXPECT_TRUE(Forms::modalWindows().isEmpty());

    addBirthday(QStringLiteral("Ana"), QStringLiteral("16"), QStringLiteral("6"));
    // A second command fills the same instance again instead of making a new one.
    main->Aniversarios_Click();
    EXPECT_EQ(frmAniversarios::existing(), w);
    EXPECT_EQ(w->ListViewAniversarios->model()->rowCount(), 1);

    // Close deletes the window and leaves the main window enabled.
    w->cmdFechar->click();
    EXPECT_EQ(frmAniversarios::existing(), nullptr);
    EXPECT_TRUE(main->isEnabled());
}

// With no window manager to hand the keyboard round, the main window has it
// when the list closes: typed letters reach the quick search and the editor's
// command key works, without a click.
TEST_F(Birthdays, WithoutAWindowManagerTheMainWindowHasTheKeysAgainAfterEsc)
{
    // Outside an X session without a window manager, the test hands over to
    // runWithoutWindowManager and stops here.
    if (!onXWithoutWindowManager())
        return runWithoutWindowManager();
    addBirthday(QStringLiteral("Ana"), QStringLiteral("16"), QStringLiteral("6"));
    fillFilter();
    main->hide();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    main->Aniversarios_Click();
    frmAniversarios *birthdays = frmAniversarios::existing();
    ASSERT_NE(birthdays, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(birthdays));
    // Pressed only: the window is gone before a release could reach it.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(frmAniversarios::existing(), nullptr);

    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->txtProcura->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("an"));
    EXPECT_EQ(main->txtProcura->text(), "an");
    QStringList opened;
    // Ctrl+E must open the contact editor modally, which shows that the main window has the
    // keyboard again without a click.
    Forms::setModalHandler([&](QWidget *window) { opened << window->objectName(); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(opened, QStringList{"frmAddEdit"});
}

// --- the midnight tick ---

struct TickCase
{
    // aviso is the AvisoAniversario text, time is the moment of the tick, inRange puts Ana's
    // birthday on 16 June rather than 1 June, and shown is whether the window must then be
    // visible.
    const char *name;
    const char *aviso;
    QTime time;
    bool inRange; // a contact whose birthday is near
    bool shown;
};

class MidnightCases : public Birthdays, public ::testing::WithParamInterface<TickCase>
{
};

TEST_P(MidnightCases, ShowsTheListOnlyAtMidnightWithEntriesAndLeavesTheTimersRunning)
{
    const TickCase &c = GetParam();
    addBirthday(QStringLiteral("Ana"), c.inRange ? QStringLiteral("16") : QStringLiteral("1"),
                QStringLiteral("6"));
    state().AvisoAniversario = QString::fromLatin1(c.aviso);
    today(QDate(2026, 6, 16), c.time);
    // fire() runs the birthday timer's tick at the set moment and must return true.
    ASSERT_TRUE(main->timerAniversarios->fire());

    frmAniversarios *w = frmAniversarios::existing();
    EXPECT_EQ(w && w->isVisible(), c.shown) << c.name;
    if (c.shown) {
        EXPECT_FALSE(w->isModal()) << c.name;
    }
    EXPECT_TRUE(timersRunning()) << c.name;
    // The reminders and the countdown go on ticking after it.
    EXPECT_TRUE(main->timerTarefas->fire()) << c.name;
    EXPECT_TRUE(Forms::modalWindows().isEmpty()) << c.name;
}

// The list shows only when aviso is "0", the tick falls within the 00:00 minute (00:00:40 counts,
// 00:01 does not) and someone is in range. "1", "2" and an empty text show nothing at midnight.
INSTANTIATE_TEST_SUITE_P(Ticks, MidnightCases,
                         ::testing::Values(TickCase{"MidnightWithEntries", "0", QTime(0, 0, 40), true, true},
                                           TickCase{"MidnightWithNobodyNear", "0", QTime(0, 0), false, false},
                                           TickCase{"AMinuteLater", "0", QTime(0, 1), true, false},
                                           TickCase{"StartUpOnly", "1", QTime(0, 0), true, false},
                                           TickCase{"Never", "2", QTime(0, 0), true, false},
                                           TickCase{"NotANumber", "", QTime(0, 0), true, false}),
                         [](const ::testing::TestParamInfo<TickCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(Birthdays, AMidnightTickRefillsTheOpenWindow)
{
    main->Aniversarios_Click();
    frmAniversarios *w = frmAniversarios::existing();
    ASSERT_NE(w, nullptr);
    addBirthday(QStringLiteral("Ana"), QStringLiteral("17"), QStringLiteral("6"));
    // Moving to 00:00:10 on 17 June makes Ana's birthday today. The tick fills the window that is
    // already open, and her row gets the icon.
    today(QDate(2026, 6, 17), QTime(0, 0, 10));
    main->timerAniversarios->fire();
    EXPECT_EQ(frmAniversarios::existing(), w);
    EXPECT_EQ(w->ListViewAniversarios->model()->rowCount(), 1);
    EXPECT_TRUE(iconShows(icon(0)));
}

// --- what the list draws ---

// In every language each date shows whole (the longest month names too), the
// names take the rest of the row, cut with an ellipsis, and every name starts
// at the same place whether its row has the today icon or not.
TEST_F(Birthdays, DatesShowWholeAndNamesInLine)
{
    today(QDate(2026, 1, 28));
    // From 28 January, 366 days cover the 28th of every month, so all twelve month names appear.
    state().DiasAvisoAniversario = 366;
    // The names start with the month number and are padded with x to 55 characters, longer than
    // the name column, so they must be cut.
    for (int month = 1; month <= 12; ++month)
        addBirthday(QStringLiteral("%1 Maria da Conceição Albuquerque Figueiredo Sampaio")
                        .arg(month, 2, 10, QChar(u'0'))
                        .leftJustified(55, u'x'),
                    QStringLiteral("28"), QString::number(month));
    inEveryLanguage([&](const QString &) {
        ASSERT_EQ(fill(), 12);
        frmAniversarios &w = frmAniversarios::instance();
        w.mostrar(false);
        QApplication::processEvents();
        QTreeView *view = list();
        // On each side, the cell text has the focus frame margin plus one pixel. The date text
        // plus both margins must fit the column width.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // The date column must end inside the viewport, so no date is pushed out of sight.
        EXPECT_LE(view->header()->sectionViewportPosition(1) + view->columnWidth(1),
                  view->viewport()->width());
        for (int i = 0; i < count(); ++i) {
            EXPECT_LE(view->fontMetrics().horizontalAdvance(text(i, 1)) + margins, view->columnWidth(1))
                << text(i, 1).toStdString();
            // Every row's icon has the view's full icon size, including rows without the today
            // mark, so all names start at the same x.
            EXPECT_EQ(icon(i).actualSize(view->iconSize()), view->iconSize()) << i;
        }
        EXPECT_TRUE(iconShows(icon(0))); // 28 January is today
        expectControlsFit(&w);
        w.close();
    });
}

// A name of megabytes: the list holds and draws a bounded start of it, so
// the window paints at once, and the book keeps the name whole.
TEST_F(Birthdays, ANameOfFiftyMegabytesPaintsAtOnce)
{
    // "Ana " followed by 50 × 1024 × 1024 'a' characters.
    const QString name = QStringLiteral("Ana ") + QString(50 * 1024 * 1024, u'a');
    const qint64 id = addBirthday(name, QStringLiteral("17"), QStringLiteral("6"));
    addBirthday(QStringLiteral("Bruno"), QStringLiteral("18"), QStringLiteral("6"));
    ASSERT_EQ(fill(), 2);
    frmAniversarios &w = frmAniversarios::instance();
    w.mostrar(false);
    const QPixmap picture = w.grab();
    expectPaintedAndKeep(picture, QStringLiteral("frmAniversarios_long_name"));
    EXPECT_TRUE(text(0, 0).startsWith(QLatin1String("Ana aaa")));
    // The row shows a start of the name under 1000 characters long, and the hidden column still
    // holds the contact ID.
    EXPECT_LT(text(0, 0).size(), 1000);
    EXPECT_EQ(text(0, 2), QString::number(id));
    // The database still returns the name at its full length.
    const Recordset stored = DE::instance().run("cmdEditarNome", {QString::number(id)});
    EXPECT_EQ(stored.text(QStringLiteral("Nome")).size(), name.size());

    // The copy key gives the name as stored, not the start the row draws.
    list()->setCurrentIndex(at(0));
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    // EXPECT_TRUE is used because EXPECT_EQ would print both 50-megabyte strings if it failed,
    // while EXPECT_TRUE prints only the expression.
    EXPECT_TRUE(QApplication::clipboard()->text() == name);
    // The arrow key moves to the next entry, whose name the copy key gives.
    QTest::keyClick(list(), Qt::Key_Down);
    // The arrow moves both the current index and the selection to row 1, and the copy key then
    // gives Bruno.
    ASSERT_EQ(list()->currentIndex().row(), 1);
    EXPECT_TRUE(list()->selectionModel()->isRowSelected(1));
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bruno"));
}

// --- pictures to look at ---

TEST_F(Birthdays, Shots)
{
    writePortraitPhoto(filePath(QStringLiteral("ana.jpg")));
    addBirthday(QStringLiteral("Ana Luísa Figueiredo"), QStringLiteral("16"), QStringLiteral("6"),
                QStringLiteral("ana.jpg"));
    addBirthday(QStringLiteral("Bruno Carvalho"), QStringLiteral("18"), QStringLiteral("6"));
    addBirthday(QStringLiteral("Carla Sousa"), QStringLiteral("20"), QStringLiteral("6"));
    for (const char *language : everyLanguage()) {
        SCOPED_TRACE(language);
        state().IdiomaActual = QLatin1String(language);
        // Takes one picture with Ana selected, who has a portrait photo, and one with Bruno
        // selected, who has none. The list is filled again before each picture.
        for (const bool withPhoto : {true, false}) {
            fill();
            frmAniversarios &w = frmAniversarios::instance();
            w.mostrar(false);
            w.ListViewAniversarios->setCurrentIndex(at(withPhoto ? 0 : 1));
            w.Mostrar_Foto();
            QApplication::processEvents();
            expectControlsFit(&w);
            expectPaintedAndKeep(w.grab(),
                                 QStringLiteral("frmAniversarios_%1_%2")
                                     .arg(QLatin1String(language),
                                          withPhoto ? QStringLiteral("photo") : QStringLiteral("nophoto")));
            w.close();
        }
    }
}

} // namespace
