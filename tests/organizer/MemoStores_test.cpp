// Memo stores that fail or meet another copy of the program: a full disk, a
// read-only book and a book another program holds are said in the interface
// language with the text kept and Save shown, Exit asks before it loses the
// text, and a memo deleted or changed by another copy on the same book is
// never overwritten or dropped without the user's choice.

#include "data/Commands.h"
#include "organizer/MemoFixture.h"
#include "support/MountedFolder.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("Compras");

// Another copy of the program on the same book: a connection of its own that
// runs the program's commands, as that copy's windows would.
class OtherCopy
{
  public:
    OtherCopy() : m_cn(DE::bookFile()) {}

    void run(const char *name, const QStringList &params)
    {
        const Command *command = findCommand(name);
        ASSERT_NE(command, nullptr) << name;
        Statement &statement = m_cn.statement(QByteArray(command->sql));
        for (int i = 0; i < params.size(); ++i) {
            if (command->params[i] == 'I')
                statement.bindInt(i + 1, params[i].toLongLong());
            else
                statement.bindText(i + 1, params[i]);
        }
        statement.execute();
    }

    Connection &cn() { return m_cn; }

  private:
    Connection m_cn;
};

class MemoStores : public Memos
{
  protected:
    void TearDown() override
    {
        // The book goes back where the fixture expects it before the folder goes.
        main.reset();
        DE::reset();
        state().CaminhoBD = QDir::toNativeSeparators(databasePath());
        Memos::TearDown();
    }

    // The book moves to 'folder' (copied while closed, so all of it is in the
    // file) and the program goes on with it there.
    void moveBookTo(const QString &folder)
    {
        DE::reset();
        const QString moved = QDir(folder).filePath(QStringLiteral("zembra.mdb"));
        ASSERT_TRUE(QFile::copy(databasePath(), moved));
        state().CaminhoBD = QDir::toNativeSeparators(moved);
        DE::instance();
    }
};

// --- a store the book refuses ---

enum class Cause { DiskFull, ReadOnly, Held };

struct FailureCase
{
    const char *name;
    Cause cause;
    int words; // the cause as the user reads it
};

class MemoStoreFails : public MemoStores, public ::testing::WithParamInterface<FailureCase>
{
  protected:
    void TearDown() override
    {
        m_other.reset();
        m_nobody.reset();
        main.reset();
        DE::reset();
        state().CaminhoBD = QDir::toNativeSeparators(databasePath());
        m_disk.reset();
        MemoStores::TearDown();
    }

    // Where the book lives for the case, before any memo is made.
    void placeBook()
    {
        if (GetParam().cause == Cause::DiskFull) {
            m_disk.emplace(filePath(QStringLiteral("small")));
            ASSERT_TRUE(m_disk->mounted());
            moveBookTo(m_disk->path());
        } else if (GetParam().cause == Cause::ReadOnly) {
            // A folder where the user may write, holding a book he may only read.
            const QString shared = filePath(QStringLiteral("shared"));
            ASSERT_TRUE(QDir().mkpath(shared));
            QFile::setPermissions(shared, QFile::Permissions(0x7777));
            moveBookTo(shared);
        }
    }

    void bringCause()
    {
        switch (GetParam().cause) {
        case Cause::DiskFull:
            m_disk->fill(); // whatever space is left goes to another file
            break;
        case Cause::ReadOnly: {
            const QString book = DE::bookFile();
            DE::reset();
            QFile::setPermissions(book, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            m_nobody.emplace(programDir());
            DE::instance(); // the user's own program opens the book he cannot write
            break;
        }
        case Cause::Held:
            m_other = std::make_unique<OtherCopy>();
            m_other->cn().execute("BEGIN IMMEDIATE");
            DE::instance().cn.setLockWait({300, {}});
            break;
        }
    }

    void removeCause()
    {
        switch (GetParam().cause) {
        case Cause::DiskFull:
            m_disk->freeRoom();
            break;
        case Cause::ReadOnly: {
            const QString book = DE::bookFile();
            DE::reset();
            m_nobody.reset();
            QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
            DE::instance();
            break;
        }
        case Cause::Held:
            m_other->cn().execute("ROLLBACK");
            m_other.reset();
            break;
        }
    }

    std::optional<MountedFolder> m_disk;
    std::optional<ActingAsNobody> m_nobody;
    std::unique_ptr<OtherCopy> m_other;
};

TEST_P(MemoStoreFails, SaveSaysWhyKeepsTheTextAndExitAsksUntilItIsStored)
{
    placeBook();
    sql("DELETE FROM TblTarefas"); // Exit asks only about the memo
    frmMemo *memo = create(kTitle);
    ASSERT_NE(memo, nullptr);
    ASSERT_FALSE(memo->txtId.isEmpty());
    bringCause();

    // Larger than any room the book's files still have.
    memo->txtMemo->setPlainText(QStringLiteral("leite e ovos\n").repeated(16000));
    type(memo, QStringLiteral(" leite e pao"));
    const QString typed = memo->txtMemo->toPlainText();
    MsgBox::setTestDouble(true);
    memo->cmdGuardar->click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text,
              Ler_Texto(2500) + QStringLiteral("\n\n") + Ler_Texto(GetParam().words));
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_EQ(memo->txtMemo->toPlainText(), typed);
    EXPECT_FALSE(memo->cmdGuardar->isHidden());

