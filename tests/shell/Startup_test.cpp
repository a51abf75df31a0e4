/*
 * Drives the program's start-up through the MainWindowTest fixture and checks what it leaves
 * behind: rows seeded by the first-run language window, rights and settings in the shared state,
 * the main window's lists and captions, and the messages raised for a missing, damaged or crafted
 * database. Tests replace the start-up's neighbours (options dialog, memos, login, birthdays,
 * mail, messenger) with lambdas that record their calls, answer modal windows through
 * Forms::setModalHandler, and query the open database with column. Many cases are parameterised
 * over languages, setting words and bad files. MsgBox records messages instead of showing them,
 * except inside yesButtonText, which shows a real box.
 */
#include "organizer/frmAniversarios.h"
#include "platform/Clock.h"
#include "shell/MainFixture.h"
#include "shell/UserSettings.h"
#include "shell/core/Settings.h"
#include "shell/core/Texts.h"
#include "shell/frmSeleccionarIdioma.h"
#include "ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QFileInfo>
#include <QTest>

#include <functional>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Adds helpers for reading the open database and for recording which memos the start-up opens.
class Startup : public MainWindowTest
{
  protected:
    // Runs a query on the open connection and returns its first column as text, one entry per row;
    // an empty list when there are no rows.
    QStringList column(const char *select)
    {
        const Recordset rows = DE::instance().cn.statement(select).fetchAll();
        QStringList values;
        for (int row = 0; row < rows.RecordCount(); ++row)
            values << rows.text(row, 0);
        return values;
    }

    // "Zembra " + the version of the book + " " + the user.
    QString caption(const QString &user = QString())
    {
        // value(0) is empty when TblConfig has no row, so the expected title then keeps both
        // spaces.
        return QStringLiteral("Zembra ") + column("SELECT Versao FROM TblConfig").value(0) +
               QStringLiteral(" ") + user;
    }

    // IDs of the memos the start-up opened, in call order.
    QList<qint64> memosOpened;
    void recordMemos()
    {
        // Replaces the neighbour that would open a memo window, keeping only the memo's ID.
        neighbours().abrirMemo = [this](const Recordset &memo) {
            memosOpened << memo.id(QStringLiteral("ID"));
        };
    }
};

// Runs a first start, answers the language window with the English button, and checks everything
// the seeding wrote and what the window then shows.
TEST_F(Startup, FirstRunSeedsTheChosenLanguageAndAsksForTheDatabase)
{
    makeFirstRun();
    QList<bool> optionsOpened;
    // The options dialog must be called once, flagged as the first run.
    neighbours().opcoes = [&](bool firstRun) { optionsOpened << firstRun; };
    recordMemos();
    bool timersPausedMeanwhile = false;
    Forms::setModalHandler([&](QWidget *window) {
        auto *language = qobject_cast<frmSeleccionarIdioma *>(window);
        ASSERT_NE(language, nullptr);
        // Checked from inside the modal handler: both timers must be off while the language window
        // is up; after start-up the tasks timer is on again.
        timersPausedMeanwhile = !main->timerTarefas->Enabled() && !main->timerPonto->Enabled();
        language->cmdUK->click();
    });

    Main &window = start();

    EXPECT_TRUE(timersPausedMeanwhile);
    EXPECT_TRUE(window.timerTarefas->Enabled());
    EXPECT_EQ(optionsOpened, QList<bool>{true});
    EXPECT_EQ(state().IdiomaActual, "InglesUK");
    EXPECT_EQ(window.windowTitle(), caption());
    // Seeded texts come in the chosen language, English here.
    EXPECT_EQ(column("SELECT Remetente || '|' || Destinatario FROM TblConfig"),
              QStringList{"Write your address here (sender)|Your Excellency(s)"});
    EXPECT_EQ(column("SELECT Nome FROM TblRepeticao ORDER BY ID"),
              (QStringList{"No", "Daily", "Weekly", "Monthly", "Annually"}));
    EXPECT_EQ(column("SELECT ID || ' ' || NomeGrupo || ' ' || IdUtilizador FROM TblGrupos ORDER BY ID"),
              (QStringList{"1 Friends 0", "2 Colleagues 0", "3 Family 0", "4 Customers 0", "5 Suppliers 0",
                           "6 Others 0"}));
    // The seeded memo's position, size, font and colour; the font size is stored as text with a
    // decimal comma and the booleans as the words True/False.
    EXPECT_EQ(
        column(
            "SELECT Titulo || '|' || Descricao || '|' || LeftForm || '|' || TopForm || '|' || Width || '|' "
            "|| Height || '|' || FontName || '|' || FontSize || '|' || FontBold || '|' || FontItalic || '|' "
            "|| CorFundo || '|' || Utilizador FROM TblMemos"),
        QStringList{"Memo|Write here your memos !|495|645|2775|1185|Tahoma|8,25|False|False|65535|0"});
    // Every sample contact goes into group 6, the last seeded group.
    const QStringList sampleGroups = column("SELECT DISTINCT Grupo FROM TblLista");
    EXPECT_EQ(sampleGroups, QStringList{"6"});
    const int samples = column("SELECT ID FROM TblLista").size();
    EXPECT_GE(samples, 2);

    // The book has no users: the seeded memo (owner 0) opens, the list shows the samples.
    EXPECT_EQ(memosOpened.size(), 1);
    // Seven entries: "All groups" and the six seeded groups. Index 5 holds Others although Others
    // has ID 6, so the combo is not in ID order; the six names sorted alphabetically put Others
    // fifth after "All groups".
    EXPECT_EQ(window.ComboGrupos->ListCount(), 7);
    EXPECT_EQ(window.ComboGrupos->List(0), "All groups");
    EXPECT_EQ(window.ComboGrupos->List(5), "Others");
    EXPECT_EQ(window.ListaNomes->ListCount(), samples);
    EXPECT_EQ(window.lblContador->text(), QStringLiteral("Contacts: %1").arg(samples));
    // The language window writes nothing to the settings file.
    EXPECT_EQ(Profile::read(filePath("config.ini"), "basedados", "caminhobd"), "");
}

