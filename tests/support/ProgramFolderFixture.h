#pragma once

#include "support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A copy of the freshly built supplied database at 'path', writable by its
// owner (a copy keeps the source's permissions); false when it cannot be made.
bool copySuppliedBook(const QString &path);

// Makes 'folder' a program folder: the supplied book (its path in 'book') and
// a config.ini naming it; false when it cannot be made.
bool makeProgramFolder(const QTemporaryDir &folder, QString *book);

// Lets the open book's connection run triggers, which the program never runs,
// for a test that makes one of its statements fail through a trigger (as a
// full disk would). Call it before creating the trigger.
void letTheBookRunTestTriggers();

// A fresh program folder for each test: a copy of the freshly built supplied
// database, a config.ini that points at it, the shared state reset (language
// InglesUK) and no open connection. Everything is removed afterwards.
class ProgramFolderTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Where the test doubles of the user interface are switched on and off.
    virtual void installDoubles();
    virtual void removeDoubles();

    QString programDir() const;   // the temporary program folder
    QString databasePath() const; // its zembra.mdb
    QString filePath(const QString &name) const;

  private:
    QTemporaryDir m_folder;
};
