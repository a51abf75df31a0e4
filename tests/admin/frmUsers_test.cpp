/*
 * Tests the dialogs that create, edit and delete users against the book's database and its config
 * file. owners() reduces the owner columns of memos, tasks, mail accounts and groups to a single
 * text, so a test can compare who owns what before and after an action. UserDialogsTest starts the
 * program in SetUp, and its helpers add one record of each kind for an owner and read back a
 * user's name, password and rights. DeleteUserTest adds a logged-in user who has records of his
 * own alongside records of owner 0. The tests cover takeover by the first user, rollback on
 * failure, name and password rules, editing rules, deletion with and without a question, the
 * settings that apply after a self-deletion, and the main window being paused while each dialog is
 * open.
 */
#include "admin/UsersFixture.h"
#include "admin/frmDeleteUser.h"
#include "admin/frmEditUser.h"
#include "admin/frmNovoUser.h"
#include "admin/frmOpcoes.h"

#include <gtest/gtest.h>

namespace {

// Owners of the records of every kind, as one text per table ("memos: 0 3").
QString owners()
{
    // One entry per table, such as "TblMemos: 0 7" for two memos owned by 0 and 7, joined with ";
    // ". An empty table gives its name followed by a colon and a trailing blank.
    QStringList lines;
    // The owner column is named differently in the first two tables than in the last two.
    for (const auto &[table, column] :
         {std::pair{"TblMemos", "Utilizador"}, std::pair{"TblTarefas", "Utilizador"},
          std::pair{"TblEmails", "IdUtilizador"}, std::pair{"TblGrupos", "IdUtilizador"}}) {
        // Table and column come only from the fixed list above; ORDER BY ID lists the owners in
        // insertion order, so the text depends on nothing but the data.
        const Recordset rows = DE::instance()
                                   .cn
                                   .statement(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                                                  .arg(QLatin1String(column), QLatin1String(table))
                                                  .toUtf8())
                                   .fetchAll();
        QStringList values;
        for (int row = 0; row < rows.RecordCount(); ++row)
            values << rows.text(row, 0);
        lines << QLatin1String(table) + u':' + u' ' + values.join(u' ');
    }
    return lines.join(QStringLiteral("; "));
}

class UserDialogsTest : public UsersTest
{
  protected:
    // The program is started after the base setup, so each test begins with a running main window;
    // a test can call start() again after resetting the state.
    void SetUp() override
    {
        UsersTest::SetUp();
        start();
    }

    // One memo, task, mail account and group of that owner.
    static void addRecords(qint64 owner)
    {
        // The owner id goes to each command as text; the remaining arguments are fixed values the
        // commands accept.
        const QString id = QString::number(owner);
        DE &de = DE::instance();
        de.run("cmdAdicionarMemo",
               {QStringLiteral("memo"), QString(), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("Arial"), QStringLiteral("8"),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), id});
        de.run("cmdAdicionarTarefa", {QStringLiteral("task"), QStringLiteral("01-01-2030"),
                                      QStringLiteral("10:00"), id, QStringLiteral("1")});
        de.run("cmdInserirEmail",
               {QStringLiteral("a@b.pt"), QStringLiteral("pop.b.pt"), QStringLiteral("a"), QString(), id});
        // The owner id is part of the group name, so a test can later find this group in the main
        // window's group filter.
        de.run("cmdInserirGrupo", {QStringLiteral("group of ") + id, id});
    }

    // Whether the stored password of the user is that one.
    static bool passwordIs(qint64 id, const QString &password)
    {
        const Recordset user = DE::instance().run("cmdEditarUser", {QString::number(id)});
        // The stored value is checked through verifyPassword rather than compared as text.
        return Passwords::verifyPassword(user.textOrEmpty(QStringLiteral("Pass")), password);
    }

    static QString storedName(qint64 id)
    {
        return DE::instance()
            .run("cmdEditarUser", {QString::number(id)})
            .textOrEmpty(QStringLiteral("Utilizador"));
    }

    static QString storedRights(qint64 id)
    {
        const Recordset user = DE::instance().run("cmdEditarUser", {QString::number(id)});
        QString rights;
        // Six columns in a fixed order, each holding one character: "111111" means every right,
        // and "001000" means only Editar.
        for (const char *column : {"SystemTray", "Adicionar", "Editar", "Eliminar", "Grupos", "Utilizadores"})
            rights += user.text(QLatin1String(column));
        return rights;
    }
};

