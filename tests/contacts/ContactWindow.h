#pragma once

// A program folder with its two program pictures, a group, a fixed today and
// a main window built on it (not started: each test fills the book first and
// then opens the window with the group filter on all groups).

#include "data/DE.h"
#include "platform/Clock.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/ProgramFolderFixture.h"
#include "support/UiDoubles.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// Columns of TblLista and their values.
using Fields = std::vector<std::pair<const char *, QString>>;

// Every field of a contact filled; born 5 March 1980.
inline Fields everyField()
{
    return {{"Telefone1", "210 000 001"},
            {"Telefone2", "210 000 002"},
            {"Fax", "210 000 003"},
            {"Telemovel1", "910 000 001"},
            {"Telemovel2", "910 000 002"},
            {"Telemovel3", "910 000 003"},
            {"Dia", "5"},
            {"Mes", "3"},
            {"Ano", "1980"},
            {"Email1", "ana@example.org"},
            {"Email2", "ana@work.example"},
            {"Website", "www.example.org"},
            {"Morada", "Rua Direita 1\nLisboa"},
            {"Obs", "Notes"}};
}

class ContactWindowTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        resetNeighbours();
        Clock::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        SharedState &s = state();
        s.IDUtilizador = QStringLiteral("0");
        s.PermAdicionar = s.PermEditar = s.PermEliminar = s.PermGrupos = s.PermUtilizadores = true;
        writePicture(QStringLiteral("semfoto_big.jpg"), QSize(120, 120), Qt::lightGray);
        writePicture(QStringLiteral("fotoerro_big.jpg"), QSize(100, 90), Qt::red);
        DE::instance().run("cmdInserirGrupo", {QStringLiteral("Amigos"), QStringLiteral("0")});
        group = DE::instance().cn.lastInsertId();
    }

    void TearDown() override
    {
        main.reset();
        resetNeighbours();
        Clock::reset();
        ProgramFolderTest::TearDown();
    }

    // The window with the list of all groups loaded, as the start-up leaves it.
    Main &open()
    {
        main = std::make_unique<Main>();
        main->ComboGrupos->AddItem(Ler_Texto(48), 0);
        main->ComboGrupos->setListIndex(0);
        return *main;
    }

    // A contact of the group with a name and the given columns of TblLista.
    qint64 addContact(const QString &name, const Fields &fields = {})
    {
        static const QStringList columns = {"Nome",       "Telefone1",  "Telefone2", "Fax",    "Telemovel1",
                                            "Telemovel2", "Telemovel3", "Dia",       "Mes",    "Ano",
                                            "Email1",     "Email2",     "Website",   "Morada", "Obs",
                                            "Fotografia", "Grupo"};
        QStringList values(columns.size());
        values[0] = name;
        values[16] = QString::number(group);
        for (const auto &[column, value] : fields)
            values[columns.indexOf(QLatin1String(column))] = value;
        DE::instance().run("cmdAdicionarNome", values);
        return DE::instance().cn.lastInsertId();
    }

    void setPresence(qint64 id, const QString &status)
    {
        auto &update = DE::instance().cn.statement("UPDATE TblLista SET MSNMessenger = ? WHERE ID = ?");
        update.bindText(1, status);
        update.bindInt(2, id);
        update.execute();
    }

    // A picture of one colour; stored as PNG whatever the name, so colours stay exact.
    QString writePicture(const QString &name, const QSize &size, Qt::GlobalColor colour = Qt::darkCyan) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = filePath(name);
        image.save(path, "PNG");
        return path;
    }

    static int contactCount()
    {
        return int(DE::instance().cn.statement("SELECT ID FROM TblLista").fetchAll().RecordCount());
    }

    std::unique_ptr<Main> main;
    qint64 group = 0;
};
