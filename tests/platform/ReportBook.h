#pragma once

// A program folder whose book makes a phone list of many pages: a file of a
// few hundred kilobytes in each format a report writes.

#include "data/Connection.h"
#include "platform/gui/report/ReportControl.h"
#include "support/ProgramFolderFixture.h"

#include <QString>

class ReportOnManyPages : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Connection db(databasePath());
        Transaction transaction(db);
        db.execute("DELETE FROM TblLista");
        auto &insert = db.statement("INSERT INTO TblLista (Nome, Grupo, Telefone1, Obs) VALUES (?, 0, ?, ?)");
        for (int i = 0; i < 3000; ++i) {
            insert.bindText(1, QStringLiteral("Person %1").arg(i, 4, 10, QLatin1Char('0')));
            insert.bindText(2, QStringLiteral("21%1").arg(i * 7919 % 10000000, 7, 10, QLatin1Char('0')));
            insert.bindText(3, QStringLiteral("Note %1").arg(i * 104729));
            insert.execute();
        }
        transaction.commit();
    }

    void TearDown() override
    {
        ReportControl::setTestOutput(nullptr);
        ReportControl::setPrintDialogDouble(nullptr);
        ProgramFolderTest::TearDown();
    }

    // The phone list of the book, to the destination.
    void prepare(ReportControl &report, int destination) const
    {
        report.ReportFileName = QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/lista.rpt");
        report.DataSource = databasePath();
        report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
        report.Destination = destination;
    }
};