// --- creation ---

TEST_F(UserDialogsTest, TheFirstUserIsProposedAsAdminAndTakesOverTheWholeBook)
{
    // Records of owner 0 and of an owner 7 who no longer exists; both must pass to the new first
    // user.
    addRecords(0);
    addRecords(7); // left by an earlier user
    {
        frmNovoUser dialog(main.get());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), Ler_Texto(89));
        EXPECT_EQ(dialog.txtUser->text(), QStringLiteral("Admin"));
        // 5 is the length of "Admin", so the cursor sits at the end of the proposed name.
        EXPECT_EQ(dialog.txtUser->cursorPosition(), 5);
        EXPECT_TRUE(dialog.cmdOk->isEnabled());
        // The five management rights are checked and locked for the first user, while the tray
        // option is left free.
        for (QCheckBox *box : {dialog.cbAdicionar, dialog.cbEditar, dialog.cbEliminar, dialog.cbGrupos,
                               dialog.cbUtilizadores}) {
            EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        }
        EXPECT_FALSE(dialog.cbSystemTray->isChecked());
        EXPECT_TRUE(dialog.cbSystemTray->isEnabled());

        dialog.txtPass1->setText(QStringLiteral("pw"));
        dialog.txtPass2->setText(QStringLiteral("pw"));
        dialog.cbSystemTray->setChecked(true);
        dialog.cmdOk_Click();

        EXPECT_FALSE(dialog.isVisible());
    }
    // idExacto gives 0 when no user has that name, which is why a positive id proves the user was
    // created.
    const qint64 id = UserForm::idExacto(QStringLiteral("Admin"));
    ASSERT_GT(id, 0);
    EXPECT_TRUE(passwordIs(id, QStringLiteral("pw")));
    // All six, because the tray option checked above is the only one not forced on.
    EXPECT_EQ(storedRights(id), QStringLiteral("111111"));
    const QString n = QString::number(id);
    EXPECT_EQ(
        owners(),
        QStringLiteral("TblMemos: %1 %1; TblTarefas: %1 %1; TblEmails: %1 %1; TblGrupos: %1 %1").arg(n));
    // Per-user settings live in sections named by a prefix plus the user id; the first user gets
    // mail notification on every 60 minutes, the messenger off and no mail sound.
    const QString mail = QStringLiteral("emailnotify") + n;
    EXPECT_EQ(ini(mail, QStringLiteral("activo")), QStringLiteral("1"));
    EXPECT_EQ(ini(mail, QStringLiteral("minutos")), QStringLiteral("60"));
    EXPECT_EQ(ini(QStringLiteral("messenger") + n, QStringLiteral("activo")), QStringLiteral("0"));
    EXPECT_TRUE(ini(QStringLiteral("som") + n, QStringLiteral("email")).isEmpty());
    // The running program is now his: name, tray lock and the records he took over.
    EXPECT_EQ(state().UtilizadorActual, QStringLiteral("Admin"));
    EXPECT_TRUE(state().PermSystemTray);
    EXPECT_EQ(state().IDUtilizador, n);
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(" Admin")));
    EXPECT_TRUE(main->isEnabled());

    // From the next start the login is required.
    int logins = 0;
    // Once a user exists, a fresh start must ask for a login, so the counted hook runs exactly
    // once.
    neighbours().loginArranque = [&] { ++logins; };
    resetState();
    start();
    EXPECT_EQ(logins, 1);
}

