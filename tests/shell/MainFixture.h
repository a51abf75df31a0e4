#pragma once

#include "data/DE.h"
#include "platform/Profile.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/Program.h"
#include "shell/core/SharedState.h"
#include "support/ProgramFolderFixture.h"
#include "support/UiDoubles.h"

#include <QFile>

#include <memory>

// A program folder with the main window of the program: the start-up runs
// with the user-interface doubles, a desktop with a notification area, no
// neighbouring windows (each test sets the entry points it needs) and an end
// of the program that only records itself.
class MainWindowTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        resetNeighbours();
        Program::reset();
        Program::setEndHandler([this](int) { ++ended; });
        Tray::setAreaAvailable(true);
    }

    void TearDown() override
    {
        main.reset();
        resetNeighbours();
        Program::reset();
        ProgramFolderTest::TearDown();
    }

    // Creates the window and runs the start-up, as the program does.
    Main &start()
    {
        main = std::make_unique<Main>();
        main->Load();
        return *main;
    }

    void setIni(const char *section, const char *key, const QString &value)
    {
        ASSERT_TRUE(Profile::write(filePath(QStringLiteral("config.ini")), QString::fromLatin1(section),
                                   QString::fromLatin1(key), value));
    }

    void sql(const char *statements) { DE::instance().cn.execute(statements); }

    // The first contact-free start of a fresh folder: no database path yet.
    void makeFirstRun() { setIni("basedados", "caminhobd", QString()); }

    std::unique_ptr<Main> main;
    int ended = 0;
};