// With the options neighbour left unset, opening the database alone must record its path as
// caminhobd and let a later start skip the language window.
TEST_F(Startup, WithoutTheOptionsDialogTheOpenedBookEndsTheFirstRun)
{
    makeFirstRun();
    Forms::setModalHandler([](QWidget *window) {
        if (auto *language = qobject_cast<frmSeleccionarIdioma *>(window))
            language->cmdUK->click();
    });
    start();
    const QString counts =
        "SELECT (SELECT count(*) FROM TblGrupos) || ' ' || (SELECT count(*) FROM TblRepeticao)"
        " || ' ' || (SELECT count(*) FROM TblMemos) || ' ' || (SELECT count(*) FROM TblLista)";
    const QStringList seeded = column(counts.toUtf8());
    // Canonical paths on both sides, so a relative or symlinked path still compares equal.
    EXPECT_EQ(QFileInfo(Profile::read(filePath("config.ini"), "basedados", "caminhobd")).canonicalFilePath(),
              QFileInfo(databasePath()).canonicalFilePath());

    // The next start of the program opens the same book without a language window.
    main.reset();
    DE::reset();
    resetState();
    state().AppPath = programDir();
    start();

    // The count covers both starts, so the only modal window was the first start's language
    // window.
    EXPECT_EQ(Forms::modalWindows().size(), 1);
    EXPECT_EQ(column(counts.toUtf8()), seeded);
    EXPECT_EQ(state().IdiomaActual, "InglesUK");
}

// Two language windows on one database: the second click seeds again, restores the one row deleted
// in between and adds nothing else.
TEST_F(Startup, SeedingASeededBookAddsNothing)
{
    frmSeleccionarIdioma first;
    first.show();
    first.cmdUK->click();
    // Removes one repetition kind so the second seeding has exactly one row to restore.
    sql("DELETE FROM TblRepeticao WHERE ID = 3");
    // One line per row of the four seeded tables, tagged by table, so any added, dropped or
    // renamed row shows in the comparison.
    const char *everything =
        "SELECT 'g ' || ID || ' ' || NomeGrupo FROM TblGrupos UNION ALL "
        "SELECT 'r ' || ID || ' ' || Nome FROM TblRepeticao UNION ALL "
        "SELECT 'm ' || ID FROM TblMemos UNION ALL SELECT 'c ' || ID || ' ' || Nome FROM TblLista";
    const QStringList before = column(everything);

    frmSeleccionarIdioma second;
    second.show();
    second.cmdUK->click();

    QStringList after = column(everything);
    EXPECT_TRUE(after.removeOne("r 3 Weekly")); // the missing kind comes back under its own ID
    EXPECT_EQ(after, before);
}

// Closing the language window without a choice seeds nothing, yet the start-up carries on to the
// end.
TEST_F(Startup, FirstRunClosedWithoutAChoiceSeedsNothingAndGoesOn)
{
    makeFirstRun();
    // Closing instead of clicking a button leaves the window with no choice made.
    Forms::setModalHandler([](QWidget *window) { window->close(); });

    Main &window = start();

    EXPECT_EQ(Forms::modalWindows().size(), 1);
    EXPECT_TRUE(column("SELECT ID FROM TblGrupos").isEmpty());
    EXPECT_EQ(state().IdiomaActual, "PortuguesPT"); // what the settings row already held
    EXPECT_EQ(window.windowTitle(), caption());
    // Only "All groups", as the groups table is empty.
    EXPECT_EQ(window.ComboGrupos->ListCount(), 1);
    EXPECT_TRUE(window.timerTarefas->Enabled());
}

// One language button and what clicking it must leave in the database.
struct LanguageCase
{
    // Object name of the push button in the language window.
    const char *button;
    const char *idioma; // nullptr: not available
    // Expected name of the first seeded group, by ID.
    const char *firstGroup;
};

