/*
 * Tests the options dialog end to end through the AdminTest fixture. Each test opens the dialog
 * with openOptions(), then drives its controls or calls its handler methods directly. It then
 * checks what OK or Cancel left in four places: the settings file (ini()), the database's
 * configuration row (configRow()), the shared state and the main window's timers. Test doubles for
 * message boxes, file, font and colour pickers and sound playback record what the dialog asked
 * for, and tests compare those records with Ler_Texto entries. Some tests restart the program with
 * main.reset(), resetState() and start() to prove stored settings are read back. Loops over case
 * tables call closeOptions() between cases.
 */
#include "admin/AdminFixture.h"
#include "platform/Registry.h"
#include "shell/UserSettings.h"
#include "ui/Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Registry key under HKEY_CURRENT_USER that holds the start-with-the-session value. The doubled
// backslashes give single backslash separators, as registry paths use.
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// Fixture adding four helpers: the per-user autostart entry, the Run registry value, the raw
// settings file and a writable copy of the supplied database.
class Options : public AdminTest
{
  protected:
    // The desktop entry inside Registry::autostartDir(). The session test reads it back after
    // "sim" and expects it gone after "nao".
    QString autostartFile() const
    {
        return QDir(Registry::autostartDir()).filePath(QStringLiteral("zembra.desktop"));
    }

    // Reads the value named frmOpcoes::nomeArranque() under the Run key. An empty optional means
    // no value exists, which is how tests prove an entry was removed or never written.
    static std::optional<QString> runValue()
    {
        return Registry::readValue(RegistryRoot::HKEY_CURRENT_USER, kRunKey, frmOpcoes::nomeArranque());
    }

