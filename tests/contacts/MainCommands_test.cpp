/*
 * Checks the main contact window's commands. It drives Main's click handlers directly and records
 * their effects through message boxes, modal windows, shell opens, sound and stubbed entry points.
 * The Commands fixture fills a book through openWith and keeps the new contacts' ids in insertion
 * order, so tests can select contacts by id. Parameterised suites cover rights, editor modes, list
 * stepping and mail addresses. Each suite is driven by a table of member pointers or values.
 */
#include "contacts/ContactWindow.h"
#include "contacts/LinkAddress.h"
#include "contacts/frmAddEdit.h"
#include "contacts/frmEmail.h"
#include "contacts/frmProcurar.h"
#include "contacts/frmVerImagem.h"
#include "platform/gui/Sound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class Commands : public ContactWindowTest
{
  protected:
    // A window on a book of the given names, none selected (two or more).
    Main &openWith(std::initializer_list<const char *> names)
    {
        // ids follows the order of names, so ids[1] is the second name given.
        for (const char *name : names)
            ids.append(addContact(QString::fromUtf8(name)));
        return open();
    }

    QList<qint64> ids;
};

// --- rights ---

struct RightCase
{
    const char *name;
    // Pointer to the SharedState flag that grants this command. Tests clear it through the pointer
    // to deny the right.
    bool SharedState::*right;
    void (Main::*command)();
    std::function<void()> Neighbours::*entry; // nullptr: the contact editor
};

class CommandRights : public Commands, public ::testing::WithParamInterface<RightCase>
{
  protected:
    void SetUp() override
    {
        Commands::SetUp();
        // A user row exists, so the user commands get past the "no users" check that is shown in
        // UserDialogsWithoutUsersSayThereAreNone.
        DE::instance().cn.execute("INSERT INTO TblUsers (Utilizador, Pass) VALUES ('ana', 'x')");
        // Only commands with a neighbour entry get a counting stub. The editor cases are counted
        // through Forms::modalWindows instead.
        if (GetParam().entry)
            neighbours().*(GetParam().entry) = [this] { ++opened; };
        Main &w = openWith({"Ana", "Bruno"});
        // The first contact is shown, so edit and delete have a contact to act on.
        w.selectContactById(ids.first());
        // The editor is closed by the user at once.
        Forms::setModalHandler([](QWidget *window) { window->close(); });
    }

    int opened = 0;
};

TEST_P(CommandRights, WithoutTheRightShowsText102AndDoesNothingElse)
{
    state().*(GetParam().right) = false;
    // A marker value shows whether a denied command touched the contact mode.
    state().ModoContacto = QStringLiteral("before");
    (main.get()->*(GetParam().command))();

    // A denied command shows exactly one critical OK box with text 102. It opens no window, calls
    // no entry, leaves mode, enablement and both contacts unchanged.
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(102));
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::Critical);
    EXPECT_EQ(MsgBox::shown().first().buttons, MsgBox::OK);
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(state().ModoContacto, QStringLiteral("before"));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(contactCount(), 2);
}

TEST_P(CommandRights, WithTheRightOpensItsWindow)
{
    // Delete only asks. Answering No keeps both contacts, and the question itself counts as the
    // command's one effect.
    MsgBox::setNextAnswer(MsgBox::No); // the delete question
    (main.get()->*(GetParam().command))();
    const bool asked = !MsgBox::shown().isEmpty() && MsgBox::shown().first().buttons == MsgBox::YesNo;
    // Exactly one effect is expected per command. NewContact gives one modal editor, DeleteContact
    // gives one yes/no question, and CreateUser gives one stub call, so each sum is 1.
    EXPECT_EQ(opened + Forms::modalWindows().size() + (asked ? 1 : 0), 1);
    EXPECT_TRUE(main->isEnabled());
}

