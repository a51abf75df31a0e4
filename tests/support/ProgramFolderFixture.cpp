/*
 * Prepares a fresh program folder for every test and undoes it afterwards. SetUp copies the
 * supplied book into the fixture's temporary folder, writes a config.ini that names it, resets the
 * database layer and shared state, and points the registry store, autostart folder and key file
 * into that folder. TearDown clears these hooks and resets the same state. Subclasses choose the
 * doubles by overriding installDoubles and removeDoubles.
 */
#include "support/ProgramFolderFixture.h"

#include "data/DE.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/TerminationSignals.h"
#include "shell/core/Passwords.h"
#include "shell/core/SharedState.h"
#include "support/UiDoubles.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

bool copySuppliedBook(const QString &path)
{
    // QFile::copy does not overwrite, so an existing file at path makes this false.
    return QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra.mdb"), path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool makeProgramFolder(const QTemporaryDir &folder, QString *book)
{
    *book = folder.filePath(QStringLiteral("zembra.mdb"));
    if (!folder.isValid() || !copySuppliedBook(*book))
        return false;
    QFile settings(folder.filePath(QStringLiteral("config.ini")));
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    settings.write("[basedados]\ncaminhobd=" + book->toUtf8() + "\n");
    return true;
}

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid()) << "cannot create a temporary program folder";
    // ASSERT_TRUE returns from SetUp on failure, so the steps below are skipped.
    ASSERT_TRUE(copySuppliedBook(databasePath())) << "cannot copy the supplied database";

    QFile ini(filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    ini.write("[basedados]\ncaminhobd=" + QDir::toNativeSeparators(databasePath()).toUtf8() + "\n");
    ini.close();

    DE::reset();
    resetState();
    state().AppPath = QDir::toNativeSeparators(programDir());
    state().CaminhoBD = QDir::toNativeSeparators(databasePath());
    state().IdiomaActual = QStringLiteral("InglesUK");
    // Nothing a test does may reach the user's own registry store, autostart
    // folder or key file.
    Registry::setStorePath(filePath(QStringLiteral("registry.json")));
    Registry::setAutostartDir(filePath(QStringLiteral("autostart")));
    Passwords::setKeyFilePath(filePath(QStringLiteral("secret.key")));
    Clock::reset();
    installDoubles();
}

void ProgramFolderTest::TearDown()
{
    // A test that sent its own process a signal leaves nothing of it behind.
    TerminationSignals::forget();
    removeDoubles();
    Clock::reset();
    Registry::setStorePath({});
    Registry::setAutostartDir({});
    Passwords::setKeyFilePath({});
    DE::reset();
    resetState();
    state().AppPath.clear();
}

void ProgramFolderTest::installDoubles()
{
    installUiDoubles();
}

void ProgramFolderTest::removeDoubles()
{
    removeUiDoubles();
}

QString ProgramFolderTest::programDir() const
{
    return m_folder.path();
}

QString ProgramFolderTest::databasePath() const
{
    return filePath(QStringLiteral("zembra.mdb"));
}

QString ProgramFolderTest::filePath(const QString &name) const
{
    return m_folder.filePath(name);
}

void letTheBookRunTestTriggers()
{
    // Needs the book open, since it uses DE's current connection handle; the 1 switches triggers
    // on for that connection only.
    sqlite3_db_config(DE::instance().cn.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
}