TEST_F(UserDialogsTest, AFailureWhileTakingOverLeavesTheBookAsItWas)
{
    addRecords(0);
    const QString before = owners();
    // The trigger aborts any update of the groups, so the takeover fails at that step; the checks
    // below require that no user row is left and that no owner change survives, so every step is
    // undone together.
    letTheBookRunTestTriggers();
    sql(QStringLiteral("CREATE TRIGGER NoGroups BEFORE UPDATE ON TblGrupos BEGIN SELECT RAISE(ABORT, 'disk "
                       "trouble'); END"));
    frmNovoUser dialog(main.get());
    dialog.show();
    dialog.cmdOk_Click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(MsgBox::shown().size(), 1);
    // Said in the user's words, the engine's own in the log.
    EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(Ler_Texto(2460)));
    EXPECT_FALSE(MsgBox::shown()[0].text.contains(QStringLiteral("disk trouble")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TblUsers")), 0);
    EXPECT_EQ(owners(), before);
    EXPECT_TRUE(state().UtilizadorActual.isEmpty());
    EXPECT_EQ(state().IDUtilizador, QStringLiteral("0"));
}

TEST_F(UserDialogsTest, ASecondUserChangesNothingOfTheFirst)
{
    const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"), "111111");
    addRecords(ana);
    addRecords(0);
    logIn(QStringLiteral("Ana"), ana, true);
    const QString before = owners();

    frmNovoUser dialog(main.get());
    dialog.show();
    EXPECT_TRUE(dialog.txtUser->text().isEmpty());
    // OK stays off until a name is typed; keyClicks sends real key presses, so the dialog's
    // text-change handling is what enables it.
    EXPECT_FALSE(dialog.cmdOk->isEnabled());
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(box->isEnabled());
    }
    QTest::keyClicks(dialog.txtUser, QStringLiteral("Bruno"));
    EXPECT_TRUE(dialog.cmdOk->isEnabled());
    dialog.cbEditar->setChecked(true);
    dialog.cmdOk_Click();

    const qint64 bruno = UserForm::idExacto(QStringLiteral("Bruno"));
    // Only Editar was checked and the tray box was left empty, giving "001000".
    EXPECT_EQ(storedRights(bruno), QStringLiteral("001000"));
    EXPECT_EQ(owners(), before);
    EXPECT_EQ(state().UtilizadorActual, QStringLiteral("Ana"));
    EXPECT_EQ(state().IDUtilizador, QString::number(ana));
    EXPECT_TRUE(state().PermSystemTray);
}

// One row of the table of new-user cases: why labels the trace, an empty name stands for a
// 300-character name, and refusal is the number of the text expected.
struct NewUserCase
{
    const char *why;
    const char *name;
    const char *pass1;
    const char *pass2;
    int refusal; // text shown, 0 when the user is created
};

TEST_F(UserDialogsTest, NamesAndPasswordsOfANewUser)
{
    addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    const QString longName(300, u'x');
    // Refusals: passwords that differ give text 93, a taken name gives 100, and names no login can
    // match give 2546. A name that differs only in letter case, a name with blanks around it and
    // empty passwords are all accepted as they stand.
    const NewUserCase cases[] = {
        {"passwords that differ", "Rui", "one", "One", 93},
        {"a name taken", "Ana", "", "", 100},
        {"a name differing in letter case", "ANA", "p", "p", 0},
        {"blanks around the name", " Eva ", "p", "p", 0},
        {"another script", "Ζωή 李", "κωδικός", "κωδικός", 0},
        {"a very long name", "", "p", "p", 0},
        {"empty passwords", "Tó", "", "", 0},
        // Names no login can match: nobody could ever log in as him.
        {"a line break", "Rui\nLima", "p", "p", 2546},
        {"a tab", "Rui\tLima", "p", "p", 2546},
        {"a control character", "Rui\x01", "p", "p", 2546},
        {"only blanks", "   ", "p", "p", 2546},
        {"only zero-width and format characters", "\u200B\u2060\u00AD", "p", "p", 2546},
        {"only a filler", "\u3164", "p", "p", 2546},
        {"a line separator", "Rui\u2028", "p", "p", 2546},
    };
    for (const NewUserCase &c : cases) {
        SCOPED_TRACE(c.why);
        // Switched on anew for each case, so messages() holds only what this case showed.
        MsgBox::setTestDouble(true);
        const QString name = *c.name ? QString::fromUtf8(c.name) : longName;
        const int usersBefore = count(QStringLiteral("SELECT count(*) FROM TblUsers"));
        frmNovoUser dialog(main.get());
        dialog.show();
        dialog.txtUser->setText(name);
        dialog.txtPass1->setText(QString::fromUtf8(c.pass1));
        dialog.txtPass2->setText(QString::fromUtf8(c.pass2));
        dialog.cmdOk_Click();
        if (c.refusal) {
            EXPECT_EQ(messages(), QStringList{Ler_Texto(c.refusal)});
            EXPECT_TRUE(dialog.isVisible());
            // After a refusal the dialog stays open with the second password still in place, so it
            // can be corrected.
            EXPECT_EQ(dialog.txtPass2->text(), QString::fromUtf8(c.pass2)) << "kept for correction";
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TblUsers")), usersBefore);
            continue;
        }
        EXPECT_TRUE(messages().isEmpty());
        const qint64 id = UserForm::idExacto(name);
        ASSERT_GT(id, 0);
        EXPECT_EQ(storedName(id), name);
        // He logs in with exactly that name and password.
        resetState();
        state().IdiomaActual = QStringLiteral("InglesUK");
        frmLogin login;
        login.show();
        submit(login, name, QString::fromUtf8(c.pass1));
        EXPECT_EQ(state().IDUtilizador, QString::number(id));
        // Logs back in as the first user, so the next case starts from the same running state.
        logIn(QStringLiteral("Ana"), 1);
    }
}

