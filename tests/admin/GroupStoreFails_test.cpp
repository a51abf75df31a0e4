#include "admin/GroupsFixture.h"
#include "admin/frmDeleteGroup.h"
#include "admin/frmNovoGrupo.h"
#include "support/MountedFolder.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A group change the book refuses says why, changes nothing and keeps the
// dialog open; once the cause is gone the same OK makes the change, with no
// restart: the disk is freed, or the book the program opened read-only can
// be written again (its user mended its permissions).
enum class Cause { DiskFull, ReadOnly };

struct GroupFailure
{
    const char *name;
    Cause cause;
    bool create; // otherwise the group is deleted
    int words;   // the cause as the user reads it
};

class GroupStoreFails : public GroupsTest, public ::testing::WithParamInterface<GroupFailure>
{
  protected:
    void TearDown() override
    {
        m_nobody.reset();
        main.reset();
        DE::reset();
        state().CaminhoBD = QDir::toNativeSeparators(databasePath());
        m_disk.reset();
        GroupsTest::TearDown();
    }

    // The book moves to a small disk of its own, or to a folder where the
    // user may write, holding a book he will only be able to read.
    void placeBook()
    {
        const QString folder = filePath(QStringLiteral("book"));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (GetParam().cause == Cause::DiskFull) {
            m_disk.emplace(folder);
            ASSERT_TRUE(m_disk->mounted());
        } else {
            QFile::setPermissions(folder, QFile::Permissions(0x7777));
        }
        DE::reset();
        const QString moved = QDir(folder).filePath(QStringLiteral("zembra.mdb"));
        ASSERT_TRUE(QFile::copy(databasePath(), moved));
        state().CaminhoBD = QDir::toNativeSeparators(moved);
        DE::instance();
    }

    void bringCause()
    {
        if (GetParam().cause == Cause::DiskFull) {
            m_disk->fill();
            return;
        }
        const QString book = DE::bookFile();
        DE::reset();
        QFile::setPermissions(book, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        m_nobody.emplace(programDir());
        DE::instance(); // the user's own program opens the book he cannot write
    }

    // The book stays open in the program all along.
    void removeCause()
    {
        if (GetParam().cause == Cause::DiskFull) {
            m_disk->freeRoom();
            return;
        }
        m_nobody.reset();
        QFile::setPermissions(DE::bookFile(), QFile::Permissions(0x6666));
        m_nobody.emplace(programDir());
    }

    std::optional<MountedFolder> m_disk;
    std::optional<ActingAsNobody> m_nobody;
};

TEST_P(GroupStoreFails, SaysWhyAndTheSameOkWorksOnceTheCauseIsGone)
{
    const GroupFailure &c = GetParam();
    placeBook();
    const qint64 amigos = addGroup(QStringLiteral("Amigos"));
    const qint64 colegas = addGroup(QStringLiteral("Colegas"));
    fillFilter();
    std::unique_ptr<QDialog> dialog;
    std::function<void()> ok;
    if (c.create) {
        auto *create = new frmNovoGrupo(main.get());
        dialog.reset(create);
        ok = [create] { create->cmdOk_Click(); };
        create->show();
        create->txtGrupo->setText(QStringLiteral("Vizinhos"));
    } else {
        auto *remove = new frmDeleteGroup(main.get());
        dialog.reset(remove);
        ok = [remove] { remove->cmdOk_Click(); };
        remove->show();
        click(remove->OptionEliminar);
    }
    bringCause();

    MsgBox::setTestDouble(true);
    ok();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text,
              Ler_Texto(c.create ? 276 : 119) + QStringLiteral("\n\n") + Ler_Texto(c.words));
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_EQ(groups(), (QList<GroupRow>{{amigos, "Amigos", 0}, {colegas, "Colegas", 0}}));
    EXPECT_TRUE(dialog->isVisible());

    removeCause();
    ok();
    EXPECT_EQ(MsgBox::shown().size(), 1) << MsgBox::shown().last().text.toStdString();
    EXPECT_EQ(groups().size(), c.create ? 3 : 1);
    EXPECT_FALSE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Causes, GroupStoreFails,
                         ::testing::Values(GroupFailure{"CreateOnAFullDisk", Cause::DiskFull, true, 2001},
                                           GroupFailure{"DeleteOnAFullDisk", Cause::DiskFull, false, 2001},
                                           GroupFailure{"CreateInAReadOnlyBook", Cause::ReadOnly, true, 2003},
                                           GroupFailure{"DeleteInAReadOnlyBook", Cause::ReadOnly, false,
                                                        2003}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
