// A box is never empty: a caller that has lost the words of a failure still
// gets a box that says a step was not done.

#include "support/UiDoubles.h"
#include "ui/MsgBox.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(MsgBoxNeverEmpty, ABoxGivenNoTextSaysThatAStepWasNotDone)
{
    UiDoublesGuard doubles;
    for (const QString &text : {QString(), QStringLiteral("  \r\n\t ")}) {
        MsgBox::show(text, MsgBox::OK, MsgBox::Critical);
        MsgBox::choose(text, {QStringLiteral("Again"), QStringLiteral("Stop")}, 1);
    }
    MsgBox::show(QStringLiteral("Said as given"));
    const QList<MsgBox::Shown> &shown = MsgBox::shown();
    ASSERT_EQ(shown.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(shown[i].text.trimmed().isEmpty()) << i;
    EXPECT_EQ(shown[4].text, QStringLiteral("Said as given"));
}

} // namespace