// --- editing ---

TEST_F(UserDialogsTest, EditingShowsEachUserWithEmptyPasswordBoxes)
{
    const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"), "101010");
    addUser(QStringLiteral("Bruno"), QStringLiteral("b"), "010101");
    logIn(QStringLiteral("Ana"), ana);
    frmEditUser dialog(main.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), Ler_Texto(104));
    // Rights "101010" give tray on, Adicionar off and Editar on, matching the checks below;
    // Adicionar stays enabled because another user exists.
    ASSERT_EQ(dialog.ComboUsers->ListCount(), 2);
    EXPECT_EQ(dialog.ComboUsers->ListIndex(), 0);
    EXPECT_EQ(dialog.txtUser->text(), QStringLiteral("Ana"));
    EXPECT_TRUE(dialog.txtPass1->text().isEmpty());
    EXPECT_TRUE(dialog.cbSystemTray->isChecked());
    EXPECT_FALSE(dialog.cbAdicionar->isChecked());
    EXPECT_TRUE(dialog.cbEditar->isChecked());
    EXPECT_TRUE(dialog.cbAdicionar->isEnabled());

    dialog.txtPass1->setText(QStringLiteral("typed for Ana"));
    // Picking another user reloads every field and clears the password typed for the previous one.
    dialog.ComboUsers->setListIndex(1);
    EXPECT_EQ(dialog.txtUser->text(), QStringLiteral("Bruno"));
    EXPECT_TRUE(dialog.txtPass1->text().isEmpty());
    EXPECT_TRUE(dialog.cbAdicionar->isChecked());
    EXPECT_FALSE(dialog.cbSystemTray->isChecked());

    // A key press would normally select the first entry that starts with that letter; here the
    // selection stays where it was.
    QTest::keyClick(dialog.ComboUsers, Qt::Key_A); // typing picks nothing
    EXPECT_EQ(dialog.ComboUsers->ListIndex(), 1);
    dialog.txtUser->clear();
    EXPECT_FALSE(dialog.cmdOk->isEnabled());
}

TEST_F(UserDialogsTest, PasswordsChangeOnlyWhenTypedTwiceAlike)
{
    // The save helper unchecks Eliminar each time and reports whether the dialog closed; "011111"
    // with Eliminar cleared becomes "011011".
    const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("old"), "011111");
    addUser(QStringLiteral("Bruno"), QStringLiteral("b"));
    logIn(QStringLiteral("Ana"), ana);
    auto save = [&](const QString &pass1, const QString &pass2) {
        MsgBox::setTestDouble(true);
        frmEditUser dialog(main.get());
        dialog.show();
        dialog.cbEliminar->setChecked(false);
        dialog.txtPass1->setText(pass1);
        dialog.txtPass2->setText(pass2);
        dialog.cmdOk_Click();
        return !dialog.isVisible();
    };
    EXPECT_TRUE(save(QString(), QString()));
    EXPECT_TRUE(passwordIs(ana, QStringLiteral("old"))) << "untouched boxes keep the password";
    EXPECT_EQ(storedRights(ana), QStringLiteral("011011"));

    // A password typed only once is refused with text 93, and the stored password stays unchanged.
    EXPECT_FALSE(save(QStringLiteral("new"), QString()));
    EXPECT_EQ(messages(), QStringList{Ler_Texto(93)});
    EXPECT_TRUE(passwordIs(ana, QStringLiteral("old")));

    EXPECT_TRUE(save(QStringLiteral("new"), QStringLiteral("new")));
    EXPECT_TRUE(passwordIs(ana, QStringLiteral("new")));
    EXPECT_FALSE(passwordIs(ana, QStringLiteral("old")));
}

