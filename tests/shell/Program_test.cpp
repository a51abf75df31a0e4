#include "shell/Program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FolderCase
{
    const char *name;
    QStringList arguments;
    const char *environment;
    const char *expected;
};

class ProgramFolder : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(ProgramFolder, ComesFromTheOptionThenTheEnvironmentThenTheExecutable)
{
    const FolderCase &c = GetParam();
    EXPECT_EQ(Program::folder(c.arguments, QString::fromLatin1(c.environment), QStringLiteral("/opt/zembra")),
              QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ProgramFolder,
    ::testing::Values(FolderCase{"Option", {"zembra", "--folder", "/home/a/book"}, "/env", "/home/a/book"},
                      FolderCase{"Environment", {"zembra"}, "/env/book", "/env/book"},
                      FolderCase{"OptionWithoutValue", {"zembra", "--folder"}, "", "/opt/zembra"},
                      FolderCase{"Executable", {"zembra"}, "", "/opt/zembra"}),
    [](const auto &info) { return std::string(info.param.name); });

void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(SuppliedFiles, AreCopiedWhereMissingAndNeverReplaced)
{
    QTemporaryDir from;
    QTemporaryDir to;
    for (const QString &name : Program::suppliedFiles())
        write(from.filePath(name), "supplied " + name.toUtf8());
    write(from.filePath(QStringLiteral("envelope_left.tpl")), "template");
    write(from.filePath(QStringLiteral("CMakeCache.txt")), "not ours");
    write(to.filePath(QStringLiteral("zembra.mdb")), "the user's book");

    const QStringList copied = Program::copySuppliedFiles(from.path(), to.path());

    EXPECT_FALSE(copied.contains(QStringLiteral("zembra.mdb")));
    EXPECT_EQ(read(to.filePath(QStringLiteral("zembra.mdb"))), "the user's book");
    EXPECT_EQ(read(to.filePath(QStringLiteral("leiame.txt"))), "supplied leiame.txt");
    EXPECT_EQ(read(to.filePath(QStringLiteral("tarefa.wav"))), "supplied tarefa.wav");
    EXPECT_EQ(read(to.filePath(QStringLiteral("envelope_left.tpl"))), "template");
    EXPECT_FALSE(QFile::exists(to.filePath(QStringLiteral("CMakeCache.txt"))));
    EXPECT_EQ(copied.size(), Program::suppliedFiles().size()); // all but the book, plus the template

    // The program's own folder is left as it is.
    EXPECT_TRUE(Program::copySuppliedFiles(from.path(), from.path()).isEmpty());
}

} // namespace