class LanguageWindow : public Startup, public ::testing::WithParamInterface<LanguageCase>
{
};

// Clicks one button on a language window opened over the fixture's unseeded database.
TEST_P(LanguageWindow, SeedsItsLanguageOrRefuses)
{
    const LanguageCase &c = GetParam();
    frmSeleccionarIdioma window;
    window.show();
    auto *button = window.findChild<QPushButton *>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);

    button->click();
    // A refused button shows one critical message in both languages, keeps the window open and
    // writes nothing; the settings row keeps its prior language.
    if (!c.idioma) {
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].text, "Idioma não disponível | Language not available");
        EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(column("SELECT ID FROM TblGrupos").isEmpty());
        EXPECT_TRUE(column("SELECT ID FROM TblRepeticao").isEmpty());
        EXPECT_EQ(column("SELECT Idioma FROM TblConfig"), QStringList{"PortuguesPT"});
        // Another choice still seeds.
        window.cmdFR->click();
        EXPECT_EQ(column("SELECT Idioma FROM TblConfig"), QStringList{"FrancesFR"});
    } else {
        // An accepted button shows no message, closes the window and seeds in its language.
        EXPECT_TRUE(MsgBox::shown().isEmpty());
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(column("SELECT Idioma FROM TblConfig"), QStringList{QString::fromLatin1(c.idioma)});
        EXPECT_EQ(column("SELECT NomeGrupo FROM TblGrupos ORDER BY ID").value(0),
                  QString::fromUtf8(c.firstGroup));
    }
}

// Each case's test name is the button's object name.
INSTANTIATE_TEST_SUITE_P(Buttons, LanguageWindow,
                         ::testing::Values(LanguageCase{"cmdPT", "PortuguesPT", "Amigos"},
                                           LanguageCase{"cmdBR", "PortuguesBR", "Amigos"},
                                           LanguageCase{"cmdUK", "InglesUK", "Friends"},
                                           LanguageCase{"cmdFR", "FrancesFR", "Amis"},
                                           LanguageCase{"cmdDE", nullptr, nullptr},
                                           LanguageCase{"cmdES", nullptr, nullptr},
                                           LanguageCase{"cmdIT", nullptr, nullptr}),
                         [](const auto &info) { return std::string(info.param.button); });

// A unique index on typeof(ID) admits only the one row with an integer ID inserted here, so
// seeding the memo fails; the checks show the groups written before it and the language change are
// both undone.
TEST_F(Startup, SeedingIsAllOrNothing)
{
    // A memo table that refuses a second row makes the fourth step fail.
    sql("INSERT INTO TblMemos (Titulo) VALUES ('only'); CREATE UNIQUE INDEX refuse ON TblMemos "
        "(typeof(ID));");
    frmSeleccionarIdioma window;
    window.show();

    window.cmdUK->click();

    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(column("SELECT ID FROM TblGrupos").isEmpty());
    EXPECT_EQ(column("SELECT Idioma FROM TblConfig"), QStringList{"PortuguesPT"});
}

// With no rows in TblUsers every right is granted but PermSystemTray, the user id becomes "0", and
// only memos owned by 0 open, in ID order: 1 and 3 of the three inserted.
TEST_F(Startup, BookWithoutUsersGrantsEveryRightButTheTrayLock)
{
    sql("INSERT INTO TblMemos (Titulo, Utilizador) VALUES ('mine', 0), ('other', 7), ('mine too', 0)");
    recordMemos();

    Main &window = start();

    const SharedState &s = state();
    EXPECT_TRUE(s.PermAdicionar && s.PermEditar && s.PermEliminar && s.PermGrupos && s.PermUtilizadores);
    EXPECT_FALSE(s.PermSystemTray);
    EXPECT_EQ(s.IDUtilizador, "0");
    EXPECT_EQ(s.UtilizadorActual, "");
    EXPECT_EQ(memosOpened, (QList<qint64>{1, 3}));
    EXPECT_EQ(window.windowTitle(), caption());
}

// A recursive CTE inserts 101 memos owned by user 0, with IDs 1 to 101 in the empty table; the
// start opens only the first hundred, so the last one opened is 100.
TEST_F(Startup, AtMostAHundredMemosOpen)
{
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 101) "
        "INSERT INTO TblMemos (Titulo, Utilizador) SELECT 'memo ' || i, 0 FROM n");
    recordMemos();

    start();

    ASSERT_EQ(memosOpened.size(), 100);
    EXPECT_EQ(memosOpened.last(), 100);
}

// A user row but no login neighbour: IDUtilizador stays empty, so no right is granted, no memo
// opens and the contact list stays empty.
TEST_F(Startup, BookWithUsersButNoLoginWindowGrantsNothing)
{
    sql("INSERT INTO TblUsers (Utilizador, Pass) VALUES ('ana', 'x')");
    recordMemos();

    Main &window = start();

    const SharedState &s = state();
    EXPECT_FALSE(s.PermAdicionar || s.PermEditar || s.PermEliminar || s.PermGrupos || s.PermUtilizadores);
    EXPECT_EQ(s.IDUtilizador, "");
    EXPECT_TRUE(memosOpened.isEmpty());
    EXPECT_EQ(window.ListaNomes->ListCount(), 0);
    // The start-up still reaches its end.
    EXPECT_TRUE(Tray::isShown(1));
}

