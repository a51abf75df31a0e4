#pragma once

// A program folder with a main window whose group filter is filled as the
// start-up fills it, and helpers that put groups and contacts in the book.

#include "data/DE.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QImage>
#include <QStringList>

#include <memory>

class DialogsTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        resetNeighbours();
        state().IDUtilizador = QStringLiteral("0");
        state().PermAdicionar = state().PermEditar = true;
        main = std::make_unique<Main>();
        // Started and shown as the program starts it, so that nothing the
        // dialogs do runs the start-up later.
        main->Load();
        main->show();
        state().IDUtilizador = QStringLiteral("0");
    }

    void TearDown() override
    {
        main.reset();
        resetNeighbours();
        ProgramFolderTest::TearDown();
    }

    // The filter as the start-up leaves it: all groups, then the visible groups.
    void fillFilter()
    {
        main->ComboGrupos->Clear();
        main->ComboGrupos->AddItem(Ler_Texto(48), 0);
        Carregar_Grupos(QStringLiteral("Main"));
        main->ComboGrupos->setListIndex(0); // reloads the list
    }

    // Selects the filter entry of that group (entry 0: all groups).
    void showGroup(qint64 groupId)
    {
        for (int i = 0; i < main->ComboGrupos->ListCount(); ++i) {
            if (main->ComboGrupos->ItemData(i) == groupId)
                main->ComboGrupos->setListIndex(i);
        }
    }

    static qint64 addGroup(const QString &name, qint64 owner = 0)
    {
        DE::instance().run("cmdInserirGrupo", {name, QString::number(owner)});
        return DE::instance().cn.lastInsertId();
    }

    // Seventeen values in the order of cmdAdicionarNome; the group goes last.
    static QStringList contact(const QString &name, qint64 group)
    {
        QStringList values(17);
        values[0] = name;
        values[16] = QString::number(group);
        return values;
    }

    static qint64 addContact(const QStringList &values)
    {
        DE::instance().run("cmdAdicionarNome", values);
        return DE::instance().cn.lastInsertId();
    }

    static qint64 addContact(const QString &name, qint64 group) { return addContact(contact(name, group)); }

    // The seventeen stored columns of a contact, in the same order.
    static QStringList stored(qint64 id)
    {
        const Recordset rs = DE::instance().run("cmdEditarNome", {QString::number(id)});
        QStringList values;
        for (const char *column :
             {"Nome", "Telefone1", "Telefone2", "Fax", "Telemovel1", "Telemovel2", "Telemovel3", "Dia", "Mes",
              "Ano", "Email1", "Email2", "Website", "Morada", "Obs", "Fotografia", "Grupo"}) {
            const QString name = QLatin1String(column);
            values << (rs.isNull(name) ? QStringLiteral("<null>") : rs.text(name));
        }
        return values;
    }

    static int contactCount()
    {
        return int(DE::instance().cn.statement("SELECT ID FROM TblLista").fetchAll().RecordCount());
    }

    // The contact selected in the main list; 0 when none.
    qint64 selectedContact() const
    {
        const int row = main->ListaNomes->ListIndex();
        return row < 0 ? 0 : main->ListaNomes->ItemData(row);
    }

    // A small picture file in the program folder.
    QString writePicture(const QString &name, const QSize &size = QSize(40, 30)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = filePath(name);
        image.save(path);
        return path;
    }

    std::unique_ptr<Main> main;
};