TEST_F(UserDialogsTest, RenamingIsRefusedOnlyForAnotherUsersName)
{
    const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    addUser(QStringLiteral("Bruno"), QStringLiteral("b"));
    logIn(QStringLiteral("Ana"), ana, true);
    // The cases run in order on the same user. Only "Bruno", another user's exact name, is
    // refused; his own name, "ANA" and "bruno" pass because the comparison respects letter case,
    // and "Ana Maria" is his name at the end.
    const std::pair<const char *, bool> cases[] = {
        {"Bruno", false}, {"Ana", true}, {"ANA", true}, {"bruno", true}, {"Ana Maria", true}};
    for (const auto &[name, accepted] : cases) {
        SCOPED_TRACE(name);
        MsgBox::setTestDouble(true);
        frmEditUser dialog(main.get());
        dialog.show();
        const QString before = dialog.txtUser->text();
        dialog.txtUser->setText(QLatin1String(name));
        dialog.cbSystemTray->setChecked(false);
        dialog.cmdOk_Click();
        EXPECT_EQ(!dialog.isVisible(), accepted);
        EXPECT_EQ(storedName(ana), accepted ? QLatin1String(name) : before);
        if (!accepted) {
            EXPECT_EQ(messages(), QStringList{Ler_Texto(100)});
        }
    }
    // He is the running user: the program follows his name and tray lock.
    EXPECT_EQ(state().UtilizadorActual, QStringLiteral("Ana Maria"));
    // The tray box is cleared in every round, and he is the running user, so the program's tray
    // permission follows.
    EXPECT_FALSE(state().PermSystemTray);
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(" Ana Maria")));
}

TEST_F(UserDialogsTest, RenamingToANameNoLoginCanMatchIsRefused)
{
    const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    logIn(QStringLiteral("Ana"), ana, true);
    // A line break, a lone zero-width space, blanks that include a no-break space, and a DEL
    // character: each is refused with text 2546 and the stored name is kept.
    for (const char *name : {"Ana\nMaria", "\u200B", " \u00A0 ", "Ana\x7F"}) {
        SCOPED_TRACE(name);
        MsgBox::setTestDouble(true);
        frmEditUser dialog(main.get());
        dialog.show();
        dialog.txtUser->setText(QString::fromUtf8(name));
        dialog.cmdOk_Click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messages(), QStringList{Ler_Texto(2546)});
        EXPECT_EQ(storedName(ana), QStringLiteral("Ana"));
    }
}

TEST_F(UserDialogsTest, EditingAnotherUserLeavesTheRunningProgramAlone)
{
    const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    const qint64 bruno = addUser(QStringLiteral("Bruno"), QStringLiteral("b"));
    // Editing another user must change that user's stored record while leaving the running user's
    // name and tray permission as they were.
    logIn(QStringLiteral("Ana"), ana, false);
    frmEditUser dialog(main.get());
    dialog.show();
    dialog.ComboUsers->setListIndex(1);
    dialog.txtUser->setText(QStringLiteral("Bruno Lima"));
    dialog.cbSystemTray->setChecked(true);
    dialog.cmdOk_Click();
    EXPECT_EQ(storedName(bruno), QStringLiteral("Bruno Lima"));
    EXPECT_EQ(storedRights(bruno), QStringLiteral("111111"));
    EXPECT_EQ(state().UtilizadorActual, QStringLiteral("Ana"));
    EXPECT_FALSE(state().PermSystemTray);
}

TEST_F(UserDialogsTest, TheOnlyUserKeepsHisManagementRights)
{
    // Rights "010111": tray off, Adicionar on, Editar off, the rest on. As the only user he cannot
    // change the five management boxes, yet they show what is stored.
    const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"), "010111");
    logIn(QStringLiteral("Ana"), ana);
    frmEditUser dialog(main.get());
    dialog.show();
    for (QCheckBox *box :
         {dialog.cbAdicionar, dialog.cbEditar, dialog.cbEliminar, dialog.cbGrupos, dialog.cbUtilizadores})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_FALSE(dialog.cbEditar->isChecked()) << "shows what is stored";
    EXPECT_TRUE(dialog.cbSystemTray->isEnabled());
    dialog.cbSystemTray->setChecked(true);
    dialog.txtUser->setText(QStringLiteral("Ana Admin"));
    dialog.cmdOk_Click();
    // Only the tray bit changed, giving "110111": the locked boxes keep their stored values
    // instead of being forced on.
    EXPECT_EQ(storedRights(ana), QStringLiteral("110111"));
    EXPECT_EQ(storedName(ana), QStringLiteral("Ana Admin"));
}

