// Two copies of the program with one memo open, both typing into it: the
// copy that leaves first stores its text, and the Exit of the other asks as
// Save does (keep mine, keep the stored one, go back; for a memo the first
// deleted, keep it as a new memo) rather than keeping its text as a new memo
// without a word. Going back stays in the program with the memo as it was.
#include "organizer/MemoFixture.h"
#include "support/TwoCopies.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Choice = LoadedRow::Choice;

struct ExitCase
{
    const char *name;
    bool deleted; // the first copy deleted the memo; else it stored its own text
    int answer;   // a Choice when changed, MsgBox::Yes or No when deleted
    bool leaves;
    const char *stored; // the memo's text in the book afterwards (a new memo's when deleted)
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

class MemoExitAfterTheOtherCopy : public Memos, public ::testing::WithParamInterface<ExitCase>
{
};

TEST_P(MemoExitAfterTheOtherCopy, AsksAsSaveDoes)
{
    const ExitCase &c = GetParam();
    sql("DELETE FROM TblTarefas"); // Exit asks only about the memo
    frmMemo *mine = storedMemo(QStringLiteral("lista"));
    ASSERT_NE(mine, nullptr);
    const QString id = mine->txtId;

    {
        // The other copy opens the memo as its start-up does, and leaves first.
        OtherCopy other;
        frmMemo *theirs = frmMemo::abrir(DE::instance().run("cmdListarMemos", {state().IDUtilizador}));
        if (c.deleted) {
            MsgBox::setNextAnswer(MsgBox::Yes);
            theirs->cmdFechar_Click();
        } else {
            type(theirs, QStringLiteral(" da outra"));
            EXPECT_TRUE(frmMemo::guardarMemos(false));
            theirs->close();
        }
    }
    ASSERT_EQ(frmMemo::abertos(), QList<frmMemo *>{mine});

    type(mine, QStringLiteral(" e pao"));
    MsgBox::setTestDouble(true);
    if (c.deleted)
        MsgBox::setNextAnswer(MsgBox::Result(c.answer));
    else
        answerChangedMeanwhile(Choice(c.answer));
    main->Sair_Click();

    ASSERT_NO_FATAL_FAILURE(expectQuestionAboutTheOtherCopy(c.deleted));
    EXPECT_EQ(ended, c.leaves ? 1 : 0);
    if (c.deleted) {
        EXPECT_EQ(storedText(id), QStringLiteral("<none>"));
    }
    EXPECT_EQ(storedText(mine->txtId), QString::fromUtf8(c.stored));
    EXPECT_EQ(memoRows(), c.deleted && !c.leaves ? 0 : 1) << "no memo is made behind the user's back";
    if (!c.leaves) {
        // Back to the memo: open, with what was typed, and Save shown.
        EXPECT_EQ(frmMemo::abertos(), QList<frmMemo *>{mine});
        EXPECT_EQ(mine->txtMemo->toPlainText(), QStringLiteral("lista e pao"));
        EXPECT_FALSE(mine->cmdGuardar->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoExitAfterTheOtherCopy,
    ::testing::Values(ExitCase{"ChangedKeepMine", false, int(Choice::KeepMine), true, "lista e pao"},
                      ExitCase{"ChangedKeepStored", false, int(Choice::KeepStored), true, "lista da outra"},
                      ExitCase{"ChangedGoBack", false, int(Choice::GoBack), false, "lista da outra"},
                      ExitCase{"DeletedKeptAsNewMemo", true, MsgBox::Yes, true, "lista e pao"},
                      ExitCase{"DeletedGoBack", true, MsgBox::No, false, "<none>"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