// Per-user sections are the word followed by "3". Worked: emailnotify3 minutos "soon" does not
// convert, so 30 from emailnotify stays; messenger3 activo is empty, so the 1 from messenger
// stays; som3 has no email key, and SomEmail takes that empty read rather than old.wav.
TEST_F(Startup, LoginReadsTheUsersOwnSettingsKeepingNumbersThatAreMissing)
{
    sql("INSERT INTO TblUsers (Utilizador, Pass) VALUES ('ana', 'x')");
    setIni("emailnotify", "minutos", "30");
    setIni("emailnotify3", "activo", "1");
    setIni("emailnotify3", "minutos", "soon");
    setIni("messenger", "activo", "1");
    setIni("messenger3", "activo", "");
    setIni("som", "email", "old.wav");
    setIni("som3", "tarefa", "mine.wav");
    // Stands in for the login window, setting the name and id that the per-user sections and the
    // title use.
    neighbours().loginArranque = [] {
        state().UtilizadorActual = QStringLiteral("ana");
        state().IDUtilizador = QStringLiteral("3");
    };

    Main &window = start();

    const SharedState &s = state();
    EXPECT_EQ(s.EmailNotifyActivo, 1);
    EXPECT_EQ(s.EmailNotifyMinutos, 30);
    EXPECT_EQ(s.MessengerActivo, 1);
    EXPECT_EQ(s.SomEmail, ""); // the user's value as read, empty included
    EXPECT_EQ(s.SomTarefa, "mine.wav");
    EXPECT_EQ(window.windowTitle(), caption("ana"));
}

// With no users the id is "0", so the zero sections are read before the word alone.
TEST_F(Startup, BookWithoutUsersReadsTheZeroSectionsBeforeTheWordAlone)
{
    // Worked: minutos 45 from emailnotify0 wins over 30; messenger0 activo "x" does not convert,
    // so the 1 from messenger stays; som0 has no email key, so SomEmail falls back to word.wav,
    // while tarefa comes from som0.
    setIni("emailnotify", "activo", "1");
    setIni("emailnotify", "minutos", "30");
    setIni("emailnotify0", "minutos", "45");
    setIni("messenger", "activo", "1");
    setIni("messenger0", "activo", "x");
    setIni("som", "email", "word.wav");
    setIni("som", "tarefa", "word.wav");
    setIni("som0", "tarefa", "zero.wav");

    start();

    const SharedState &s = state();
    EXPECT_EQ(s.EmailNotifyActivo, 1);
    EXPECT_EQ(s.EmailNotifyMinutos, 45);
    EXPECT_EQ(s.MessengerActivo, 1);
    EXPECT_EQ(s.SomEmail, "word.wav");
    EXPECT_EQ(s.SomTarefa, "zero.wav");
    // The options dialog reads through the same rule.
    EXPECT_EQ(Ler_INI_Utilizador("som", "tarefa"), "zero.wav");
}

// autorun is kept as the raw word, not converted.
TEST_F(Startup, GlobalSettingsKeepNumbersThatDoNotConvert)
{
    setIni("aniversarios", "dias", "7");
    setIni("memos", "corfundo", "65535");
    setIni("memos", "fontbold", "True");
    setIni("arranque", "autorun", "nao");
    start();
    EXPECT_EQ(state().DiasAvisoAniversario, 7);
    EXPECT_EQ(state().MemoCorFundo, 65535);
    EXPECT_TRUE(state().MemoFontBold);
    EXPECT_EQ(state().ArranqueAutomatico, "nao");

    // main.reset leaves the shared state as the first start set it, so on the second start values
    // that fail to convert keep that start's 7 and 65535.
    main.reset();
    setIni("aniversarios", "dias", "a week");
    setIni("memos", "corfundo", "");
    start();
    EXPECT_EQ(state().DiasAvisoAniversario, 7);
    EXPECT_EQ(state().MemoCorFundo, 65535);
}

