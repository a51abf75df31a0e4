#include "support/ProgramFolderFixture.h"

#include "data/DE.h"
#include "shell/core/SharedState.h"
#include "support/UiDoubles.h"

#include <QDir>
#include <QFile>

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid()) << "cannot create a temporary program folder";
    const QString supplied = QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra.mdb");
    ASSERT_TRUE(QFile::copy(supplied, databasePath())) << "cannot copy " << supplied.toStdString();
    // A copy keeps the source's permissions; the test needs to write.
    QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner);

    QFile ini(filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    ini.write("[basedados]\ncaminhobd=" + QDir::toNativeSeparators(databasePath()).toUtf8() + "\n");
    ini.close();

    DE::reset();
    resetState();
    state().AppPath = QDir::toNativeSeparators(programDir());
    state().CaminhoBD = QDir::toNativeSeparators(databasePath());
    state().IdiomaActual = QStringLiteral("InglesUK");
    installDoubles();
}

void ProgramFolderTest::TearDown()
{
    removeDoubles();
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