    // Exit says what would be lost; No stays with everything as it was.
    MsgBox::setNextAnswer(MsgBox::No);
    main->Sair_Click();
    ASSERT_EQ(MsgBox::shown().size(), 2);
    const MsgBox::Shown &question = MsgBox::shown()[1];
    EXPECT_EQ(question.buttons, MsgBox::YesNo);
    EXPECT_TRUE(question.text.startsWith(Ler_Texto(2501))) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(kTitle + QStringLiteral(": ") + Ler_Texto(GetParam().words)));
    EXPECT_TRUE(question.text.endsWith(Ler_Texto(2502)));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(frmMemo::abertos(), QList<frmMemo *>{memo});
    EXPECT_EQ(memo->txtMemo->toPlainText(), typed);

    // Once the cause is gone, Save stores it and Exit asks nothing more.
    removeCause();
    memo->cmdGuardar->click();
    EXPECT_EQ(MsgBox::shown().size(), 2);
    EXPECT_TRUE(memo->cmdGuardar->isHidden());
    EXPECT_EQ(storedText(memo->txtId), typed);
    main->Sair_Click();
    EXPECT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(ended, 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, MemoStoreFails,
                         ::testing::Values(FailureCase{"DiskFull", Cause::DiskFull, 2001},
                                           FailureCase{"ReadOnlyBook", Cause::ReadOnly, 2003},
                                           FailureCase{"BookHeldByAnotherProgram", Cause::Held, 2005}),
                         [](const auto &info) { return std::string(info.param.name); });

// A move that cannot be stored says nothing in the middle of the drag, but
// the memo shows Save: it holds something not stored, and Exit knows it.
TEST_F(MemoStores, AFailedMoveLeavesSaveShown)
{
    frmMemo *memo = create(kTitle);
    ASSERT_NE(memo, nullptr);
    letTheBookRunTestTriggers();
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON TblMemos BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    MsgBox::setTestDouble(true);
    drag(memo, memo->lblTitle, QPoint(10, 5), QPoint(4, 0));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_FALSE(memo->cmdGuardar->isHidden());

    sql("DROP TRIGGER refuse;");
    memo->cmdGuardar->click();
    EXPECT_TRUE(memo->cmdGuardar->isHidden());
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|555|645|")));
}

// No engine text and no command name reaches the user: what the engine said
// goes to the log, the user reads the cause.
TEST_F(MemoStores, TheEnginesWordsNeverReachTheMessage)
{
    frmMemo *memo = create(kTitle);
    ASSERT_NE(memo, nullptr);
    letTheBookRunTestTriggers();
    sql("CREATE TRIGGER refuse BEFORE DELETE ON TblMemos BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuse2 BEFORE UPDATE ON TblMemos BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    MsgBox::setTestDouble(true);
    type(memo, QStringLiteral("ovos"));
    memo->cmdGuardar->click();
    MsgBox::setNextAnswer(MsgBox::Yes);
    memo->cmdFechar->click();
    ASSERT_EQ(MsgBox::shown().size(), 3);
    EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(Ler_Texto(2500)));
    EXPECT_TRUE(MsgBox::shown()[2].text.startsWith(Ler_Texto(2509)));
    for (const MsgBox::Shown &box : MsgBox::shown()) {
        EXPECT_FALSE(box.text.contains(QStringLiteral("refused"))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QStringLiteral("cmd"))) << box.text.toStdString();
    }
    EXPECT_EQ(frmMemo::abertos(), QList<frmMemo *>{memo});
}

// --- two copies of the program on one book ---

struct OtherCopyCase
{
    const char *name;
    bool deleted; // the other copy deleted the memo; else it stored another text
    MsgBox::Result answer;
    const char *stored; // the memo's stored text afterwards ("<none>": no row)
    const char *shown;  // the window's text afterwards
    bool saveShown;     // something is still not stored
};

class MemoOtherCopy : public MemoStores, public ::testing::WithParamInterface<OtherCopyCase>
{
};