// A new installation's config.ini has no number of days for the birthday
// warning: the start announces the birthdays of the next 10 days (today and
// the nine after it).
TEST_F(Startup, WithoutTheBirthdayDaysTheStartAnnouncesTenDaysAhead)
{
    // Precondition: the fresh config.ini has no days key.
    ASSERT_TRUE(Ler_INI(QStringLiteral("aniversarios"), QStringLiteral("dias")).isEmpty());
    // The clock is fixed at 16 June 10:00; the guard deletes the birthday window created during
    // the start and restores the real clock even when an assertion returns early.
    Clock::setNow(QDateTime(QDate(2026, 6, 16), QTime(10, 0)));
    const auto clock = qScopeGuard([] {
        delete frmAniversarios::existing();
        Clock::reset();
    });
    // Worked: ten days from 16 June run to the 25th, so Today (16) and In nine days (25) are
    // listed and In ten days (26) is not.
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('g');"
        "INSERT INTO TblLista (Nome, Dia, Mes, Grupo) VALUES "
        "('Today', '16', '6', 1), ('In nine days', '25', '6', 1), ('In ten days', '26', '6', 1)");
    // The real listing procedure, where the other birthday tests use a stub.
    neighbours().Listar_Aniversarios = &frmAniversarios::Listar_Aniversarios;
    int shown = 0;
    neighbours().mostrarAniversarios = [&](bool) { ++shown; };

    start();

    // The window is shown once, since the list has entries.
    EXPECT_EQ(shown, 1);
    const QAbstractItemModel *announced = frmAniversarios::instance().ListViewAniversarios->model();
    QStringList names;
    for (int row = 0; row < announced->rowCount(); ++row)
        names << announced->index(row, 0).data().toString();
    // Sorted so that only the set of names is compared, not the list's order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("In nine days"), QStringLiteral("Today")}));
}

// An empty fontname and missing size, colour and bold keys leave the design values.
TEST_F(Startup, MemoSettingsThatAreMissingKeepTheDesignLook)
{
    setIni("memos", "fontname", "");
    start();
    EXPECT_EQ(state().MemoFontName, "Tahoma");
    EXPECT_EQ(state().MemoFontSize, "8,25");
    EXPECT_EQ(state().MemoCorFundo, 65535);
    EXPECT_FALSE(state().MemoFontBold);
}

// Program::end from the login stub stops the start-up there: one end is recorded, the tray icon is
// never shown and mail notification never starts.
TEST_F(Startup, FirstLoginCancelledEndsTheStartUp)
{
    sql("INSERT INTO TblUsers (Utilizador, Pass) VALUES ('ana', 'x')");
    neighbours().loginArranque = [] { Program::end(0); };
    int mail = 0;
    neighbours().Iniciar_Notificacao_Email = [&] { ++mail; };

    start();

    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Tray::isShown(1));
    EXPECT_EQ(mail, 0);
}

// The raw minimizar setting and whether the start must hide the window.
struct HiddenCase
{
    const char *minimizar;
    bool hidden;
};

class StartHidden : public Startup, public ::testing::WithParamInterface<HiddenCase>
{
};

TEST_P(StartHidden, OnlyTheExactWordHides)
{
    setIni("arranque", "minimizar", QString::fromLatin1(GetParam().minimizar));
    setIni("messenger", "activo", "1");
    QList<bool> progress;
    neighbours().sincronizarMessenger = [&](bool withProgress) { progress << withProgress; };
    int mail = 0;
    neighbours().Iniciar_Notificacao_Email = [&] { ++mail; };

    Main &window = start();

    EXPECT_EQ(window.startedHidden(), GetParam().hidden);
    // The window is not visible in any case, so startedHidden is what tells them apart.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(Tray::isShown(1));
    // Starting hidden, the synchronisation runs without its progress window.
    EXPECT_EQ(progress, QList<bool>{!GetParam().hidden});
    EXPECT_EQ(mail, 1);
}

// Only the lowercase word "sim" hides; other casings and the empty value do not.
INSTANTIATE_TEST_SUITE_P(Values, StartHidden,
                         ::testing::Values(HiddenCase{"sim", true}, HiddenCase{"Sim", false},
                                           HiddenCase{"SIM", false}, HiddenCase{"", false}));

// One aviso setting and what the birthday stub returns.
struct BirthdayCase
{
    const char *aviso;
    int entries; // what the birthday list holds after filling
    bool listed; // the list was filled
};

class Birthdays : public Startup, public ::testing::WithParamInterface<BirthdayCase>
{
};

TEST_P(Birthdays, ShowTheWindowOnlyWithEntries)
{
    const BirthdayCase &c = GetParam();
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('g');"
        "INSERT INTO TblLista (Nome, Dia, Mes, Grupo) VALUES ('Ana', '1', '1', 1)");
    // aviso "2" skips the listing; every other value tested, empty and non-numeric included,
    // lists, and the window shows, modal, only when the listing returned more than zero entries.
    setIni("aniversarios", "aviso", QString::fromLatin1(c.aviso));
    int listed = 0;
    QList<bool> shown;
    neighbours().Listar_Aniversarios = [&] {
        ++listed;
        return c.entries;
    };
    neighbours().mostrarAniversarios = [&](bool modal) { shown << modal; };

    start();

    EXPECT_EQ(listed, c.listed ? 1 : 0);
    EXPECT_EQ(shown, c.listed && c.entries > 0 ? QList<bool>{true} : QList<bool>{});
}