    // Whole settings file as raw bytes, or empty when it cannot be opened. Tests compare snapshots
    // taken before and after to prove that Cancel or refused input wrote nothing at all.
    QByteArray configBytes() const
    {
        QFile file(filePath(QStringLiteral("config.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A copy of the supplied database elsewhere in the folder.
    QString otherDatabase(const char *name) const
    {
        const QString path = filePath(QLatin1String(name));
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot return from a function
        // that returns a value.
        EXPECT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra.mdb"), path));
        // QFile::copy carries over the source's permissions, so the copy is made owner-writable to
        // be usable as a database.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

// --- what the load shows ---

TEST_F(Options, BirthdayWarningShowsItsOptionAndAnOddValueIsKept)
{
    // One stored birthday-warning value and the index of the radio button expected to be checked
    // for it.
    struct Case
    {
        const char *stored;
        int option; // -1 none
    };
    // "", "soon" and "0" all show the first option. "5" matches no button, so none is checked.
    const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"", 0}, {"soon", 0}, {"5", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        state().AvisoAniversario = QLatin1String(c.stored);
        // A sentinel that only a write by OK can replace, so the test can see whether the key was
        // stored.
        setIni("aniversarios", "aviso", QStringLiteral("kept"));
        frmOpcoes &dialog = openOptions();
        // Array positions 0 to 2 match the values the buttons stand for.
        const QRadioButton *options[] = {dialog.Opcao0, dialog.Opcao1, dialog.Opcao2};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(options[i]->isChecked(), i == c.option) << "option " << i;

        dialog.cmdOk_Click();
        ASSERT_FALSE(optionsOpen());
        // With nothing checked, OK writes no warning value: both the file's sentinel and the
        // state's "5" survive. Otherwise the checked index is stored in both, e.g. "" becomes "0".
        if (c.option < 0) {
            EXPECT_EQ(ini("aniversarios", "aviso"), "kept");
            EXPECT_EQ(state().AvisoAniversario, "5");
        } else {
            EXPECT_EQ(ini("aniversarios", "aviso"), QString::number(c.option));
            EXPECT_EQ(state().AvisoAniversario, QString::number(c.option));
        }
        closeOptions();
    }
}

TEST_F(Options, LanguageShowsItsOwnNameAndAnUnofferedOneIsStoredUnchanged)
{
    struct Case
    {
        // Language code held in the shared state, and the name the box is expected to show for it;
        // an empty name means the code is unknown.
        const char *code;
        const char *shown;
    };
    const Case cases[] = {{"PortuguesPT", "Português (Portugal)"},
                          {"PortuguesBR", "Português (Brasil)"},
                          {"InglesUK", "English"},
                          {"FrancesFR", "Français"},
                          {"AlemaoDE", "Deutsch"},
                          {"EspanholES", "Español"},
                          {"ItalianoIT", "Italiano"},
                          {"Klingon", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts from a stored InglesUK, so a case that stores nothing leaves that value
        // visible.
        sql("UPDATE TblConfig SET Idioma = 'InglesUK'");
        state().IdiomaActual = QLatin1String(c.code);
        frmOpcoes &dialog = openOptions();
        EXPECT_EQ(dialog.comboIdioma->currentText(), QString::fromUtf8(c.shown));
        // The box always lists four entries (the first four rows above), so codes such as AlemaoDE
        // are shown by name without being offered in the list.
        EXPECT_EQ(dialog.comboIdioma->count(), 4);
        dialog.cmdOk_Click();
        // Stored again as it was; an unknown code stores nothing.
        EXPECT_EQ(configRow("Idioma"), *c.shown ? QLatin1String(c.code) : QLatin1String("InglesUK"));
        closeOptions();
    }
}

TEST_F(Options, ChoosingALanguageSaysWhenItAppliesAndTheTextGoesOnUntilThen)
{
    const QString language = state().IdiomaActual;
    frmOpcoes &dialog = openOptions();
    // Entry 3 is Français. Picking it twice shows the notice twice, not once.
    for (int entry : {3, 3}) { // the same entry twice: told both times
        dialog.comboIdioma->setCurrentIndex(entry);
        emit dialog.comboIdioma->activated(entry);
    }
    // One copy of text 238 per activation, in order.
    EXPECT_EQ(messages(), QStringList(2, Ler_Texto(238)));
    EXPECT_EQ(MsgBox::shown().value(0).icon, MsgBox::Information);

    // Typing picks nothing and changes nothing.
    dialog.comboIdioma->setFocus();
    QTest::keyClicks(dialog.comboIdioma, QStringLiteral("Eng"));
    EXPECT_EQ(dialog.comboIdioma->currentText(), "Français");

    dialog.cmdOk_Click();
    // OK stores the picked code, while the running program keeps its current language.
    EXPECT_EQ(configRow("Idioma"), "FrancesFR");
    EXPECT_EQ(state().IdiomaActual, language); // from the next start on
}

TEST_F(Options, TheLanguageBoxsArrowKeysGoOnFromTheLanguageShown)
{
    state().IdiomaActual = QStringLiteral("InglesUK");
    frmOpcoes &dialog = openOptions();
    QApplication::setActiveWindow(&dialog); // so the keys reach the box
    // The page at index 5 is made current so the box is visible and can take focus.
    dialog.tbsOptions->setCurrentIndex(5);
    dialog.comboIdioma->setFocus();
    // From English at index 2, Down moves to index 3 (Français). Two Ups then go to index 2 and on
    // to index 1 (Português (Brasil)).
    QTest::keyClick(dialog.comboIdioma, Qt::Key_Down);
    EXPECT_EQ(dialog.comboIdioma->currentText(), "Français");
    QTest::keyClick(dialog.comboIdioma, Qt::Key_Up);
    QTest::keyClick(dialog.comboIdioma, Qt::Key_Up);
    EXPECT_EQ(dialog.comboIdioma->currentText(), QString::fromUtf8("Português (Brasil)"));
    // A real mouse click on OK, not a call to its handler, so the button's own connection is
    // exercised.
    QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
    EXPECT_EQ(configRow("Idioma"), "PortuguesBR");
}

// A new installation's settings file has no birthday days: the start reads
// a value the list offers, and OK stores it, so the birthday list and its
// warning show someone. A stored value no list can be made with (0, a word,
// out of range) counts as that one too; any other is kept.
TEST_F(Options, BirthdayDaysThatNoListCanBeMadeWithStartAsANewInstallation)
{
    const struct
    {
        // Raw value for the days key; nullptr means the key is left out of the file altogether.
        const char *stored; // nullptr: no key at all
        const char *shown;
    } cases[] = {{nullptr, "10"}, {"", "10"},     {"0", "10"}, {"-3", "10"},
                 {"400", "10"},   {"soon", "10"}, {"7", "7"},  {"366", "366"}};
    QByteArray withoutDays;
    // Rebuilds the settings file with every "dias=" line dropped, so each case starts from a file
    // without the days key.
    for (const QByteArray &line : configBytes().split('\n')) {
        if (!line.startsWith("dias="))
            withoutDays += line + '\n';
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no key");
        QFile config(filePath(QStringLiteral("config.ini")));
        // Truncate, so nothing from the previous case stays behind the rewritten content.
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(withoutDays);
        config.close();
        if (c.stored)
            Escrever_INI(QStringLiteral("aniversarios"), QStringLiteral("dias"), QLatin1String(c.stored));
        // Puts back the value a freshly built state has, so lerDefinicoesGlobais() reads the file
        // as a program start would.
        state().DiasAvisoAniversario = SharedState().DiasAvisoAniversario; // as a start finds it
        lerDefinicoesGlobais();

        frmOpcoes &dialog = openOptions();
        EXPECT_EQ(dialog.comboAniversario->currentText(), QLatin1String(c.shown));
        if (!c.stored) {
            // Only the missing-key case checks this: the default must be an entry of the list, not
            // just text in the box.
            EXPECT_GE(dialog.comboAniversario->findText(QLatin1String(c.shown)), 0) << "offered by the list";
        }
        dialog.cmdOk_Click();
        EXPECT_FALSE(optionsOpen());
        // OK stores what was shown, e.g. a stored "400" becomes "10" in the file and 10 in the
        // state.
        EXPECT_EQ(ini(QStringLiteral("aniversarios"), "dias"), QLatin1String(c.shown));
        EXPECT_EQ(state().DiasAvisoAniversario, QByteArray(c.shown).toInt());
        closeOptions();
    }
}

// --- OK stores, and the running program follows ---

TEST_F(Options, OkStoresEverySettingAndTheProgramFollows)
{
    frmOpcoes &dialog = openOptions();
    // setChecked alone does not run the dialog's handler, so it is called directly to enable the
    // minutes box.
    dialog.cbActivarMailNotification->setChecked(true);
    dialog.cbActivarMailNotification_Click();
    dialog.ComboMailNotification->setEditText(QStringLiteral("15"));
    dialog.txtRemetente->setPlainText(QStringLiteral("Ana Sousa\nRua Direita, 1"));
    dialog.txtDestinatario->setPlainText(QStringLiteral("Exmos. Senhores"));
    dialog.Opcao1->setChecked(true);
    dialog.comboAniversario->setEditText(QStringLiteral("10"));
    dialog.cbMessenger->setChecked(true);
    // Taken after the load, which has already paused the timers; it is expected to be false
    // further down.
    const int timersBefore = main->timerTarefas->Enabled();

    dialog.cmdOk_Click();

    EXPECT_FALSE(optionsOpen());
    EXPECT_EQ(ini("emailnotify0", "activo"), "1");
    EXPECT_EQ(ini("emailnotify0", "minutos"), "15");
    EXPECT_EQ(ini("aniversarios", "aviso"), "1");
    EXPECT_EQ(ini("aniversarios", "dias"), "10");
    EXPECT_EQ(ini("messenger0", "activo"), "1");
    // Untouched here, yet written: OK stores every setting, including the minimise flag at its
    // current "nao".
    EXPECT_EQ(ini("arranque", "minimizar"), "nao");
    EXPECT_EQ(configRow("Remetente"), "Ana Sousa\nRua Direita, 1");
    EXPECT_EQ(configRow("Destinatario"), "Exmos. Senhores");

    const SharedState &s = state();
    EXPECT_EQ(s.EmailNotifyActivo, 1);
    EXPECT_EQ(s.EmailNotifyMinutos, 15);
    EXPECT_EQ(s.DiasAvisoAniversario, 10);
    EXPECT_EQ(s.AvisoAniversario, "1");
    EXPECT_EQ(s.MessengerActivo, 1);
    EXPECT_EQ(s.RemetenteEnvelope, "Ana Sousa\nRua Direita, 1");
    // The countdown goes on from the new minutes; the timers run again.
    EXPECT_EQ(main->lblTemporizador->text(), "15");
    // The fixture counts resumes of the main window; one close of the dialog gives exactly one.
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(main->timerTarefas->Enabled());
    EXPECT_TRUE(main->timerPonto->Enabled());
    EXPECT_FALSE(timersBefore);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(Options, LoadPausesTheTimersAndCancelStoresNothing)
{
    // Timers are switched on first, so the test can see the load switch them off.
    main->timerTarefas->setEnabled(true);
    main->TimerMailNotification->setEnabled(true);
    main->TimerMailNotification3->setEnabled(true);
    // Snapshot before any change, compared byte for byte after Cancel.
    const QByteArray before = configBytes();
    frmOpcoes &dialog = openOptions();
    EXPECT_FALSE(main->timerTarefas->Enabled());
    EXPECT_FALSE(main->timerPonto->Enabled());
    EXPECT_FALSE(main->TimerMailNotification->Enabled());
    EXPECT_FALSE(main->TimerMailNotification3->Enabled());

    dialog.txtRemetente->setPlainText(QStringLiteral("changed"));
    dialog.Opcao2->setChecked(true);
    dialog.cmdCancelar_Click();

    EXPECT_FALSE(optionsOpen());
    // Edits made in the dialog never reach the file when it is closed with Cancel.
    EXPECT_EQ(configBytes(), before);
    EXPECT_NE(configRow("Remetente"), "changed");
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(main->timerTarefas->Enabled());

    // Esc is Cancel.
    frmOpcoes &again = openOptions();
    // The window must be active for the key press to be delivered.
    QApplication::setActiveWindow(&again);
    again.txtDestinatario->setPlainText(QStringLiteral("changed"));
    again.comboAniversario->setFocus();
    QTest::keyClick(again.comboAniversario, Qt::Key_Escape);
    EXPECT_FALSE(optionsOpen());
    EXPECT_EQ(configBytes(), before);
    EXPECT_NE(configRow("Destinatario"), "changed");
    // The counter is cumulative: one resume from Cancel and one from Esc.
    EXPECT_EQ(resumed, 2);
}

TEST_F(Options, PhotoFolderGetsTheUsersPicturesOrHomeOnlyWhenItHasNone)
{
    // A home of its own, with the default pictures folder or without it.
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME are saved so the scope guard can restore them whatever the outcome.
    const QByteArray realHome = qgetenv("HOME");
    const QByteArray realConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([realHome, realConfig] {
        qputenv("HOME", realHome);
        // A config home that was empty before is left unset rather than set to an empty value.
        if (!realConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", realConfig);
    });
    qputenv("HOME", home.path().toUtf8());
    // Unset so that any config lookup follows the temporary HOME.
    qunsetenv("XDG_CONFIG_HOME");
    const QString pictures = home.path() + QStringLiteral("/Pictures");
    struct Case
    {
        const char *stored;
        bool picturesExists;
        QString expected;
    };
    // An empty stored folder becomes Pictures when that folder exists and HOME when it does not. A
    // stored folder is kept as is, even one that does not exist.
    const Case cases[] = {
        {"", false, home.path()}, {"", true, pictures}, {"/home/ana/fotos", true, "/home/ana/fotos"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.picturesExists ? " with Pictures" : " without Pictures"));
        // removeRecursively also succeeds when the folder is already absent, so both branches must
        // return true.
        ASSERT_TRUE(c.picturesExists ? QDir().mkpath(pictures) : QDir(pictures).removeRecursively());
        state().UltimaPastaFotos = QLatin1String(c.stored);
        setIni("fotografias", "lastpathpic", QLatin1String(c.stored));
        // OK with nothing changed is enough to fill in the folder.
        openOptions().cmdOk_Click();
        EXPECT_EQ(state().UltimaPastaFotos, c.expected);
        EXPECT_EQ(ini("fotografias", "lastpathpic"), c.expected);
        closeOptions();
    }
}

TEST_F(Options, NumbersThatAreNotWholeOrOutOfRangeAreRefusedAndNothingIsStored)
{
    struct Case
    {
        const char *minutes;
        const char *days;
        // Index of the tab made current to show the refused box.
        int page; // where the refused box is shown
    };
    // Minutes "abc", "0", "40000", "1.5" and "" are refused on page 6. Days "x", "-1", "400" and
    // "0" are refused on page 1; each row changes only one of the two boxes.
    const Case cases[] = {{"abc", "3", 6}, {"0", "3", 6},   {"40000", "3", 6}, {"1.5", "3", 6}, {"", "3", 6},
                          {"15", "x", 1},  {"15", "-1", 1}, {"15", "400", 1},  {"15", "0", 1}};
    const QByteArray before = configBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.minutes) + " / " + c.days);
        // Each case starts with its own recording, so shown() holds only this case's message.
        MsgBox::setTestDouble(true);
        frmOpcoes &dialog = openOptions();
        dialog.ComboMailNotification->setEditText(QLatin1String(c.minutes));
        dialog.comboAniversario->setEditText(QLatin1String(c.days));
        dialog.txtRemetente->setPlainText(QStringLiteral("not stored"));

        dialog.cmdOk_Click();

        EXPECT_TRUE(optionsOpen());
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
        EXPECT_EQ(dialog.tbsOptions->currentIndex(), c.page);
        EXPECT_EQ(dialog.ComboMailNotification->currentText(), QLatin1String(c.minutes)); // as typed
        // A refusal stores nothing, not even the unrelated envelope text typed in the same
        // session.
        EXPECT_EQ(configBytes(), before);
        EXPECT_NE(configRow("Remetente"), "not stored");
        closeOptions();
    }
}

TEST_F(Options, MinutesNeverStoredShowWhatANewUserGets)
{
    // Zero means never stored, and the box shows 60.
    state().EmailNotifyMinutos = 0;
    EXPECT_EQ(openOptions().ComboMailNotification->currentText(), "60");
    closeOptions();
    // A value outside the list is still shown as is.
    state().EmailNotifyMinutos = 7; // not in the list, shown all the same
    EXPECT_EQ(openOptions().ComboMailNotification->currentText(), "7");
}

TEST_F(Options, ASettingsFileThatCannotBeWrittenKeepsTheDialogOpenAndChangesNothing)
{
    // The settings file's folder cannot be made: a file stands in its way.
    QFile blocker(filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    state().CaminhoINI = filePath(QStringLiteral("blocker/config.ini"));
    frmOpcoes &dialog = openOptions();
    dialog.txtRemetente->setPlainText(QStringLiteral("not stored"));
    // Start with the session is chosen, so the Run value below shows whether OK got as far as the
    // registry.
    dialog.OpcaoSim->setChecked(true);

    dialog.cmdOk_Click();

    EXPECT_TRUE(optionsOpen());
    ASSERT_EQ(MsgBox::shown().size(), 1);
    // The message starts with text 1605.
    EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(Ler_Texto(1605)));
    EXPECT_NE(configRow("Remetente"), "not stored");
    EXPECT_NE(state().RemetenteEnvelope, "not stored");
    // With the file unwritten, no registry entry is made either.
    EXPECT_FALSE(runValue().has_value());
}

TEST_F(Options, PerUserSettingsComeBackAtTheNextStartWithAndWithoutUsers)
{
    struct Case
    {
        bool withUsers;
        // Settings file section holding the per-user values: suffix 0 without users, and the
        // user's ID when one is logged in.
        const char *section;
    };
    for (const Case c : {Case{false, "emailnotify0"}, Case{true, "emailnotify7"}}) {
        SCOPED_TRACE(c.section);
        if (c.withUsers) {
            // User 7 is added, and the login hook logs that user in. The program then restarts, so
            // the settings go to section emailnotify7.
            sql("INSERT INTO TblUsers (ID, Utilizador, Pass) VALUES (7, 'ana', 'x')");
            neighbours().loginArranque = [] {
                state().UtilizadorActual = QStringLiteral("ana");
                state().IDUtilizador = QStringLiteral("7");
            };
            main.reset();
            resetState();
            state().AppPath = QDir::toNativeSeparators(programDir());
            start();
        }
        frmOpcoes &dialog = openOptions();
        dialog.cbActivarMailNotification->setChecked(true);
        dialog.ComboMailNotification->setEditText(QStringLiteral("30"));
        dialog.cbMessenger->setChecked(true);
        // Event index 1 is the task sound, so the browsed file becomes the task sound only.
        dialog.comboEventos->setListIndex(1);
        CommonDialog::setNextFileName(filePath(QStringLiteral("bell.wav")));
        dialog.cmdProcurarSom_Click();
        dialog.cmdOk_Click();
        EXPECT_EQ(ini(QLatin1String(c.section), "minutos"), "30");

        // The next start reads them back.
        main.reset();
        resetState();
        state().AppPath = QDir::toNativeSeparators(programDir());
        start();
        const SharedState &s = state();
        EXPECT_EQ(s.EmailNotifyActivo, 1);
        EXPECT_EQ(s.EmailNotifyMinutos, 30);
        EXPECT_EQ(s.MessengerActivo, 1);
        EXPECT_EQ(s.SomTarefa, QDir::toNativeSeparators(filePath(QStringLiteral("bell.wav"))));
        // The email sound was never browsed, so it comes back empty.
        EXPECT_EQ(s.SomEmail, "");
    }
}

// --- start with the session ---

TEST_F(Options, StartWithTheSessionYesNoOrNeither)
{
    struct Case
    {
        const char *stored;
        // Expected state of the Yes and No buttons, and whether the minimise box is enabled, for
        // the stored value.
        bool sim, nao, minimiseEnabled;
    };
    // "sim" checks Yes, "nao" checks No and disables minimise, and "" checks neither.
    const Case cases[] = {{"sim", true, false, true}, {"nao", false, true, false}, {"", false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        state().ArranqueAutomatico = QLatin1String(c.stored);
        // Sentinel in the file, and an old Run value below, so the case where neither button is
        // checked can show that OK touches neither.
        setIni("arranque", "autorun", QStringLiteral("before"));
        // Whatever was there before: an entry of an earlier run.
        ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_CURRENT_USER, kRunKey, frmOpcoes::nomeArranque(),
                                         QStringLiteral("old")));
        frmOpcoes &dialog = openOptions();
        EXPECT_EQ(dialog.OpcaoSim->isChecked(), c.sim);
        EXPECT_EQ(dialog.OpcaoNao->isChecked(), c.nao);
        EXPECT_EQ(ownEnabled(dialog.cbMinimizar), c.minimiseEnabled);

        dialog.cmdOk_Click();

        if (c.sim) {
            EXPECT_EQ(ini("arranque", "autorun"), "sim");
            const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            // The Run value is the program folder, a backslash, then the executable's file name.
            EXPECT_EQ(runValue(), state().AppPath + QStringLiteral("\\") + program);
            QFile entry(autostartFile());
            ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
            const QString content = QString::fromUtf8(entry.readAll());
            EXPECT_TRUE(content.contains(QCoreApplication::applicationFilePath()));
            // The program folder is not the executable's: the entry names it.
            EXPECT_TRUE(content.contains(QStringLiteral("--folder \"%1\"").arg(programDir())))
                << content.toStdString();
        } else if (c.nao) {
            EXPECT_EQ(ini("arranque", "autorun"), "nao");
            // "nao" removes both the registry value and the desktop entry.
            EXPECT_FALSE(runValue().has_value());
            EXPECT_FALSE(QFileInfo::exists(autostartFile()));
        } else {
            // With neither button checked, both the file and the registry keep what was there.
            EXPECT_EQ(ini("arranque", "autorun"), "before");
            EXPECT_EQ(runValue(), "old");
        }
        closeOptions();
    }
}

TEST_F(Options, StartMinimisedFollowsTheSessionChoiceButKeepsItsMark)
{
    state().ArranqueAutomatico = QStringLiteral("sim");
    frmOpcoes &dialog = openOptions();
    dialog.cbMinimizar->setChecked(true);
    // Each setChecked is followed by the handler call that a click would trigger.
    dialog.OpcaoNao->setChecked(true);
    dialog.OpcaoNao_Click();
    EXPECT_FALSE(ownEnabled(dialog.cbMinimizar));
    // Disabling the box keeps its check mark.
    EXPECT_TRUE(dialog.cbMinimizar->isChecked());
    dialog.OpcaoSim_Click();
    EXPECT_TRUE(ownEnabled(dialog.cbMinimizar));
    dialog.OpcaoNao->setChecked(true);
    dialog.OpcaoNao_Click();

    dialog.cmdOk_Click();
    // The kept mark is stored as "sim" even though the session start is off.
    EXPECT_EQ(ini("arranque", "minimizar"), "sim");
    EXPECT_EQ(state().ArranqueMinimizado, "sim");
}

// --- database file ---

TEST_F(Options, DatabasePathIsCheckedBeforeItIsStored)
{
    // Material for the refusals: a folder, a file of plain text, and a database of another kind
    // with none of the program's tables.
    QDir(programDir()).mkdir(QStringLiteral("pasta"));
    QFile junk(filePath(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no database at all");
    junk.close();
    {
        // The block closes the connection before the dialog tries the file.
        Connection other(filePath(QStringLiteral("other.db")), Connection::Mode::CreateNew);
        other.execute("CREATE TABLE Clientes (Nome TEXT)");
    }
    struct Case
    {
        const char *path;
        int text;
    };
    // Missing file and empty path give text 1602, a folder gives 1603, and a file that is not the
    // program's database gives 1604.
    const Case cases[] = {
        {"missing.mdb", 1602}, {"pasta", 1603}, {"junk.mdb", 1604}, {"other.db", 1604}, {"", 1602}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        MsgBox::setTestDouble(true);
        frmOpcoes &dialog = openOptions();
        const QString path = *c.path ? filePath(QLatin1String(c.path)) : QString();
        dialog.txtCaminho->setText(path);
        dialog.cmdOk_Click();
        EXPECT_TRUE(optionsOpen());
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(Ler_Texto(c.text)));
        // Page 3 is made current to show the path box.
        EXPECT_EQ(dialog.tbsOptions->currentIndex(), 3);
        // The stored path stays the database in use.
        EXPECT_EQ(ini("basedados", "caminhobd"), QDir::toNativeSeparators(databasePath()));
        closeOptions();
    }
}

TEST_F(Options, AnotherDatabaseOfTheProgramIsStoredForTheNextStart)
{
    // A second copy of the supplied database, so it passes every check.
    const QString other = otherDatabase("outra.mdb");
    const QString inUse = state().CaminhoBD;

    // Typed: OK says when it takes over.
    frmOpcoes &typed = openOptions();
    typed.txtCaminho->setText(other);
    typed.cmdOk_Click();
    EXPECT_FALSE(optionsOpen());
    EXPECT_EQ(ini("basedados", "caminhobd"), QDir::toNativeSeparators(other));
    // The running program keeps its current database until the next start.
    EXPECT_EQ(state().CaminhoBD, inUse);
    // Text 219 tells when the new database takes over; it is shown once, on OK.
    EXPECT_EQ(messages(), QStringList{Ler_Texto(219)});
    closeOptions();

    // Browsed: told once, before the path is put in the box.
    MsgBox::setTestDouble(true);
    CommonDialog::setTestDouble(true);
    frmOpcoes &browsed = openOptions();
    // The picker will return the database in use.
    CommonDialog::setNextFileName(databasePath());
    browsed.cmdProcurar_Click();
    EXPECT_EQ(messages(), QStringList{Ler_Texto(219)});
    EXPECT_EQ(browsed.txtCaminho->text(), QDir::toNativeSeparators(databasePath()));
    // The picker's filter is text 218 followed by the *.mdb pattern.
    EXPECT_EQ(CommonDialog::asked().value(0).filter, Ler_Texto(218) + QStringLiteral("|*.mdb"));
    // No file name is queued now, so the picker counts as cancelled.
    browsed.cmdProcurar_Click(); // cancelled: nothing said, nothing changed
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(browsed.txtCaminho->text(), QDir::toNativeSeparators(databasePath()));
    browsed.cmdOk_Click();
    // OK after browsing adds no second notice.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(ini("basedados", "caminhobd"), QDir::toNativeSeparators(databasePath()));
}

TEST_F(Options, FirstRunLeavesOnlyThroughOkWhichStoresTheDatabaseInUse)
{
    main.reset();
    resetState();
    state().AppPath = QDir::toNativeSeparators(programDir());
    // The next start is made to look like the first run.
    makeFirstRun();
    bool cancelDisabled = false;
    bool stillOpenAfterClose = false;
    // Runs for each modal window start() opens. For the dialog it records whether Cancel is off
    // and tries close() and Esc. It records whether the dialog is still visible, then presses OK.
    Forms::setModalHandler([&](QWidget *window) {
        auto *dialog = qobject_cast<frmOpcoes *>(window);
        if (!dialog)
            return; // the language window: closed without a choice
        cancelDisabled = !dialog->cmdCancelar->isEnabled();
        dialog->close();
        QTest::keyClick(dialog, Qt::Key_Escape);
        stillOpenAfterClose = dialog->isVisible();
        dialog->cmdOk_Click();
    });

    start();

    EXPECT_TRUE(cancelDisabled);
    EXPECT_TRUE(stillOpenAfterClose);
    EXPECT_FALSE(optionsOpen());
    // First run stores the database in the program folder.
    EXPECT_EQ(ini("basedados", "caminhobd"),
              QDir::toNativeSeparators(programDir() + QStringLiteral("/zembra.mdb")));
}

// --- the pages ---

TEST_F(Options, AccountListAddsEditsAndDeletes)
{
    // Row 12 belongs to user 5 and is not listed. Row 9 has a NULL address, which shows as an
    // empty column.
    sql("INSERT INTO TblEmails (ID, Email, ServerName, Username, PalavraPasse, IdUtilizador) VALUES "
        "(4, 'ana@example.org', 'pop.example.org', 'ana', '', 0), (9, NULL, 'pop.other.org', 'x', '', 0), "
        "(12, 'not@mine.org', 'pop.mine.org', 'y', '', 5)");
    // No addEditEmail hook is set yet.
    frmOpcoes &dialog = openOptions();
    // Without the account editor in the build, adding and editing are off.
    EXPECT_FALSE(ownEnabled(dialog.cmdAdicionar));
    closeOptions();

    QStringList modes;
    // Records each call as mode and account ID. An Add also inserts row 20, as an editor would.
    neighbours().addEditEmail = [&](qint64 account) {
        modes << state().ModoEmail + QStringLiteral(" ") + QString::number(account);
        if (state().ModoEmail == QLatin1String("Add"))
            sql("INSERT INTO TblEmails (ID, Email, ServerName, Username, PalavraPasse, IdUtilizador) VALUES "
                "(20, 'new@example.org', 'pop.new.org', 'n', '', 0)");
    };
    frmOpcoes &list = openOptions();
    // Each row as ID, address and server joined by '|'.
    const auto rows = [&list] {
        QStringList texts;
        for (int i = 0; i < list.lvEmails->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list.lvEmails->topLevelItem(i);
            texts << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
        }
        return texts;
    };
    EXPECT_EQ(rows(), (QStringList{"4|ana@example.org|pop.example.org", "9||pop.other.org"}));
    // The header, broken onto lines where its column is too narrow.
    EXPECT_EQ(list.lvEmails->headerItem()
                  ->text(1)
                  .replace(QStringLiteral("-\n"), QStringLiteral("-"))
                  .replace(u'\n', u' '),
              Ler_Texto(243));
    EXPECT_FALSE(ownEnabled(list.cmdEditar));
    EXPECT_FALSE(ownEnabled(list.cmdEliminar));
    // A double click with nothing selected opens no editor.
    list.lvEmails_DblClick(); // nothing picked yet: nothing opens
    EXPECT_TRUE(modes.isEmpty());

    list.cmdAdicionar_Click();
    EXPECT_EQ(rows().size(), 3);
    // The second row is account 9.
    list.lvEmails->topLevelItem(1)->setSelected(true);
    list.lvEmails_ItemClick();
    EXPECT_TRUE(ownEnabled(list.cmdEditar));
    list.lvEmails_DblClick();
    // Add passes account 0; Edit passes the selected ID.
    EXPECT_EQ(modes, (QStringList{"Add 0", "Edit 9"}));
    EXPECT_FALSE(ownEnabled(list.cmdEditar)); // the list was filled again

    // The first row is account 4. Deleting it asks nothing and refills the list.
    list.lvEmails->topLevelItem(0)->setSelected(true);
    list.lvEmails_ItemClick();
    list.cmdEliminar_Click();
    EXPECT_TRUE(MsgBox::shown().isEmpty()); // no question
    EXPECT_EQ(rows(), (QStringList{"9||pop.other.org", "20|new@example.org|pop.new.org"}));
    EXPECT_FALSE(ownEnabled(list.cmdEliminar));
    // Cancel keeps what the list did.
    list.cmdCancelar_Click();
    // Rows 9, 12 and 20 remain: Cancel does not undo changes the list made in the database.
    EXPECT_EQ(DE::instance().cn.statement("SELECT ID FROM TblEmails ORDER BY ID").fetchAll().RecordCount(),
              3);
}

TEST_F(Options, MailSwitchEnablesTheMinutesAndTheList)
{
    // Both starting states; each case flips the box and checks that the minutes box and the list
    // follow it.
    for (const int on : {0, 1}) {
        state().EmailNotifyActivo = qint16(on);
        frmOpcoes &dialog = openOptions();
        EXPECT_EQ(ownEnabled(dialog.ComboMailNotification), on == 1);
        EXPECT_EQ(ownEnabled(dialog.lvEmails), on == 1);
        dialog.cbActivarMailNotification->setChecked(on == 0);
        dialog.cbActivarMailNotification_Click();
        EXPECT_EQ(ownEnabled(dialog.ComboMailNotification), on == 0);
        EXPECT_EQ(ownEnabled(dialog.lvEmails), on == 0);
        closeOptions();
    }
}

TEST_F(Options, MemoFontAndColourChangeTheDefaultsAtOnce)
{
    SharedState &s = state();
    s.MemoFontName = QStringLiteral("DejaVu Sans");
    // The comma is the decimal separator: "8,25" gives 8.25 points.
    s.MemoFontSize = QStringLiteral("8,25");
    // With red in the low byte and green in the next, 0x00FFFF is yellow.
    s.MemoCorFundo = 65535;
    frmOpcoes &dialog = openOptions();
    EXPECT_DOUBLE_EQ(dialog.txtMemo->font().pointSizeF(), 8.25);
    EXPECT_EQ(dialog.txtMemo->palette().color(QPalette::Base), QColor(Qt::yellow));

    // No font or colour is queued, so both pickers count as cancelled and change nothing.
    dialog.cmdFonte_Click(); // cancelled
    dialog.cmdCor_Click();   // cancelled
    EXPECT_EQ(s.MemoFontItalic, false);
    EXPECT_EQ(s.MemoCorFundo, 65535);

    QFont italic(QStringLiteral("DejaVu Serif"));
    italic.setPointSize(12);
    italic.setItalic(true);
    CommonDialog::setNextFont(italic);
    dialog.cmdFonte_Click();
    // 0xFF0000 has only the third byte set, which is blue in this layout.
    CommonDialog::setNextColour(0xFF0000); // blue as a colour reference
    dialog.cmdCor_Click();
    EXPECT_TRUE(s.MemoFontItalic);
    EXPECT_EQ(s.MemoFontName, "DejaVu Serif");
    EXPECT_EQ(s.MemoCorFundo, 0xFF0000);
    EXPECT_TRUE(dialog.txtMemo->font().italic());

    // Kept after Cancel; OK stores the sample's look.
    dialog.cmdCancelar_Click();
    EXPECT_TRUE(s.MemoFontItalic);
    openOptions().cmdOk_Click();
    EXPECT_EQ(ini("memos", "fontname"), "DejaVu Serif");
    EXPECT_EQ(ini("memos", "fontsize"), "12");
    // Booleans are stored as the words "True" and "False".
    EXPECT_EQ(ini("memos", "fontitalic"), "True");
    EXPECT_EQ(ini("memos", "fontbold"), "False");
    EXPECT_EQ(ini("memos", "corfundo"), QString::number(0xFF0000));
}

TEST_F(Options, SoundsShowTheirFilePlayAndOnlyBrowsedFilesAreStored)
{
    const QString folder = QDir::toNativeSeparators(programDir());
    frmOpcoes &dialog = openOptions();
    // Event 0 is the email sound, which defaults to newemail.wav in the program folder. Event 1 is
    // tarefa.wav.
    EXPECT_EQ(dialog.comboEventos->ListIndex(), 0);
    EXPECT_EQ(dialog.txtCaminhoSom->text(), folder + QDir::separator() + QStringLiteral("newemail.wav"));
    dialog.comboEventos->setListIndex(1);
    EXPECT_EQ(dialog.txtCaminhoSom->text(), folder + QDir::separator() + QStringLiteral("tarefa.wav"));

    // A file that cannot be played is said so; one that can is played.
    dialog.txtCaminhoSom->setText(filePath(QStringLiteral("missing.wav")));
    // A missing file gives text 1606, and nothing is handed to playback.
    dialog.cmdPlay_Click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(Ler_Texto(1606)));
    EXPECT_TRUE(Sound::played().isEmpty());
    const QString bell = filePath(QStringLiteral("bell.wav"));
    // A real sound file under a new name.
    QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/tarefa.wav"), bell);
    dialog.txtCaminhoSom->setText(bell);
    dialog.cmdPlay_Click();
    EXPECT_EQ(Sound::played(), QStringList{bell});
    EXPECT_EQ(MsgBox::shown().size(), 1);

    // Browsing while the task sound is chosen changes the task sound only.
    CommonDialog::setNextFileName(bell);
    dialog.cmdProcurarSom_Click();
    EXPECT_EQ(dialog.NovoSomTarefa, QDir::toNativeSeparators(bell));
    EXPECT_EQ(dialog.NovoSomEmail, "");
    dialog.cmdOk_Click();
    EXPECT_EQ(ini("som0", "tarefa"), QDir::toNativeSeparators(bell));
    EXPECT_EQ(ini("som0", "email"), "");
    EXPECT_EQ(state().SomTarefa, QDir::toNativeSeparators(bell));
    // An event never browsed gets no key in the file at all.
    EXPECT_FALSE(configBytes().contains("email="));
}

TEST_F(Options, PlayTellsOfAFileThatIsNoSoundWhenItsDecodingFails)
{
    const QString bad = filePath(QStringLiteral("bad.wav"));
    QFile text(bad);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("These are words, not a sound.\n");
    text.close();
    // Real decoding: the file is only found to be no sound when decoding fails.
    Sound::setTestDouble(false); // the real decoding
    frmOpcoes &dialog = openOptions();
    // Page 7 holds the sound controls, so the buttons can be clicked.
    dialog.tbsOptions->setCurrentIndex(7);
    CommonDialog::setNextFileName(bad);
    QTest::mouseClick(dialog.cmdProcurarSom, Qt::LeftButton);
    QTest::mouseClick(dialog.cmdPlay, Qt::LeftButton);
    // The message can come after the click returns, so the test waits up to 30 seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([] { return !MsgBox::shown().isEmpty(); }, 30000));
    // The double is restored before checking, so later tests are unaffected even if a check below
    // fails.
    Sound::setTestDouble(true);
    EXPECT_EQ(messages(), QStringList{Ler_Texto(1606) + u'\n' + QDir::toNativeSeparators(bad)});
    // The choice is the user's: OK stores the browsed file all the same.
    QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
    // Event 0 is still selected, so the browsed file is stored as the email sound.
    EXPECT_EQ(ini("som0", "email"), QDir::toNativeSeparators(bad));
}

// --- keys, geometry, tab order ---

TEST_F(Options, CtrlTabCyclesThePagesAndEnterPressesOkUntilAnEnvelopeBoxHasTheFocus)
{
    frmOpcoes &dialog = openOptions();
    QApplication::setActiveWindow(&dialog); // so focus changes send their events
    dialog.tbsOptions->setFocus();
    // Ctrl+Tab moves through the eight pages and wraps from 7 back to 0.
    for (int expected : {1, 2, 3, 4, 5, 6, 7, 0}) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dialog.tbsOptions->currentIndex(), expected);
        for (int page = 0; page < frmOpcoes::kPages; ++page) {
            // Only the current page is enabled and placed on screen. The others sit at a negative
            // x.
            EXPECT_EQ(dialog.picOptions[page]->isEnabled(), page == expected);
            EXPECT_EQ(dialog.picOptions[page]->x() >= 0, page == expected);
        }
    }
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.tbsOptions->currentIndex(), 0);