// --- deletion ---

class DeleteUserTest : public UserDialogsTest
{
  protected:
    void SetUp() override
    {
        UserDialogsTest::SetUp();
        // Records of owner 0 are added before hers, so in every table owners() lists 0 first and
        // then her id.
        ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
        addRecords(0);
        addRecords(ana);
        logIn(QStringLiteral("Ana"), ana, true);
        main->Actualizar_Titulo();
    }

    // Deletes the user shown at that entry, answering question 173 if it comes.
    bool remove(int entry, MsgBox::Result answer = MsgBox::Yes)
    {
        MsgBox::setTestDouble(true);
        MsgBox::setNextAnswer(answer);
        frmDeleteUser dialog(main.get());
        dialog.show();
        dialog.ComboUsers->setListIndex(entry);
        dialog.cmdOk_Click();
        return !dialog.isVisible();
    }

    qint64 ana = 0;
};

TEST_F(DeleteUserTest, AnotherUsersTasksMemosAndMailGoOnlyAfterYes)
{
    const qint64 bruno = addUser(QStringLiteral("Bruno"), QStringLiteral("b"));
    addRecords(bruno);
    const QString before = owners();

    // Answering No to question 173 closes nothing and changes no owner, and Bruno is still found.
    EXPECT_FALSE(remove(1, MsgBox::No));
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(173));
    EXPECT_EQ(MsgBox::shown()[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(owners(), before);
    EXPECT_GT(UserForm::idExacto(QStringLiteral("Bruno")), 0);

    EXPECT_TRUE(remove(1, MsgBox::Yes));
    EXPECT_EQ(UserForm::idExacto(QStringLiteral("Bruno")), 0);
    const QString a = QString::number(ana);
    // His group is shared now, so its contacts stay reachable; the rest is gone.
    EXPECT_EQ(owners(),
              QStringLiteral("TblMemos: 0 %1; TblTarefas: 0 %1; TblEmails: 0 %1; TblGrupos: 0 %1 0").arg(a));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());
    bool listed = false;
    for (int i = 0; i < main->ComboGrupos->ListCount(); ++i)
        listed |= main->ComboGrupos->List(i) == QStringLiteral("group of ") + QString::number(bruno);
    EXPECT_TRUE(listed) << "the shared group appears in the filter";
}

// A user with a mail account and a group but no tasks or memos is deleted without a question; his
// mail account goes with him.
TEST_F(DeleteUserTest, AUserWithoutTasksOrMemosGoesWithoutAQuestion)
{
    const qint64 bruno = addUser(QStringLiteral("Bruno"), QStringLiteral("b"));
    const QString b = QString::number(bruno);
    DE::instance().run("cmdInserirEmail", {QStringLiteral("b@b.pt"), QString(), QString(), QString(), b});
    DE::instance().run("cmdInserirGrupo", {QStringLiteral("Bruno's"), b});
    EXPECT_TRUE(remove(1));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TblUsers WHERE ID = ") + b), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TblEmails WHERE IdUtilizador = ") + b), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT IdUtilizador FROM TblGrupos WHERE NomeGrupo = 'Bruno''s'")), 0);
}