// Worked: "0" lists but the stub returns 0, so nothing shows; "2" shows nothing because the list
// is never filled.
INSTANTIATE_TEST_SUITE_P(Settings, Birthdays,
                         ::testing::Values(BirthdayCase{"2", 1, false}, BirthdayCase{"1", 1, true},
                                           BirthdayCase{"0", 0, true}, BirthdayCase{"", 1, true},
                                           BirthdayCase{"soon", 1, true}));

// A database path to point caminhobd at, relative to the fixture's folder.
struct BadDatabase
{
    const char *name;
    QByteArray content;
    // When false, neither the file nor its folder is made.
    bool exists = true;
};

class BadDatabasePath : public Startup, public ::testing::WithParamInterface<BadDatabase>
{
};

TEST_P(BadDatabasePath, IsNamedInAMessageAndLeftAlone)
{
    // The file is written only for the existing cases; the missing case has no parent folder
    // either.
    const QString path = filePath(QString::fromLatin1(GetParam().name));
    if (GetParam().exists) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    setIni("basedados", "caminhobd", path);
    // Clearing CaminhoBD and the language and resetting DE makes the start read the path from
    // config.ini as on a real launch.
    state().CaminhoBD.clear();
    state().IdiomaActual.clear(); // as at program start
    DE::reset();
    int mail = 0;
    neighbours().Iniciar_Notificacao_Email = [&] { ++mail; };

    Main &window = start();

    // One critical message naming the path in native separators.
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_TRUE(MsgBox::shown()[0].text.contains(QDir::toNativeSeparators(path)))
        << MsgBox::shown()[0].text.toStdString();
    if (!GetParam().exists) {
        // Neither the missing file nor its folder is created; an existing file's bytes are
        // unchanged.
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
    } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), GetParam().content);
    }
    // Every later step failed on its own and the start-up reached its end;
    // the window keeps its design texts, so its menus are there to use.
    EXPECT_EQ(window.lblPesquisa->text(), "Pesquisa rápida:");
    EXPECT_EQ(window.Ficheiro->title(), "&Ficheiro");
    EXPECT_EQ(window.Sair->text(), "Sair");
    EXPECT_EQ(window.cmdNovo->text(), "NOVO CONTACTO");
    // Version and user are both empty, as no book is open.
    EXPECT_EQ(window.windowTitle(), "Zembra  ");
    EXPECT_TRUE(Tray::isShown(1));
    EXPECT_EQ(mail, 1);

    // A command that needs the book says so, once.
    window.cmdNovo->click();
    // Exactly one more message, and the window stays enabled.
    ASSERT_EQ(MsgBox::shown().size(), 2);
    EXPECT_TRUE(MsgBox::shown()[1].text.contains("The database is not open"))
        << MsgBox::shown()[1].text.toStdString();
    EXPECT_TRUE(window.isEnabled());
    // And the program can always be ended.
    window.Sair->trigger();
    EXPECT_EQ(ended, 1);
}

// A path whose folder does not exist, a text file and an empty file; each test is named by the
// file's base name.
INSTANTIATE_TEST_SUITE_P(Files, BadDatabasePath,
                         ::testing::Values(BadDatabase{"missing/book.mdb", {}, false},
                                           BadDatabase{"notes.mdb", "these are not the contacts you seek\n"},
                                           BadDatabase{"empty.mdb", {}}),
                         [](const auto &info) {
                             return QFileInfo(QString::fromLatin1(info.param.name)).baseName().toStdString();
                         });

// Damages the name index's root page on disk and checks that the start reports a damaged book in
// the book's language.
TEST_F(Startup, ADamagedBookIsSaidToBeDamaged)
{
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('g')");
    // Fills the contacts table so the name index holds many entries before its root page is
    // overwritten.
    for (int i = 0; i < 300; ++i)
        sql(QStringLiteral("INSERT INTO TblLista (Nome, Grupo) VALUES ('Contact %1 %2', 1)")
                .arg(i)
                .arg(QString(200, u'x'))
                .toUtf8());
    // rootpage counts from 1, so the page starts at (page - 1) * pageSize bytes; for example page
    // 5 with 4096-byte pages starts at byte 16384.
    const qint64 page = DE::instance()
                            .cn.statement("SELECT rootpage FROM sqlite_master WHERE name = 'IdxListaNome'")
                            .fetchAll()
                            .id(QStringLiteral("rootpage"));
    const qint64 pageSize =
        DE::instance().cn.statement("PRAGMA page_size").fetchAll().id(QStringLiteral("page_size"));
    // The connection is dropped before writing, so the start reopens the damaged file from disk.
    DE::reset();
    {
        QFile file(databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * pageSize));
        // Sixteen bytes of one fixed value overwrite the start of the index's root page.
        file.write(QByteArray(16, '\x55'));
    }

    Main &window = start();

    ASSERT_EQ(MsgBox::shown().size(), 1);
    // Said in the book's language, which was read before the damage showed.
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2460) + QStringLiteral("\n\n") +
                                           Ler_Texto(2004).arg(QDir::toNativeSeparators(state().CaminhoBD)));
    // "All groups" and the one group inserted still list.
    EXPECT_EQ(window.ComboGrupos->ListCount(), 2);
}