    // Enter in an envelope box starts a new line and no longer closes the dialog.
    EXPECT_TRUE(dialog.cmdOk->isDefault());
    dialog.txtRemetente->setFocus();
    dialog.txtRemetente->setPlainText(QStringLiteral("a"));
    dialog.txtRemetente->moveCursor(QTextCursor::End);
    QTest::keyClick(dialog.txtRemetente, Qt::Key_Return);
    QTest::keyClick(dialog.txtRemetente, Qt::Key_B);
    EXPECT_TRUE(optionsOpen());
    EXPECT_EQ(dialog.txtRemetente->toPlainText(), "a\nb");
    // Once an envelope box has focus, OK stops being the default, so Return goes to the box.
    EXPECT_FALSE(dialog.cmdOk->isDefault());
}

TEST_F(Options, EnterInAMinutesBoxPressesOk)
{
    frmOpcoes &dialog = openOptions();
    QApplication::setActiveWindow(&dialog); // so focus changes send their events
    // Page 6 holds the mail minutes.
    dialog.tbsOptions->setCurrentIndex(6);
    // Mail notification may be off, which would disable the box.
    dialog.ComboMailNotification->setEnabled(true);
    dialog.ComboMailNotification->setFocus();
    dialog.ComboMailNotification->setEditText(QStringLiteral("10"));
    QTest::keyClick(dialog.ComboMailNotification, Qt::Key_Return);
    EXPECT_FALSE(optionsOpen());
    EXPECT_EQ(ini("emailnotify0", "minutos"), "10");
}

