#pragma once

// The main window of a book with users and groups, the group dialogs
// registered, and helpers that read back what the book holds.

#include "admin/Admin.h"
#include "contacts/frmFixture.h"
#include "data/DE.h"
#include "shell/core/SharedState.h"
#include "support/UiDoubles.h"

#include <QList>
#include <QRadioButton>
#include <QTest>
#include <QStringList>

#include <memory>

#include <ostream>
#include <tuple>

struct GroupRow
{
    qint64 id;
    QString name;
    qint64 owner;
    bool operator==(const GroupRow &other) const
    {
        return std::tie(id, name, owner) == std::tie(other.id, other.name, other.owner);
    }
};

inline void PrintTo(const GroupRow &g, std::ostream *os)
{
    *os << "{" << g.id << ", \"" << g.name.toStdString() << "\", owner " << g.owner << "}";
}

class GroupsTest : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        registerAdmin();
        state().PermGrupos = state().PermUtilizadores = true;
    }

    // The dialog as the main window opens it: loaded, shown and active.
    template <typename Dialog> std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(main.get());
        dialog->show();
        if constexpr (requires { dialog->Form_Activate(); })
            dialog->Form_Activate();
        return dialog;
    }

    static qint64 addUser(const QString &name)
    {
        DE::instance().run("cmdAdicionarUser", {name, QStringLiteral("x"), "0", "1", "1", "1", "1", "1"});
        return DE::instance().cn.lastInsertId();
    }

    // The user works in the book from now on: the main filter shows his groups.
    void logIn(qint64 user)
    {
        state().IDUtilizador = QString::number(user);
        fillFilter();
    }

    static QList<GroupRow> groups()
    {
        const Recordset rs = DE::instance().cn.statement("SELECT * FROM TblGrupos ORDER BY ID").fetchAll();
        QList<GroupRow> rows;
        for (int row = 0; row < rs.RecordCount(); ++row)
            rows.append({rs.id(row, rs.column(QStringLiteral("ID"))),
                         rs.text(row, rs.column(QStringLiteral("NomeGrupo"))),
                         rs.id(row, rs.column(QStringLiteral("IdUtilizador")))});
        return rows;
    }

    // Every contact's ID and group, by ID.
    static QList<std::pair<qint64, qint64>> contactGroups()
    {
        const Recordset rs =
            DE::instance().cn.statement("SELECT ID, Grupo FROM TblLista ORDER BY ID").fetchAll();
        QList<std::pair<qint64, qint64>> rows;
        for (int row = 0; row < rs.RecordCount(); ++row)
            rows.append({rs.id(row, 0), rs.id(row, 1)});
        return rows;
    }

    // The main filter's entries after "all groups", as item data.
    QList<qint64> filterGroups() const
    {
        QList<qint64> ids;
        for (int i = 1; i < main->ComboGrupos->ListCount(); ++i)
            ids.append(main->ComboGrupos->ItemData(i));
        return ids;
    }

    // The main filter as the dialogs must leave it: all groups selected, then
    // exactly the groups the user sees, and the list of all their contacts.
    void expectMainShowsAllGroups(const QList<qint64> &visible, int contacts)
    {
        ASSERT_GE(main->ComboGrupos->ListCount(), 1);
        EXPECT_EQ(main->ComboGrupos->List(0), Ler_Texto(48));
        EXPECT_EQ(main->ComboGrupos->ListIndex(), 0);
        EXPECT_EQ(filterGroups(), visible);
        EXPECT_EQ(main->ListaNomes->ListCount(), contacts);
    }

    // The next statement of that kind fails inside the database, as a full
    // disk or a locked file would make it fail.
    static void failNext(const char *event)
    {
        letTheBookRunTestTriggers();
        DE::instance().cn.execute(QByteArray("CREATE TRIGGER falha BEFORE ") + event +
                                  " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }

    // Selects the entry of that ID, as the user picks it.
    static void select(ComboBox *combo, qint64 id)
    {
        for (int i = 0; i < combo->ListCount(); ++i) {
            if (combo->ItemData(i) == id)
                combo->setListIndex(i);
        }
        ASSERT_EQ(combo->ItemData(combo->ListIndex()), id);
    }

    // A click on the option's circle: a radio button takes clicks on its
    // circle and caption only, not on the blank rest of its width.
    static void click(QRadioButton *option)
    {
        ASSERT_NE(option, nullptr);
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }

    static QString lastMessage()
    {
        return MsgBox::shown().isEmpty() ? QString() : MsgBox::shown().last().text;
    }
};

// Ana works in a book with a shared group, a group of her own and a group of
// Rui's, each with contacts.
class AnasBookTest : public GroupsTest
{
  protected:
    void SetUp() override
    {
        GroupsTest::SetUp();
        ana = addUser(QStringLiteral("Ana"));
        rui = addUser(QStringLiteral("Rui"));
        trabalho = addGroup(QStringLiteral("Trabalho"));
        amigos = addGroup(QStringLiteral("Amigos"), ana);
        clube = addGroup(QStringLiteral("Clube"), rui);
        beatriz = addContact(QStringLiteral("Beatriz"), trabalho);
        carlos = addContact(QStringLiteral("Carlos"), trabalho);
        diana = addContact(QStringLiteral("Diana"), amigos);
        eva = addContact(QStringLiteral("Eva"), clube);
        logIn(ana);
    }

    qint64 ana = 0, rui = 0, trabalho = 0, amigos = 0, clube = 0;
    qint64 beatriz = 0, carlos = 0, diana = 0, eva = 0;
};