// A book crafted to be read wrongly or to hold the start for ever: refused
// at once, saying why, and left as it was.
struct CraftedBook
{
    // Suffix of the test name.
    const char *label;
    // Changes the closed book file or creates something beside it.
    std::function<void(const QString &book)> craft;
    const char *said; // in the message
};

class CraftedBookAtStart : public Startup, public ::testing::WithParamInterface<CraftedBook>
{
};

// Each crafted book must be refused with one critical message naming the problem, with no groups
// listed and the file's bytes unchanged.
TEST_P(CraftedBookAtStart, IsRefusedSayingWhyAndLeftAsItWas)
{
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('g');"
        "INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', 1), ('Rui', 1)");
    // Closes the connection so craft works on the file alone.
    DE::reset();
    GetParam().craft(databasePath());
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes before the start, to show the start wrote nothing.
    const QByteArray before = file.readAll();
    file.close();

    Main &window = start();

    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_TRUE(MsgBox::shown()[0].text.contains(QLatin1String(GetParam().said)))
        << MsgBox::shown()[0].text.toStdString();
    // Zero entries, where an empty groups table still gives "All groups", so the combo was never
    // filled.
    EXPECT_EQ(window.ComboGrupos->ListCount(), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// Opens the file directly through the SQLite C API, outside the program, and runs the statements;
// an ASSERT failure here returns only from this helper.
void runOn(const QString &book, const char *statements)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(book).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed each time so the program finds no open handle on the file.
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    Books, CraftedBookAtStart,
    ::testing::Values(
        // Opening a pipe with no writer would wait for ever, before any window.
        CraftedBook{"PipeAsJournal",
                    [](const QString &book) {
                        // A named pipe where the rollback journal would be.
                        ASSERT_EQ(::mkfifo(QFile::encodeName(book + "-journal").constData(), 0600), 0);
                    },
                    "zembra.mdb-journal"},
        CraftedBook{"FolderAsLog", [](const QString &book) { ASSERT_TRUE(QDir().mkdir(book + "-wal")); },
                    "zembra.mdb-wal"},
        // The groups' schema row points at the contacts' pages: their rows
        // would be read as groups, and no contact would show.
        CraftedBook{"GroupsOnTheContactsPages",
                    [](const QString &book) {
                        // writable_schema allows the schema row's rootpage to be rewritten,
                        // pointing TblGrupos at TblLista's root page.
                        runOn(book,
                              "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = (SELECT "
                              "rootpage FROM sqlite_schema WHERE name = 'TblLista') WHERE name = "
                              "'TblGrupos'; PRAGMA writable_schema = OFF");
                    },
                    "TblLista and TblGrupos claim the same pages"},
        // An index on a table's pages: the engine checks an index only against its table's other indexes.
        CraftedBook{"IndexOnTheMemosPages",
                    [](const QString &book) {
                        // Points the index's schema row at the memos table's root page.
                        runOn(book,
                              "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = (SELECT "
                              "rootpage FROM sqlite_schema WHERE name = 'TblMemos') WHERE name = "
                              "'IdxTarefasUtilizador'; PRAGMA writable_schema = OFF");
                    },
                    "TblMemos and IdxTarefasUtilizador claim the same pages"}),
    [](const auto &info) { return std::string(info.param.label); });

// A column renamed behind the program's back makes a click fail; the failure is reported once as a
// critical message and the program goes on.
TEST_F(Startup, AFailingHandlerIsReportedAndTheProgramGoesOn)
{
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('g');"
        "INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', 1), ('Rui', 1)");
    Main &window = start();
    window.show();
    ASSERT_EQ(window.ListaNomes->ListCount(), 2);
    sql("ALTER TABLE TblLista RENAME COLUMN Email2 TO Correio2"); // changed behind the program's back

    const QRect row = window.ListaNomes->visualRect(window.ListaNomes->model()->index(1, 0));
    // Clicks the centre of the second row, so its handler runs against the altered table.
    QTest::mouseClick(window.ListaNomes->viewport(), Qt::LeftButton, {}, row.center());

    ASSERT_EQ(MsgBox::shown().size(), 1);
    // The program's own fault is unexpected to the user; its details go to the log.
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2460) + QStringLiteral("\n\n") + Ler_Texto(2006).arg(0));
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
}

// Expected captions in one language; sair is checked on both exit items and messenger on both
// messenger items.
struct CaptionCase
{
    const char *idioma;
    const char *pesquisa;
    const char *contactos;
    const char *sair;
    const char *ajuda;
    const char *messenger;
};

class Captions : public Startup, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P(Captions, ComeFromTheLanguageOfTheBook)
{
    const CaptionCase &c = GetParam();
    // Only the book's Idioma column changes; every caption must follow it.
    sql(QStringLiteral("UPDATE TblConfig SET Idioma = '%1'").arg(QString::fromLatin1(c.idioma)).toUtf8());