TEST_F(Options, GeometryInTwips)
{
    frmOpcoes &dialog = openOptions();
    struct Row
    {
        const char *name;
        QWidget *control;
        int left, top, width, height;
    };
    // Positions and sizes in twips as laid out, with the extra 480 for the account list added to
    // the heights and tops.
    const Row rows[] = {
        // The design's places, 480 twips taller for the account list.
        {"tbsOptions", dialog.tbsOptions, 105, 120, 5895, 3135 + 480},
        {"page 1", dialog.picOptions[0], 210, 720, 5685, 2385 + 480},
        {"cmdOk", dialog.cmdOk, 3690, 3345 + 480, 1110, 345},
        {"cmdCancelar", dialog.cmdCancelar, 4890, 3345 + 480, 1110, 345},
    };
    // 6150 by 4245 twips (3765 + 480).
    EXPECT_EQ(dialog.size(), Twips::size(6150, 3765 + 480));
    for (const Row &row : rows)
        EXPECT_EQ(row.control->geometry(), Twips::rect(row.left, row.top, row.width, row.height)) << row.name;
    // The days box follows its label: its left edge at the label's width + 250.
    EXPECT_EQ(dialog.comboAniversario->x(), dialog.lblDias->width() + Twips::toPixels(250));
    // The tabs take two rows above the pages.
    EXPECT_EQ(dialog.tbsOptions->rowCount(), 2);
    EXPECT_LE(dialog.tbsOptions->y() + dialog.tbsOptions->rowCount() * dialog.tbsOptions->tabRect(0).height(),
              dialog.picOptions[0]->y());
    // Whichever tab is selected, its row is the one next to the pages.
    const int lastRowTop = (dialog.tbsOptions->rowCount() - 1) * dialog.tbsOptions->tabRect(0).height();
    for (int page = 0; page < frmOpcoes::kPages; ++page) {
        dialog.tbsOptions->setCurrentIndex(page);
        EXPECT_EQ(dialog.tbsOptions->tabRect(page).y(), lastRowTop) << "page " << page;
    }
    // A birthday option too long for one line wraps, and the next one starts below it.
    closeOptions();
    // Portuguese labels are longer, so they test the wrapping.
    state().IdiomaActual = QStringLiteral("PortuguesPT");
    frmOpcoes &portuguese = openOptions();
    const QRadioButton *options[] = {portuguese.Opcao0, portuguese.Opcao1, portuguese.Opcao2};
    for (const QRadioButton *option : options) {
        // Each option is wide enough for its own text and stays inside the frame.
        EXPECT_LE(option->sizeHint().width(), option->width()) << option->text().toStdString();
        EXPECT_LE(option->geometry().right(), portuguese.frameAniversarios->width());
    }
    EXPECT_TRUE(portuguese.Opcao0->text().contains(u'\n'));
    EXPECT_GT(portuguese.Opcao1->y(), portuguese.Opcao0->geometry().bottom());
    EXPECT_GT(portuguese.Opcao2->y(), portuguese.Opcao1->geometry().bottom());
    EXPECT_GT(portuguese.lblDias->y(), portuguese.Opcao2->geometry().bottom());
}