TEST_P(MemoOtherCopy, SaveTellsAndDoesWhatTheUserChose)
{
    const OtherCopyCase &c = GetParam();
    frmMemo *memo = storedMemo(QStringLiteral("lista"));
    ASSERT_NE(memo, nullptr);
    const QString id = memo->txtId;
    OtherCopy other;
    if (c.deleted)
        other.run("cmdEliminarMemo", {id});
    else
        other.run("cmdUpdateMemoTexto", {QStringLiteral("lista da outra"), id});

    type(memo, QStringLiteral(": pao"));
    MsgBox::setTestDouble(true);
    if (c.deleted)
        MsgBox::setNextAnswer(c.answer);
    else // the three versions, in their buttons' order
        MsgBox::setNextChoice(c.answer == MsgBox::Yes ? 0 : c.answer == MsgBox::No ? 1 : 2);
    memo->cmdGuardar->click();
    ASSERT_NO_FATAL_FAILURE(expectQuestionAboutTheOtherCopy(c.deleted));

    EXPECT_EQ(storedText(memo->txtId), QString::fromUtf8(c.stored));
    EXPECT_EQ(memo->txtMemo->toPlainText(), QString::fromUtf8(c.shown));
    EXPECT_EQ(memo->cmdGuardar->isHidden(), !c.saveShown);
    // A deleted memo kept as a new one is a whole memo: title, place, size, font and colour.
    if (c.deleted && c.answer == MsgBox::Yes) {
        EXPECT_NE(memo->txtId, id);
        EXPECT_EQ(storedText(id), QStringLiteral("<none>"));
        EXPECT_EQ(row(memo->txtId), QStringLiteral("Compras|lista: pao|495|645|2775|1395|Tahoma|8,25|False|"
                                                   "False|65535|0"));
    }
    // What the other copy stored is there unless the user chose to replace it.
    if (!c.deleted && c.answer != MsgBox::Yes) {
        EXPECT_EQ(storedText(id), QStringLiteral("lista da outra"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoOtherCopy,
    ::testing::Values(
        OtherCopyCase{"DeletedKeptAsNewMemo", true, MsgBox::Yes, "lista: pao", "lista: pao", false},
        OtherCopyCase{"DeletedLeftInTheWindow", true, MsgBox::No, "<none>", "lista: pao", true},
        OtherCopyCase{"ChangedReplaced", false, MsgBox::Yes, "lista: pao", "lista: pao", false},
        OtherCopyCase{"ChangedStoredTextKeptAndShown", false, MsgBox::No, "lista da outra", "lista da outra",
                      false},
        OtherCopyCase{"ChangedBackToTheMemo", false, MsgBox::Cancel, "lista da outra", "lista: pao", true}),
    [](const auto &info) { return std::string(info.param.name); });

// A window nobody typed into never writes its text back: the other copy's
// text stays through moves, and typing then asks.
TEST_F(MemoStores, AMoveNeverPutsBackTheTextTheWindowRead)
{
    frmMemo *memo = storedMemo(QStringLiteral("lista"));
    ASSERT_NE(memo, nullptr);
    OtherCopy other;
    other.run("cmdUpdateMemoTexto", {QStringLiteral("lista da outra"), memo->txtId});
    MsgBox::setTestDouble(true);
    drag(memo, memo->lblTitle, QPoint(10, 5), QPoint(4, 0));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_TRUE(memo->cmdGuardar->isHidden());
    EXPECT_EQ(row(memo->txtId), QStringLiteral("Compras|lista da outra|555|645|2775|1395|Tahoma|8,25|False|"
                                               "False|65535|0"));

    // Typed, a move stores the place but not over the other copy's text.
    type(memo, QStringLiteral("!"));
    drag(memo, memo->lblTitle, QPoint(10, 5), QPoint(4, 0));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_FALSE(memo->cmdGuardar->isHidden());
    EXPECT_EQ(row(memo->txtId), QStringLiteral("Compras|lista da outra|615|645|2775|1395|Tahoma|8,25|False|"
                                               "False|65535|0"));
}

// At an end nobody answers (a termination signal takes this path) nothing is
// asked: a memo the other copy deleted or changed keeps the typed text as a
// new memo, and what the other copy stored stays.
TEST_F(MemoStores, TheEndWithoutAQuestionKeepsBothTexts)
{
    frmMemo *changed = storedMemo(QStringLiteral("um"));
    ASSERT_NE(changed, nullptr);
    frmMemo *deleted = create(QStringLiteral("Dois"));
    ASSERT_NE(deleted, nullptr);
    const QString changedId = changed->txtId;
    const QString deletedId = deleted->txtId;
    OtherCopy other;
    other.run("cmdUpdateMemoTexto", {QStringLiteral("um da outra"), changedId});
    other.run("cmdEliminarMemo", {deletedId});
    type(changed, QStringLiteral(" e meu"));
    type(deleted, QStringLiteral("dois meu"));

    MsgBox::setTestDouble(true);
    Program::end(0);
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(storedText(changedId), QStringLiteral("um da outra"));
    EXPECT_EQ(storedText(deletedId), QStringLiteral("<none>"));
    EXPECT_NE(changed->txtId, changedId);
    EXPECT_EQ(storedText(changed->txtId), QStringLiteral("um e meu"));
    EXPECT_EQ(storedText(deleted->txtId), QStringLiteral("dois meu"));
}

// Nor does the end ask about a store the book refuses: it tries once and ends.
TEST_F(MemoStores, TheEndWithoutAQuestionTriesOnceAndEnds)
{
    frmMemo *memo = create(kTitle);
    ASSERT_NE(memo, nullptr);
    type(memo, QStringLiteral("leite"));
    OtherCopy other;
    other.cn().execute("BEGIN IMMEDIATE");
    DE::instance().cn.setLockWait({300, {}});
    MsgBox::setTestDouble(true);
    Program::end(0);
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(ended, 1);
    other.cn().execute("ROLLBACK");
    EXPECT_EQ(storedText(memo->txtId), QString());
}

} // namespace
