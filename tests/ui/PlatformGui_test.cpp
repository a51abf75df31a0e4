/*
 * Tests the shell, sound and tray doubles: each test runs inside a fresh UiDoublesGuard and checks
 * both what a call returns and what the double recorded. Shell::open accepts only mail, web and
 * absolute file addresses. Shell::start keeps the program and its arguments apart. Sound::play
 * records every path but succeeds only for existing files. Tray keeps one icon per owner and
 * passes clicks only for shown icons.
 */
#include "support/UiDoubles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class PlatformGuiTest : public ::testing::Test
{
  protected:
    // Each test gets its own guard, so recordings such as Shell::opened() hold only what that test
    // did.
    UiDoublesGuard doubles;
};

// --- shell ---

struct UrlCase
{
    const char *url;
    bool allowed;
};

// Lets gtest name each case by its address in test output.
void PrintTo(const UrlCase &c, std::ostream *os)
{
    *os << '"' << c.url << '"';
}

class ShellOpenTest : public PlatformGuiTest, public ::testing::WithParamInterface<UrlCase>
{
};

TEST_P(ShellOpenTest, OpensOnlyMailWebAndLocalFileAddresses)
{
    // The empty case gives an empty QUrl, which must be refused and not recorded.
    const QUrl url(QString::fromUtf8(GetParam().url));
    EXPECT_EQ(Shell::open(url), GetParam().allowed);
    EXPECT_EQ(Shell::opened(), GetParam().allowed ? QList<QUrl>{url} : QList<QUrl>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellOpenTest,
    ::testing::Values(UrlCase{"mailto:ana@example.com", true}, UrlCase{"MAILTO:ana@example.com", true},
                      UrlCase{"http://www.example.com/a", true}, UrlCase{"https://example.com", true},
                      UrlCase{"file:///opt/zembra/leiame.txt", true}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"data:text/html,<b>x</b>", false}, UrlCase{"ftp://example.com", false},
                      UrlCase{"www.example.com", false}, UrlCase{"file:leiame.txt", false},
                      UrlCase{"", false}));

TEST_F(PlatformGuiTest, StartRecordsProgramAndArgumentsApart)
{
    // The spaced program path and each argument stay whole in the record; the empty program is
    // refused and not recorded, hence one entry.
    EXPECT_TRUE(Shell::start("/usr/bin/mail program", {"a b", "; rm -rf /"}));
    EXPECT_FALSE(Shell::start(""));
    ASSERT_EQ(Shell::started().size(), 1);
    EXPECT_EQ(Shell::started()[0].program, "/usr/bin/mail program");
    EXPECT_EQ(Shell::started()[0].arguments, (QStringList{"a b", "; rm -rf /"}));
}

// --- sound ---

TEST_F(PlatformGuiTest, SoundRecordsEveryPathAndPlaysOnlyExistingFiles)
{
    QTemporaryDir dir;
    const QString wave = dir.filePath("tarefa.wav");
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(Sound::play(wave));
    EXPECT_FALSE(Sound::play(dir.filePath("missing.wav")));
    EXPECT_FALSE(Sound::play(""));
    EXPECT_FALSE(Sound::play(dir.path())); // a folder is no sound
    // Failed paths are recorded too, in call order.
    EXPECT_EQ(Sound::played(), (QStringList{wave, dir.filePath("missing.wav"), "", dir.path()}));
}

// --- tray ---

TEST_F(PlatformGuiTest, TrayKeepsOneIconPerOwnerWithItsFirstTip)
{
    EXPECT_TRUE(Tray::add(1, QIcon(), "Zembra 5.1 Ana"));
    // A second add for the same owner fails and leaves the first tip.
    EXPECT_FALSE(Tray::add(1, QIcon(), "other caption"));
    // An 80-character tip is cut to MaxTipLength.
    EXPECT_TRUE(Tray::add(2, QIcon(), QString(80, QChar('x'))));

    EXPECT_EQ(Tray::tip(1), "Zembra 5.1 Ana");
    EXPECT_EQ(Tray::tip(2).size(), Tray::MaxTipLength);

    Tray::remove(1);
    // Removing an absent icon again is harmless.
    Tray::remove(1);
    EXPECT_FALSE(Tray::isShown(1));
    EXPECT_TRUE(Tray::tip(1).isEmpty());
    EXPECT_TRUE(Tray::isShown(2));
}

TEST_F(PlatformGuiTest, TrayClicksReachTheHandlerOnlyForShownIcons)
{
    QList<QPair<int, Tray::Event>> events;
    Tray::setEventHandler([&](int owner, Tray::Event event) { events.append({owner, event}); });
    Tray::add(2, QIcon(), "locked");

    Tray::deliver(2, Tray::LeftButtonDown);
    Tray::deliver(1, Tray::LeftButtonDown); // no icon of owner 1
    Tray::deliver(2, Tray::RightButtonUp);

    EXPECT_EQ(events, (QList<QPair<int, Tray::Event>>{{2, Tray::LeftButtonDown}, {2, Tray::RightButtonUp}}));
}

TEST_F(PlatformGuiTest, TrayHandlerMayRemoveEverythingWhileHandlingAClick)
{
    int calls = 0;
    Tray::setEventHandler([&](int, Tray::Event) {
        ++calls;
        Tray::reset(); // the exit command from the icon's menu
    });
    Tray::add(1, QIcon(), "Zembra");
    // The handler's reset removes the icon, so the second delivery reaches no handler and calls
    // stays 1.
    Tray::deliver(1, Tray::RightButtonUp);
    Tray::deliver(1, Tray::RightButtonUp);

    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Tray::isShown(1));
}

} // namespace
