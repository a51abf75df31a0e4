#pragma once

// A program folder with the main window, the organiser's entry points, the
// five repetition kinds and a clock set to Tuesday 10 March 2026, 09:00; and
// helpers that put tasks in the book and read them back.

#include "data/DE.h"
#include "organizer/Organizer.h"
#include "organizer/SlidingPopup.h"
#include "organizer/TaskCheck.h"
#include "organizer/frmPopup.h"
#include "platform/Clock.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "support/ProgramFolderFixture.h"
#include "support/UiDoubles.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <memory>

class TasksTest : public ProgramFolderTest
{
  protected:
    static constexpr int Nenhuma = 1, Diaria = 2, Semanal = 3, Mensal = 4, Anual = 5;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        resetNeighbours();
        registerOrganizer();
        for (const char *kind : {"None", "Daily", "Weekly", "Monthly", "Yearly"})
            DE::instance().run("cmdINSERTRepeticao", {QString::fromLatin1(kind)});
        Clock::setNow(QDateTime(today, QTime(9, 0)));
        state().IDUtilizador = QStringLiteral("0");
        main = std::make_unique<Main>();
        main->Load();
        main->show();
        state().IDUtilizador = QStringLiteral("0");
        state().IdiomaActual = QStringLiteral("InglesUK"); // the start-up read the book's own
    }

    void TearDown() override
    {
        main.reset(); // takes the check and its reminder with it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetNeighbours();
        ProgramFolderTest::TearDown();
    }

    static qint64 addTask(const QString &text, const QDate &date, const QTime &time, int repeticao = 1,
                          const QString &owner = QStringLiteral("0"))
    {
        DE::instance().run("cmdAdicionarTarefa",
                           {text, date.toString(Qt::ISODate), time.toString(QStringLiteral("HH:mm")), owner,
                            QString::number(repeticao)});
        return DE::instance().cn.lastInsertId();
    }

    // "text date time kind owner" of every stored task, in ID order.
    static QStringList storedTasks()
    {
        const Recordset rs = DE::instance().cn.statement("SELECT * FROM TblTarefas ORDER BY ID").fetchAll();
        QStringList rows;
        for (int row = 0; row < rs.RecordCount(); ++row) {
            QStringList fields;
            for (const char *column : {"Tarefa", "Data", "Hora", "IDRepeticao", "Utilizador"})
                fields << rs.textOrEmpty(row, rs.column(QString::fromLatin1(column)));
            rows << fields.join(u' ');
        }
        return rows;
    }

    TaskCheck *check() { return &TaskCheck::of(*main); }
    frmPopup *popup() { return check()->popup(); }

    // The reminder slides up to its resting place.
    void riseToRest()
    {
        while (popup()->slide->TimerUp->fire()) {
        }
    }

    // The reminder sinks away and unloads.
    void fallAway()
    {
        while (popup() && popup()->slide->TimerDown->fire()) {
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void setNow(int hour, int minute, int second = 0, int dayOffset = 0)
    {
        Clock::setNow(QDateTime(today.addDays(dayOffset), QTime(hour, minute, second)));
    }

    static inline const QDate today{2026, 3, 10};
    std::unique_ptr<Main> main;
};