    Main &window = start();

    EXPECT_EQ(window.lblPesquisa->text(), QString::fromUtf8(c.pesquisa));
    EXPECT_EQ(window.Contactos->title(), QString::fromUtf8(c.contactos));
    EXPECT_EQ(window.Sair->text(), QString::fromUtf8(c.sair));
    EXPECT_EQ(window.SystemTraySair->text(), QString::fromUtf8(c.sair));
    EXPECT_EQ(window.Toolbar1Button("ajuda")->toolTip(), QString::fromUtf8(c.ajuda));
    EXPECT_EQ(window.mnuMessenger->text(), QString::fromUtf8(c.messenger));
    EXPECT_EQ(window.RightClickMessenger->text(), QString::fromUtf8(c.messenger));
    // The same in every language.
    EXPECT_EQ(window.imgFax->toolTip(), "Fax");
    EXPECT_EQ(window.imgEmail2->toolTip(), "E-mail 2");
}

// Each test is named by its idioma.
INSTANTIATE_TEST_SUITE_P(Languages, Captions,
                         ::testing::Values(CaptionCase{"PortuguesPT", "Pesquisa rápida:", "&Contactos",
                                                       "Sair", "Ajuda", "Enviar Mensagem Instantânea"},
                                           CaptionCase{"InglesUK", "Quick search:", "&Contacts", "Exit",
                                                       "Help", "Send Instant Message"}),
                         [](const auto &info) { return std::string(info.param.idioma); });

// Versao set to NULL is the one failing read; the sender and recipient from the same row, both
// groups and the contact still load.
TEST_F(Startup, AFailingStatementSkipsOnlyItself)
{
    sql("UPDATE TblConfig SET Versao = NULL, Remetente = 'From', Destinatario = 'To';"
        "INSERT INTO TblGrupos (NomeGrupo) VALUES ('Amigos'), ('Colegas');"
        "INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', 1)");

    Main &window = start();

    EXPECT_EQ(state().RemetenteEnvelope, "From");
    EXPECT_EQ(state().DestinatarioEnvelope, "To");
    // "All groups" and the two groups inserted.
    ASSERT_EQ(window.ComboGrupos->ListCount(), 3);
    EXPECT_EQ(window.ComboGrupos->List(1), "Amigos");
    EXPECT_EQ(window.ListaNomes->ListCount(), 1);
}

// A book of an earlier version lacks the texts added since: the program's own speak its language.
TEST_F(Startup, ACaptionWhoseTextTheBookLacksIsTheProgramsOwn)
{
    // With the text row of ID 3 gone from a French book, both labels are still French, using a
    // no-break space before the colon.
    sql("UPDATE TblConfig SET Idioma = 'FrancesFR'; DELETE FROM TblIdiomas WHERE ID = 3");

    Main &window = start();

    EXPECT_EQ(window.lblPesquisa->text(), QStringLiteral("Recherche rapide\u00a0:"));
    EXPECT_EQ(window.lblGrupo->text(), QStringLiteral("Groupe\u00a0:"));
}

// The Yes button of a real message box, with its mnemonic removed.
QString yesButtonText()
{
    // Shows a real Yes/No box and returns its Yes text after answering No.
    QString text;
    // Looks for the visible box from the event loop the modal show runs, records the Yes text and
    // clicks No to close it.
    std::function<void()> answer = [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) {
                // Removing '&' drops the mnemonic marker.
                text = box->button(QMessageBox::Yes)->text().remove(u'&');
                box->button(QMessageBox::No)->click();
                return;
            }
        }
        QTimer::singleShot(10, answer); // not shown yet
    };
    // Queued before the show, so it first runs inside the box's own event loop.
    QTimer::singleShot(0, answer);
    // A real box is needed, as its button texts come from the toolkit's translations; recording is
    // restored right after.
    MsgBox::setTestDouble(false);
    MsgBox::show(QStringLiteral("?"), MsgBox::YesNo, MsgBox::Question);
    MsgBox::setTestDouble(true);
    return text;
}

TEST_F(Startup, MessageBoxButtonsSpeakTheLanguageOfTheBook)
{
    const QDir translations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Skipped where the toolkit's Portuguese translation files are absent, as the Yes button would
    // then stay in English.
    if (translations.entryList({QStringLiteral("qtbase_pt*.qm")}).isEmpty())
        GTEST_SKIP() << "the toolkit's Portuguese translations are not installed in "
                     << translations.path().toStdString();
    sql("UPDATE TblConfig SET Idioma = 'PortuguesPT'");
    start();
    EXPECT_EQ(yesButtonText(), "Sim");

    // Back in English the toolkit's own wording returns.
    state().IdiomaActual = QStringLiteral("InglesUK");
    // Reloads the toolkit translations for the language now in the shared state.
    useToolkitTranslations();
    EXPECT_EQ(yesButtonText(), "Yes");
}

} // namespace