// The name callback turns each case's name into the test name, for example
// CommandRights/WithTheRightOpensItsWindow/EditGroup.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandRights,
    ::testing::Values(
        RightCase{"NewContact", &SharedState::PermAdicionar, &Main::cmdNovo_Click, nullptr},
        RightCase{"EditContact", &SharedState::PermEditar, &Main::cmdEditar_Click, nullptr},
        RightCase{"DeleteContact", &SharedState::PermEliminar, &Main::cmdEliminar_Click, nullptr},
        RightCase{"CreateUser", &SharedState::PermUtilizadores, &Main::CriarUtilizadores_Click,
                  &Neighbours::novoUtilizador},
        RightCase{"EditUsers", &SharedState::PermUtilizadores, &Main::EditarUtilizadores_Click,
                  &Neighbours::editarUtilizadores},
        RightCase{"DeleteUser", &SharedState::PermUtilizadores, &Main::EliminarUtilizadores_Click,
                  &Neighbours::eliminarUtilizador},
        RightCase{"CreateGroup", &SharedState::PermGrupos, &Main::CriarGrupos_Click, &Neighbours::novoGrupo},
        RightCase{"EditGroup", &SharedState::PermGrupos, &Main::EditarGrupos_Click, &Neighbours::editarGrupo},
        RightCase{"DeleteGroup", &SharedState::PermGrupos, &Main::EliminarGrupos_Click,
                  &Neighbours::eliminarGrupo}),
    [](const auto &info) { return std::string(info.param.name); });

// No user row is inserted here. Both user commands show text 106 instead of reaching their
// entries.
TEST_F(Commands, UserDialogsWithoutUsersSayThereAreNone)
{
    int opened = 0;
    neighbours().editarUtilizadores = [&] { ++opened; };
    neighbours().eliminarUtilizador = [&] { ++opened; };
    Main &w = openWith({"Ana", "Bruno"});
    w.EditarUtilizadores_Click();
    w.EliminarUtilizadores_Click();
    ASSERT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(MsgBox::shown().at(0).text, Ler_Texto(106));
    EXPECT_EQ(MsgBox::shown().at(1).text, Ler_Texto(106));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(w.isEnabled());
}

// --- the contact editor ---

struct EditorCase
{
    const char *name;
    void (Main::*command)();
    const char *mode;
    int title;
    bool newIcon;
};

class EditorOpening : public Commands, public ::testing::WithParamInterface<EditorCase>
{
};

TEST_P(EditorOpening, SetsTheModeDisablesTheWindowAndTitlesTheEditor)
{
    Main &w = openWith({"Ana", "Bruno"});
    w.selectContactById(ids.last());
    QString seen;
    // The handler runs while the editor is modal. It snapshots the mode, title, which icon is
    // visible and whether the main window is enabled at that moment.
    Forms::setModalHandler([&](QWidget *window) {
        auto *editor = qobject_cast<frmAddEdit *>(window);
        ASSERT_NE(editor, nullptr);
        seen = QStringLiteral("%1 %2 new:%3 edit:%4 main:%5")
                   .arg(state().ModoContacto, editor->windowTitle())
                   .arg(!editor->IconNovo->isHidden())
                   .arg(!editor->IconEditar->isHidden())
                   .arg(w.isEnabled());
        editor->close();
    });
    (w.*(GetParam().command))();
    // The main window must read 0 (disabled) while the editor is open. Exactly one of the new and
    // edit icons must be visible.
    EXPECT_EQ(seen, QStringLiteral("%1 %2 new:%3 edit:%4 main:0")
                        .arg(QLatin1String(GetParam().mode), Ler_Texto(GetParam().title))
                        .arg(GetParam().newIcon)
                        .arg(!GetParam().newIcon));
    EXPECT_TRUE(w.isEnabled()); // the editor gives it back when it closes
}