// While another user exists, the running user's own entry is refused with text 107 under title
// 108, and nothing is removed.
TEST_F(DeleteUserTest, TheLoggedInUserCannotDeleteHimselfWhileOthersExist)
{
    addUser(QStringLiteral("Bruno"), QStringLiteral("b"));
    const QString before = owners();
    EXPECT_FALSE(remove(0));
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(107));
    EXPECT_EQ(MsgBox::shown()[0].title, Ler_Texto(108));
    EXPECT_EQ(owners(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TblUsers")), 2);
}

// The only user deleting himself gets no question; his records pass to owner 0, the running state
// is emptied, and the title keeps the trailing blank where a name would go.
TEST_F(DeleteUserTest, TheOnlyUserDeletingHimselfLeavesABookWithoutUsers)
{
    EXPECT_TRUE(remove(0));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TblUsers")), 0);
    EXPECT_EQ(owners(), QStringLiteral("TblMemos: 0 0; TblTarefas: 0 0; TblEmails: 0 0; TblGrupos: 0 0"));
    EXPECT_TRUE(state().UtilizadorActual.isEmpty());
    EXPECT_FALSE(state().PermSystemTray);
    EXPECT_EQ(state().IDUtilizador, QStringLiteral("0"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Zembra ") + state().VersaoBD + u' ');
}

TEST_F(DeleteUserTest, AfterDeletingHimselfTheBookRunsWithItsOwnSettingsNotHis)
{
    const auto write = [this](const QString &section, const char *key, const char *value) {
        ASSERT_TRUE(Profile::write(filePath(QStringLiteral("config.ini")), section, QLatin1String(key),
                                   QLatin1String(value)));
    };
    // Ana's login loaded her sections into the state; after the deletion the state must come from
    // the owner-0 sections, and a setting missing there takes the value a fresh start has.
    const QString a = QString::number(ana);
    write(QStringLiteral("emailnotify0"), "activo", "0");
    write(QStringLiteral("emailnotify0"), "minutos", "30");
    write(QStringLiteral("emailnotify") + a, "activo", "1");
    write(QStringLiteral("emailnotify") + a, "minutos", "15");
    write(QStringLiteral("messenger") + a, "activo", "1");
    write(QStringLiteral("som") + a, "email", "/home/ana/ding.wav");
    SharedState &s = state(); // as her login read them
    s.EmailNotifyActivo = 1;
    s.EmailNotifyMinutos = 15;
    s.MessengerActivo = 1;
    s.SomEmail = QStringLiteral("/home/ana/ding.wav");

    ASSERT_TRUE(remove(0));
    EXPECT_EQ(s.EmailNotifyActivo, 0);
    EXPECT_EQ(s.EmailNotifyMinutos, 30);
    EXPECT_EQ(s.MessengerActivo, 0) << "nothing stored for the book: what a fresh start has";
    EXPECT_EQ(s.SomEmail, QString());

    // Options confirmed without touching a page keeps the book's values.
    frmOpcoes::abrir(false);
    ASSERT_NE(frmOpcoes::instance(), nullptr);
    QTest::mouseClick(frmOpcoes::instance()->cmdOk, Qt::LeftButton);
    const QString ini = filePath(QStringLiteral("config.ini"));
    EXPECT_EQ(Profile::read(ini, QStringLiteral("emailnotify0"), QStringLiteral("activo")), "0");
    EXPECT_EQ(Profile::read(ini, QStringLiteral("emailnotify0"), QStringLiteral("minutos")), "30");
    EXPECT_EQ(Profile::read(ini, QStringLiteral("messenger0"), QStringLiteral("activo")), "0");
    EXPECT_EQ(Profile::read(ini, QStringLiteral("som0"), QStringLiteral("email")), QString());
}

TEST_F(DeleteUserTest, AloneWithoutTasksOrMemosHisMailGoesAndHisGroupsAreShared)
{
    sql(QStringLiteral(
            "DELETE FROM TblTarefas WHERE Utilizador = %1; DELETE FROM TblMemos WHERE Utilizador = %1")
            .arg(ana));
    EXPECT_TRUE(remove(0));
    // With no tasks or memos left, only her mail account is removed and her group passes to owner
    // 0.
    EXPECT_EQ(owners(), QStringLiteral("TblMemos: 0; TblTarefas: 0; TblEmails: 0; TblGrupos: 0 0"));
}

// --- the main window opens the dialogs over itself ---

TEST_F(UserDialogsTest, EachDialogOpensOverTheDisabledMainWindowAndGivesItBack)
{
    addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    // Each main-window command is paired with the object name of the dialog it must open.
    const std::pair<void (Main::*)(), const char *> commands[] = {
        {&Main::CriarUtilizadores_Click, "frmNovoUser"},
        {&Main::EditarUtilizadores_Click, "frmEditUser"},
        {&Main::EliminarUtilizadores_Click, "frmDeleteUser"}};
    for (const auto &[command, name] : commands) {
        SCOPED_TRACE(name);
        Forms::setTestDouble(true);
        bool seen = false;
        // The handler runs while the dialog is modal; it checks that the main window and its task
        // timer are paused, then closes the dialog so the command can return.
        Forms::setModalHandler([&](QWidget *window) {
            seen = true;
            EXPECT_EQ(window->objectName(), QLatin1String(name));
            EXPECT_FALSE(main->isEnabled());
            EXPECT_TRUE(window->isEnabled());
            EXPECT_FALSE(main->timerTarefas->Enabled());
            window->close();
        });
        ((*main).*command)();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(main->timerTarefas->Enabled());
    }
}

} // namespace