TEST_F(Options, TabOrderOfThePagesAndButtons)
{
    struct Row
    {
        int page;
        QStringList order;
    };
    // Expected focus order per page: tab bar, the page's controls, then OK and Cancel.
    const Row rows[] = {
        {0, {"tbsOptions", "txtRemetente", "txtDestinatario", "cmdOk", "cmdCancelar"}},
        {1, {"tbsOptions", "Opcao0", "comboAniversario", "cmdOk", "cmdCancelar"}},
        {6,
         {"tbsOptions", "cbActivarMailNotification", "ComboMailNotification", "lvEmails", "cmdAdicionar",
          "cmdOk", "cmdCancelar"}},
        {7,
         {"tbsOptions", "comboEventos", "txtCaminhoSom", "cmdPlay", "cmdProcurarSom", "cmdOk",
          "cmdCancelar"}},
    };
    // Mail is on and the edit hook is set, so page 6's minutes box, list and Add button are
    // enabled and take focus.
    state().EmailNotifyActivo = 1;
    neighbours().addEditEmail = [](qint64) {};
    frmOpcoes &dialog = openOptions();
    QApplication::setActiveWindow(&dialog); // so focus changes send their events
    for (const Row &row : rows) {
        SCOPED_TRACE(row.page);
        dialog.tbsOptions->setCurrentIndex(row.page);
        dialog.tbsOptions->setFocus();
        // Starts from the tab bar; each Tab press then adds the next focused widget's name.
        QStringList seen{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < row.order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(seen, row.order);
    }
}

TEST_F(Options, ModelessFromTheMailPopUpAndOnlyOneAtATime)
{
    // Opened without a modal window, so the main window stays enabled.
    neighbours().opcoesNaoModal();
    frmOpcoes *first = frmOpcoes::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    EXPECT_TRUE(main->isEnabled());
    // A second request reuses the open dialog and still leaves no modal window.
    neighbours().opcoes(false);
    EXPECT_EQ(frmOpcoes::instance(), first);
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
}

} // namespace