// New expects mode "Add", title text 26 and the new icon. Edit expects mode "Edit", title text 53
// and the edit icon.
INSTANTIATE_TEST_SUITE_P(Modes, EditorOpening,
                         ::testing::Values(EditorCase{"New", &Main::cmdNovo_Click, "Add", 26, true},
                                           EditorCase{"Edit", &Main::cmdEditar_Click, "Edit", 53, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- delete ---

TEST_F(Commands, DeleteAsksAboutTheShownContactAndDeletesThatOne)
{
    Main &w = openWith({"Ana", "Bruno", "Carla"});
    w.selectContactById(ids[1]);

    MsgBox::setNextAnswer(MsgBox::No);
    w.cmdEliminar_Click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    // The question names the shown contact: text 54 followed by " Bruno?".
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(54) + QStringLiteral(" Bruno?"));
    EXPECT_EQ(MsgBox::shown().first().buttons, MsgBox::YesNo);
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::Question);
    EXPECT_EQ(contactCount(), 3);
    EXPECT_EQ(w.txtGrupo->text(), QStringLiteral("Amigos")); // still shown

    MsgBox::setNextAnswer(MsgBox::Yes);
    w.cmdEliminar_Click();
    EXPECT_EQ(contactCount(), 2);
    // An empty result from cmdEditarNome for the deleted id shows the row is gone.
    EXPECT_TRUE(DE::instance().run("cmdEditarNome", {QString::number(ids[1])}).eof());
    EXPECT_EQ(w.ListaNomes->ListCount(), 2);
    // After a delete the list reloads. With two rows left nothing is selected, so delete is
    // disabled again.
    EXPECT_EQ(w.ListaNomes->ListIndex(), -1); // reloaded; nothing selected with two left
    EXPECT_FALSE(w.cmdEliminar->isEnabled());
}

// The two names are equal, so only the shown contact's id can tell which row to delete.
TEST_F(Commands, DeleteOfOneOfTwoEqualNamesDeletesTheOneShown)
{
    Main &w = openWith({"Ana", "Ana"});
    w.selectContactById(ids[1]);
    MsgBox::setNextAnswer(MsgBox::Yes);
    w.cmdEliminar_Click();
    EXPECT_FALSE(DE::instance().run("cmdEditarNome", {QString::number(ids[0])}).eof());
    EXPECT_TRUE(DE::instance().run("cmdEditarNome", {QString::number(ids[1])}).eof());
    // One contact left: it is selected and shown.
    EXPECT_EQ(w.ListaNomes->ListIndex(), 0);
    EXPECT_EQ(state().IDContactoActual, ids[0]);
}

// --- previous and next ---

struct StepCase
{
    // Number of contacts added before the window opens.
    int rows;
    int from; // -1: none selected
    // true calls Nome_Seguinte and false calls Nome_Anterior.
    bool next;
    int to;
};

class Navigation : public Commands, public ::testing::WithParamInterface<StepCase>
{
};

// The list wraps at both ends. With 5 rows, previous from 0 gives 4 and next from 4 gives 0. With
// none selected, next gives 0 and previous gives 4. With 1 row, both stay at 0. An empty list
// stays at -1.
TEST_P(Navigation, StepsAndWrapsAroundTheList)
{
    for (int i = 0; i < GetParam().rows; ++i)
        ids.append(addContact(QStringLiteral("Contact %1").arg(i)));
    Main &w = open();
    w.ListaNomes->setListIndex(GetParam().from);
    GetParam().next ? w.Nome_Seguinte() : w.Nome_Anterior();
    EXPECT_EQ(w.ListaNomes->ListIndex(), GetParam().to);
    // Only a real selection is checked against the panel, which must show the contact whose item
    // data sits at the new index.
    if (GetParam().to >= 0) { // the panel shows the contact stepped to
        EXPECT_EQ(state().IDContactoActual, w.ListaNomes->ItemData(GetParam().to));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, Navigation,
                         ::testing::Values(StepCase{5, 0, false, 4}, StepCase{5, 4, true, 0},
                                           StepCase{5, -1, true, 0}, StepCase{5, -1, false, 4},
                                           StepCase{5, 2, false, 1}, StepCase{5, 2, true, 3},
                                           StepCase{1, 0, true, 0}, StepCase{1, 0, false, 0},
                                           StepCase{0, -1, true, -1}, StepCase{0, -1, false, -1}));

// --- find, envelope, e-mail ---

TEST_F(Commands, FindOpensAndClosesTheSearchWindowButNotOnAnEmptyList)
{
    Main &w = open();
    w.procurar_Click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    // With no contacts, Find shows critical text 60 and opens nothing.
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(60));
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::Critical);

    ids.append(addContact(QStringLiteral("Ana")));
    ids.append(addContact(QStringLiteral("Bruno")));
    // The contacts are added after the window opened, so the list is reloaded before searching.
    w.Carregar_Tabela();
    // The search window is looked up again each time, because closing it deletes it.
    const auto searchWindow = [&] { return w.findChild<frmProcurar *>(); };
    w.procurar_Click();
    ASSERT_NE(searchWindow(), nullptr);
    EXPECT_TRUE(searchWindow()->isVisible());
    EXPECT_TRUE(w.isEnabled());
    // A second click closes the open search window.
    w.procurar_Click();
    // Deferred deletes run here, so the deleted window no longer shows up as a child.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(searchWindow(), nullptr);

    // Closed by its own close box, it opens again.
    w.procurar_Click();
    ASSERT_NE(searchWindow(), nullptr);
    searchWindow()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.procurar_Click();
    ASSERT_NE(searchWindow(), nullptr);
    EXPECT_TRUE(searchWindow()->isVisible());
    searchWindow()->close();
}

TEST_F(Commands, EnvelopeNeedsASelectedContact)
{
    int opened = 0;
    neighbours().envelope = [&] { ++opened; };
    Main &w = openWith({"Ana", "Bruno"});
    w.ImprimirEnvelope_Click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    // With nothing selected, the message is text 165 and text 166 joined by CR LF, and the
    // envelope entry is not called.
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(165) + QStringLiteral("\r\n") + Ler_Texto(166));
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::Critical);
    EXPECT_EQ(opened, 0);

    w.ListaNomes->setListIndex(0);
    w.ImprimirEnvelope_Click();
    EXPECT_EQ(opened, 1);
}

struct MailCase
{
    const char *name;
    const char *email1;
    const char *email2;
    // An empty string means nothing is opened.
    const char *opened; // "chooser" for the address chooser
};

class MailCommand : public Commands, public ::testing::WithParamInterface<MailCase>
{
};

TEST_P(MailCommand, OpensTheOneAddressOrLetsTheUserChoose)
{
    ids.append(addContact(QStringLiteral("Ana"), {{"Email1", QString::fromUtf8(GetParam().email1)},
                                                  {"Email2", QString::fromUtf8(GetParam().email2)}}));
    Main &w = open();
    bool mainEnabledWhileChoosing = true;
    bool chooser = false;
    // The handler records whether the main window was disabled while the chooser was modal, and
    // whether the modal window was the chooser.
    Forms::setModalHandler([&](QWidget *window) {
        mainEnabledWhileChoosing = w.isEnabled();
        chooser = qobject_cast<frmEmail *>(window) != nullptr;
        window->close();
    });
    w.Email_Click();

    const QString expected = QString::fromUtf8(GetParam().opened);
    // Both addresses set means the chooser opens and nothing is opened directly. No address means
    // nothing opens at all. One address opens a single mailto URL.
    if (expected == QLatin1String("chooser")) {
        EXPECT_EQ(Forms::modalWindows().size(), 1);
        EXPECT_TRUE(chooser);
        EXPECT_FALSE(mainEnabledWhileChoosing);
        EXPECT_TRUE(Shell::opened().isEmpty());
    } else if (expected.isEmpty()) {
        EXPECT_TRUE(Shell::opened().isEmpty());
    } else {
        ASSERT_EQ(Shell::opened().size(), 1);
        const QUrl url = Shell::opened().first();
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        // In the QuestionMarkAndAmpersand case, "?" and "&" stay inside the path, so no query or
        // headers are added.
        EXPECT_EQ(url.path(), expected); // the whole address, never headers
        EXPECT_FALSE(url.hasQuery());
        EXPECT_EQ(state().EnderecoAbrir, QStringLiteral("mailto:") + expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MailCommand,
    ::testing::Values(MailCase{"SecondOnly", "", "bruno@example.org", "bruno@example.org"},
                      MailCase{"FirstOnly", "ana@example.org", "", "ana@example.org"},
                      MailCase{"QuestionMarkAndAmpersand", "ana?cc=eve@example.org&subject=x@example.org", "",
                               "ana?cc=eve@example.org&subject=x@example.org"},
                      MailCase{"Both", "ana@example.org", "bruno@example.org", "chooser"},
                      MailCase{"None", "", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// --- pages, read-me, date, photo ---

TEST_F(Commands, HelpSuggestionAndReadMeOpenTheirPagesAndFile)
{
    Main &w = open();
    w.TopicosAjuda_Click();
    w.Sugerir_Click();
    w.Leiame_Click();
    // The three commands open in call order: the help page and the suggestion page on the product
    // host, then leiame.txt beside the program as a local file URL.
    ASSERT_EQ(Shell::opened().size(), 3);
    EXPECT_EQ(Shell::opened().at(0), LinkAddress::productPage(QStringLiteral("/zembra/ajuda.php")));
    EXPECT_EQ(Shell::opened().at(1), LinkAddress::productPage(QStringLiteral("/sugerir.htm")));
    EXPECT_EQ(Shell::opened().at(2),
              QUrl::fromLocalFile(QDir(programDir()).filePath(QStringLiteral("leiame.txt"))));
}

#ifndef Q_OS_WIN
TEST_F(Commands, TheDateButtonStartsTheDesktopsSettingsWhereThereAreAny)
{
    // PATH and the desktop name are saved here and restored before the asserts, so a failed ASSERT
    // cannot leave them changed for later tests.
    const QByteArray path = qgetenv("PATH");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    QTemporaryDir programs;
    qputenv("PATH", programs.path().toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    Main &w = open();

    // PATH holds only an empty temporary directory, so no settings program is found and nothing is
    // started.
    w.cmdData_Click();
    EXPECT_TRUE(Shell::started().isEmpty());

    QFile settings(QDir(programs.path()).filePath(QStringLiteral("gnome-control-center")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.close();
    // An empty file with owner execute permission is enough to be found on PATH. The second click
    // starts it with the "datetime" argument.
    settings.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    w.cmdData_Click();
    qputenv("PATH", path);
    qputenv("XDG_CURRENT_DESKTOP", desktop);

    ASSERT_EQ(Shell::started().size(), 1);
    EXPECT_EQ(Shell::started().first().program, settings.fileName());
    EXPECT_EQ(Shell::started().first().arguments, QStringList{QStringLiteral("datetime")});
}
#endif

TEST_F(Commands, TheThumbnailOpensTheViewerWithTheFullSizePhoto)
{
    // The picture is 640 by 480. The viewer must show it at that full size, not as the thumbnail.
    writePicture(QStringLiteral("ana.png"), QSize(640, 480));
    ids.append(addContact(QStringLiteral("Ana"), {{"Fotografia", "ana.png"}}));
    Main &w = open();
    w.Thumb_Click();
    auto *viewer = w.findChild<frmVerImagem *>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // The viewer leaves the main window enabled, unlike the modal editor.
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(viewer->Image1->pixmap().size(), QSize(640, 480));
    viewer->close();
}

// --- the organiser's commands, through their entry points ---

TEST_F(Commands, NewMemoAsksForATitlePlaysItsSoundAndOpensTheMemo)
{
    QStringList memos;
    neighbours().novoMemo = [&](const QString &title) { memos << title; };
    Main &w = open();
    w.Memo_Click(); // cancelled
    // Only the second prompt gets an answer, so the memo entry runs once with "Compras" even
    // though both prompts are recorded.
    CommonDialog::setNextInput(QStringLiteral("Compras"));
    w.Memo_Click();
    EXPECT_EQ(memos, QStringList{QStringLiteral("Compras")});
    ASSERT_EQ(CommonDialog::asked().size(), 2);
    EXPECT_EQ(CommonDialog::asked().last().prompt, Ler_Texto(88));
    EXPECT_EQ(CommonDialog::asked().last().title, QStringLiteral("Memo"));
    EXPECT_EQ(CommonDialog::asked().last().defaultText, QStringLiteral("Memo"));
    // The sound is played once across the two clicks, only for the memo that was opened.
    EXPECT_EQ(Sound::played(), QStringList{QDir(programDir()).filePath(QStringLiteral("memo.wav"))});
}

TEST_F(Commands, BirthdaysFillTheListAndShowItModeless)
{
    int filled = 0;
    QList<bool> shownModal;
    // The list is filled once and shown once with modal false.
    neighbours().Listar_Aniversarios = [&] { return ++filled; };
    neighbours().mostrarAniversarios = [&](bool modal) { shownModal << modal; };
    Main &w = open();
    w.Aniversarios_Click();
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(shownModal, QList<bool>{false});
}

// --- the toolbar ---

TEST_F(Commands, ToolbarButtonsRunTheirCommandByExactKey)
{
    Main &w = openWith({"Ana", "Bruno", "Carla"});
    state().PermAdicionar = false;

    // Keys match exactly: "Novo_Contacto" and "unknown" do nothing, so no message appears and the
    // selection stays at -1.
    w.Toolbar1_ButtonClick(QStringLiteral("Novo_Contacto"));
    w.Toolbar1_ButtonClick(QStringLiteral("unknown"));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(w.ListaNomes->ListIndex(), -1);

    // The lower-case key reaches New, whose right was removed above, so text 102 is shown.
    w.Toolbar1_ButtonClick(QStringLiteral("novo_contacto"));
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().text, Ler_Texto(102));
    // "baixo" steps from none selected to 0. "cima" then wraps from 0 to 2, the last of three.
    w.Toolbar1_ButtonClick(QStringLiteral("baixo"));
    EXPECT_EQ(w.ListaNomes->ListIndex(), 0);
    w.Toolbar1_ButtonClick(QStringLiteral("cima"));
    EXPECT_EQ(w.ListaNomes->ListIndex(), 2);
    w.Toolbar1_ButtonClick(QStringLiteral("ajuda"));
    EXPECT_EQ(Shell::opened(), QList<QUrl>{LinkAddress::productPage(QStringLiteral("/zembra/ajuda.php"))});
}

TEST_F(Commands, EveryToolbarButtonHasItsOwnPicture)
{
    Main &w = open();
    QSet<qint64> pictures;
    for (QAction *button : w.Toolbar1->actions()) {
        const QImage picture = button->icon().pixmap(24, 24).toImage();
        ASSERT_FALSE(picture.isNull()) << button->objectName().toStdString();
        // Each button's 24 by 24 picture is hashed by its bytes. The set size equals the action
        // count only if no two buttons share a picture.
        pictures.insert(
            qHash(QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), w.Toolbar1->actions().size());
    // The four field icons on the panel must each have a picture.
    for (QLabel *icon : {w.imgTelefone1, w.imgTelemovel1, w.imgEmail1, w.imgObservacoes})
        EXPECT_FALSE(icon->pixmap().isNull()) << icon->objectName().toStdString();
}

} // namespace
