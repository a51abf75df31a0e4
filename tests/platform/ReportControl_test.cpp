/*
 * Tests ReportControl end to end. Each run reads a template, from the source tree's resources or
 * written by the test, and the contacts of the database at databasePath(). It then writes a PDF
 * named by the test output hook, opens a preview window, prints through a print dialog double, or
 * exports text, spreadsheet or word-processor files. The fixture replaces the contacts with five
 * known ones in three groups, and checks read the results back through pdftotext, pdfinfo,
 * pdfimages and unzip. Other tests cover refused formulas and templates, messages in every
 * interface language, cancelling from the progress window, the preview's paging and keys, and a
 * child process that must still end on SIGTERM. Static hooks such as the test output, the print
 * dialog double and the progress delay are set per test and reset in TearDown.
 */
#include "data/Connection.h"
#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportPreview.h"
#include "platform/gui/report/ReportQuery.h"
#include "platform/gui/report/ReportTemplate.h"
#include "shell/Program.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/OtherProcess.h"
#include "support/ProgramFolderFixture.h"
#include "support/Screenshot.h"
#include "support/WindowLayout.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"
#include "ui/ProgressWindow.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <csignal>
#include <cstdio>

#include <QImage>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The folder comes from ZEMBRA_SOURCE_DIR at compile time, so these tests read the templates from
// the source tree.
QString resource(const char *name)
{
    return QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/") + QLatin1String(name);
}

// Waits up to 30 seconds. On a timeout or a non-zero exit it returns a bracketed failure text with
// the tool's error output, so the later contains or equality check fails and its message shows
// why.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// -layout keeps each printed line on one text line, and "-" sends the text to standard output.
// Pages come out separated by form feeds, which several tests split on.
QString pdfText(const QString &pdf)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// unzip -p prints the bytes of one member to standard output; xlsx and odt files are zip archives,
// so this reads their sheet or content XML.
QString zipEntry(const QString &zip, const QString &entry)
{
    return runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
}

// The names of the list in the order the text shows them; names not shown are left out.
QStringList namesInOrder(const QString &text, const QStringList &names)
{
    // Each name is placed by its first occurrence only, and sorting the (position, name) pairs
    // orders the names by where they show.
    QList<std::pair<qsizetype, QString>> found;
    for (const QString &name : names) {
        const qsizetype at = text.indexOf(name);
        if (at >= 0)
            found.append({at, name});
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto &[at, name] : found)
        out << name;
    return out;
}

// One row of TblLista as SetUp inserts it; the date parts stay strings, so a day and month without
// a year can be stored.
struct Contact
{
    qint64 id;
    QString nome;
    int grupo;
    QString telefone1;
    QString fax;
    QString dia, mes, ano;
    QString obs;
};

class ReportControlTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Connection db(databasePath());
        // Three groups, the third owned by user 7 rather than 0. Contacts keep fixed IDs 10 to 14,
        // which the formulas below select by.
        db.execute(
            "DELETE FROM TblLista; DELETE FROM TblGrupos;"
            "INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (1, 'Family', 0), (2, 'Work', 0), "
            "(3, 'Private', 7);");
        for (const Contact &c : contacts) {
            auto &insert =
                db.statement("INSERT INTO TblLista (ID, Nome, Grupo, Telefone1, Fax, Dia, Mes, Ano, Obs) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            insert.bindInt(1, c.id);
            insert.bindText(2, c.nome);
            insert.bindInt(3, c.grupo);
            insert.bindText(4, c.telefone1);
            insert.bindText(5, c.fax);
            insert.bindText(6, c.dia);
            insert.bindText(7, c.mes);
            insert.bindText(8, c.ano);
            insert.bindText(9, c.obs);
            insert.execute();
        }
        // The hook returns output each time it is called, so a test redirects a run by assigning
        // output before run().
        output = filePath(QStringLiteral("out.pdf"));
        ReportControl::setTestOutput([this] { return output; });
    }

    // The output hook is static and is cleared before the files are copied for a look and the base
    // class tears down.
    void TearDown() override
    {
        ReportControl::setTestOutput(nullptr);
        keepForALook();
        ProgramFolderTest::TearDown();
    }

    // A control set up as the list windows set it, for one template.
    void prepare(ReportControl &report, const char *templateName)
    {
        // Sorting by name ascending and previewing is the setup each test starts from; tests
        // change Destination, SelectionFormula or the template afterwards.
        report.ReportFileName = resource(templateName);
        report.DataSource = databasePath();
        report.DataFiles0 = databasePath();
        report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
        report.Destination = ReportControl::ToWindow;
    }

    // With ZEMBRA_SHOTS set, the files the test wrote are kept there for a person to look at.
    void keepForALook() const
    {
        // Nothing is copied unless ZEMBRA_SHOTS is set; set but empty means /tmp/shots.
        // QFile::copy does not overwrite, so an older copy is removed first.
        if (!qEnvironmentVariableIsSet("ZEMBRA_SHOTS"))
            return;
        QString folder = qEnvironmentVariable("ZEMBRA_SHOTS");
        if (folder.isEmpty())
            folder = QStringLiteral("/tmp/shots");
        QDir().mkpath(folder);
        const QString test =
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const QString &name :
             QDir(programDir()).entryList({"*.pdf", "*.xlsx", "*.odt", "*.txt"}, QDir::Files)) {
            const QString target = QDir(folder).filePath(test + QLatin1Char('-') + name);
            QFile::remove(target);
            QFile::copy(filePath(name), target);
        }
    }

    // Replaces the contacts by that many people named "Person 0000" on, in group 2.
    void fillWithPeople(int count)
    {
        // All inserts share one transaction. Names are zero-padded to four digits so name order
        // matches number order: "Person 0009" sorts before "Person 0010".
        Connection db(databasePath());
        Transaction transaction(db);
        db.execute("DELETE FROM TblLista");
        auto &insert = db.statement("INSERT INTO TblLista (Nome, Grupo, Telefone1) VALUES (?, 2, '555')");
        for (int i = 0; i < count; ++i) {
            insert.bindText(1, QStringLiteral("Person %1").arg(i, 4, 10, QLatin1Char('0')));
            insert.execute();
        }
        transaction.commit();
    }

    // The preview window the last run opened.
    static ReportPreview *shownPreview()
    {
        // Takes the first visible ReportPreview among the top-level windows, so a closed but not
        // yet deleted preview is skipped.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<ReportPreview *>(w); p && p->isVisible())
                return p;
        }
        return nullptr;
    }

    // Names in contact order; namesInOrder uses them to find which contacts a text shows and in
    // what order.
    QStringList allNames() const
    {
        QStringList out;
        for (const Contact &c : contacts)
            out << c.nome;
        return out;
    }

    // Two names differ in the case of their first letter, and the expected orders put the
    // lower-case one first, so the name sort ignores case. Contact 10 has a full birth date, 12 a
    // day and month only, 11 a fax and a note; 13 is in the group of user 7.
    const std::vector<Contact> contacts{
        {10,
         QStringLiteral("Zé Órfão"),
         1,
         QStringLiteral("210 000 001"),
         {},
         QStringLiteral("12"),
         QStringLiteral("3"),
         QStringLiteral("1980"),
         {}},
        {11,
         QStringLiteral("Ana Baptista"),
         2,
         QStringLiteral("210 000 002"),
         QStringLiteral("210 999 002"),
         {},
         {},
         {},
         QStringLiteral("Meets on Tuesdays")},
        {12, QStringLiteral("Carlos Dias"), 1, {}, {}, QStringLiteral("29"), QStringLiteral("2"), {}, {}},
        {13, QStringLiteral("Bruno Costa"), 3, QStringLiteral("210 000 004"), {}, {}, {}, {}, {}},
        {14, QStringLiteral("ana Almeida"), 2, {}, {}, {}, {}, {}, {}},
    };
    QString output;
};

struct SelectionCase
{
    const char *formula;
    QStringList expected; // in order
};

// Group 1 holds IDs 10 and 12; IN [1, 2] leaves out ID 13 in group 3; an empty IN list selects
// nobody. The output is removed before each run so a PDF left by the previous case cannot pass,
// and no message box may show along the way.
TEST_F(ReportControlTest, PhoneListPrintsTheSelectedContactsSortedByName)
{
    const std::vector<SelectionCase> cases{
        {"", {"ana Almeida", "Ana Baptista", "Bruno Costa", "Carlos Dias", "Zé Órfão"}},
        {"{TblLista.Grupo}=1", {"Carlos Dias", "Zé Órfão"}},
        {"{TblLista.ID} =11", {"Ana Baptista"}},
        {"{TblLista.Grupo} IN [1, 2]", {"ana Almeida", "Ana Baptista", "Carlos Dias", "Zé Órfão"}},
        {"{TblLista.Grupo} IN []", {}},
    };
    for (const SelectionCase &c : cases) {
        SCOPED_TRACE(c.formula);
        ReportControl report;
        prepare(report, "lista.rpt");
        report.SelectionFormula = QString::fromUtf8(c.formula);
        QFile::remove(output);
        ASSERT_TRUE(report.run()) << report.lastError().toStdString();
        EXPECT_EQ(namesInOrder(pdfText(output), allNames()), c.expected);
    }
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

TEST_F(ReportControlTest, TheListWindowsSelectionsAreReadInNameOrderWithoutSortingTheBook)
{
    // A sort of the whole selection before its first row keeps the preview
    // blank and the export waiting for as long as the book is large.
    Connection db(databasePath());
    const auto report = ReportTemplate::load(resource("memo.rpt"), nullptr);
    ASSERT_TRUE(report);
    for (const char *formula :
         {"{TblLista.Grupo} IN [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20]",
          "{TblLista.Grupo}=2", "{TblLista.ID} =11", ""}) {
        SCOPED_TRACE(formula);
        const auto query = ReportQuery::build(db, *report, QString::fromUtf8(formula),
                                              QStringLiteral("+{TblLista.Nome}"), nullptr);
        ASSERT_TRUE(query);
        // Column 3 of SQLite's EXPLAIN QUERY PLAN rows is the step's text. "TEMP B-TREE" there
        // means a sort in a temporary tree, so its absence means rows arrive in name order as
        // read.
        const Recordset plan = db.statement("EXPLAIN QUERY PLAN " + query->sql()).fetchAll();
        QStringList steps;
        for (int r = 0; r < plan.RecordCount(); ++r)
            steps << plan.textOrEmpty(r, 3);
        EXPECT_FALSE(steps.join(u'\n').contains(QStringLiteral("TEMP B-TREE")))
            << steps.join(u'\n').toStdString();
    }
}

// A selection of any number of groups is understood and read in one pass:
// past some 21,000 groups it was refused as not understood. Printed and exported
// in every format, it holds exactly the contacts of its groups.
TEST_F(ReportControlTest, ASelectionOfTensOfThousandsOfGroupsPrintsAndExportsEveryContactOfThem)
{
    const int groups = 25000, selected = 22000, people = 3000;
    QStringList expected;
    {
        Connection db(databasePath());
        Transaction transaction(db);
        db.execute("DELETE FROM TblLista; DELETE FROM TblGrupos;");
        auto &group = db.statement("INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (?, ?, 0)");
        for (int id = 1; id <= groups; ++id) {
            group.bindInt(1, id);
            group.bindText(2, QStringLiteral("Group %1").arg(id));
            group.execute();
        }
        auto &contact = db.statement("INSERT INTO TblLista (Nome, Grupo, Telefone1) VALUES (?, ?, '555')");
        for (int i = 0; i < people; ++i) {
            const QString name = QStringLiteral("Person %1").arg(i, 4, 10, QLatin1Char('0'));
            // Each person goes into every eighth group, since 25000 / 3000 is 8 in integer
            // division: groups 1, 9, 17 and so on up to 23993. Person i is selected while 1 + 8i
            // is at most 22000, i.e. up to i = 2749, so 2750 names are expected and 250 fall
            // outside.
            const int inGroup = 1 + i * (groups / people);
            contact.bindText(1, name);
            contact.bindInt(2, inGroup);
            contact.execute();
            if (inGroup <= selected)
                expected << name;
        }
        transaction.commit();
    }
    QStringList ids;
    // The IDs run from 22000 down to 1, so the list is not in ascending order.
    for (int id = selected; id >= 1; --id) // in no particular order
        ids << QString::number(id);
    const QString formula = QStringLiteral("{TblLista.Grupo} IN [") + ids.join(QStringLiteral(", ")) + u']';
    const QRegularExpression person(QStringLiteral("Person \\d{4}"));
    // Collects every "Person dddd" in the order found, duplicates kept, so comparing with expected
    // catches a missing, repeated or misplaced contact.
    const auto peopleIn = [&](const QString &text) {
        QStringList found;
        for (auto it = person.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        return found;
    };

    // Under the test output hook, the preview destination writes a PDF; the other three are
    // exports to file in each format.
    const struct
    {
        const char *name;
        int destination;
        int format;
        const char *extension;
    } outputs[] = {
        {"printed", ReportControl::ToWindow, 0, "pdf"},
        {"text", ReportControl::ToFile, ReportControl::Text, "txt"},
        {"spreadsheet", ReportControl::ToFile, ReportControl::Spreadsheet, "xlsx"},
        {"word processor", ReportControl::ToFile, ReportControl::WordProcessor, "odt"},
    };
    for (const auto &o : outputs) {
        SCOPED_TRACE(o.name);
        output = filePath(QStringLiteral("groups.") + QLatin1String(o.extension));
        ReportControl report;
        prepare(report, "lista.rpt");
        report.SelectionFormula = formula;
        report.Destination = o.destination;
        report.PrintFileType = o.format;
        // engineSteps() is a running counter, read before and after the run. The bounds are more
        // than 22000 + 3000 = 25000 and fewer than 20 × 25000 = 500000.
        const qint64 stepsBefore = RowCursor::engineSteps();
        ASSERT_TRUE(report.run()) << report.lastError().left(200).toStdString();
        // Read in one pass, each listed group and contact a few steps of the
        // engine: a list looked through for every contact takes millions.
        const qint64 steps = RowCursor::engineSteps() - stepsBefore;
        EXPECT_GT(steps, selected + people);
        EXPECT_LT(steps, 20 * (selected + people));
        // Each format is read back through its own route: the sheet XML, the document XML, the
        // PDF's text or the plain text file.
        const QString text = o.format == ReportControl::Spreadsheet
                                 ? zipEntry(output, "xl/worksheets/sheet1.xml")
                             : o.format == ReportControl::WordProcessor ? zipEntry(output, "content.xml")
                             : o.destination == ReportControl::ToWindow ? pdfText(output)
                                                                        : fileText(output);
        EXPECT_EQ(peopleIn(text), expected);
    }
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

TEST_F(ReportControlTest, PhoneListHeadingsComeFromTheParameterFields)
{
    ReportControl report;
    prepare(report, "lista.rpt");
    // Each parameter field is "column;heading;TRUE" at an index. Indices 0 to 5 give the six phone
    // headings; indices 6 to 21 hold month fields the phone list must ignore, so none of their
    // headings may show.
    const QStringList fields{
        "telefone1;Casa;TRUE",     "telefone2;Escritório;TRUE", "fax;Fax;TRUE",
        "telemovel1;Móvel A;TRUE", "telemovel2;Móvel B;TRUE",   "telemovel3;Móvel C;TRUE"};
    for (int i = 0; i < fields.size(); ++i)
        report.setParameterField(i, fields[i]);
    // The memo fields too: a template ignores the fields it does not use.
    for (int i = 6; i < 22; ++i)
        report.setParameterField(i,
                                 QStringLiteral("mes%1;month %1;TRUE").arg(i - 9, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(report.run()) << report.lastError().toStdString();
    const QString text = pdfText(output);
    for (const char *heading : {"Casa", "Escritório", "Fax", "Móvel A", "Móvel B", "Móvel C"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_TRUE(text.contains(QStringLiteral("210 999 002")));
    EXPECT_FALSE(text.contains(QStringLiteral("month")));
}

TEST_F(ReportControlTest, CardsShowHeadingsMonthNamesAndOnlyTheFieldsThatHoldSomething)
{
    ReportControl report;
    prepare(report, "memo.rpt");
    // Only some indices are set; the month fields sit at 9 plus the month number, so index 12
    // names March and 11 February. Contact 10, born 12/3/1980, then prints "12 março 1980", and
    // contact 12 without a year prints "29 fevereiro".
    report.setParameterField(0, QStringLiteral("telefone1;Telefone de casa;TRUE"));
    report.setParameterField(2, QStringLiteral("fax;Fax;TRUE"));
    report.setParameterField(9, QStringLiteral("aniversario;Aniversário;TRUE"));
    report.setParameterField(11, QStringLiteral("mes02;fevereiro;TRUE"));
    report.setParameterField(12, QStringLiteral("mes03;março;TRUE"));
    report.SelectionFormula = QStringLiteral("{TblLista.Grupo} IN [1, 2]");
    ASSERT_TRUE(report.run()) << report.lastError().toStdString();
    const QString text = pdfText(output);

    EXPECT_TRUE(text.contains(QStringLiteral("12 março 1980"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("29 fevereiro"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Telefone de casa")));
    EXPECT_TRUE(text.contains(QStringLiteral("Meets on Tuesdays")));
    // One fax number among the four cards: its heading shows once.
    EXPECT_EQ(text.count(QStringLiteral("Fax")), 1);
    EXPECT_EQ(namesInOrder(text, allNames()),
              QStringList({"ana Almeida", "Ana Baptista", "Carlos Dias", "Zé Órfão"}));
}

// With no parameter fields set, headings and month names come from the interface texts, English in
// this run.
TEST_F(ReportControlTest, UnsetParameterFieldsShowTheInterfaceTexts)
{
    ReportControl report;
    prepare(report, "memo.rpt");
    report.SelectionFormula = QStringLiteral("{TblLista.ID}=10");
    ASSERT_TRUE(report.run());
    const QString text = pdfText(output);
    EXPECT_TRUE(text.contains(QStringLiteral("Telephone 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12 March 1980")));
}

TEST_F(ReportControlTest, ALongNoteGrowsItsCardOverPagesWithoutCoveringTheNext)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("note line %1").arg(i);
    {
        Connection db(databasePath());
        auto &update = db.statement("UPDATE TblLista SET Obs = ? WHERE ID = 11");
        update.bindText(1, lines.join(QLatin1Char('\n')));
        update.execute();
    }
    ReportControl report;
    prepare(report, "memo.rpt");
    ASSERT_TRUE(report.run());
    const QString text = pdfText(output);
    EXPECT_GE(text.count(QLatin1Char('\f')), 2); // three pages or more
    qsizetype at = text.indexOf(QStringLiteral("Ana Baptista"));
    for (const QString &line : lines) {
        const qsizetype next =
            text.indexOf(QRegularExpression(QRegularExpression::escape(line) + QStringLiteral("\\b")), at);
        ASSERT_GT(next, at) << line.toStdString();
        at = next;
    }
    EXPECT_GT(text.indexOf(QStringLiteral("Bruno Costa")), at);
}

// Each formula tries an extra condition, a second statement, a malformed IN list, a number past 64
// bits, an unknown column or another table. Each run must fail with exactly one critical message
// and no PDF, and the size check of one per pass relies on setTestDouble(true) starting a fresh
// list of messages.
TEST_F(ReportControlTest, FormulasOfAnyOtherFormAreRefusedAndNeverRun)
{
    const char *refused[] = {
        "{TblLista.Grupo}=1 OR 1=1",
        "{TblLista.Grupo}=1; DELETE FROM TblLista",
        "{TblLista.Grupo}='1' OR '1'='1'",
        "{TblLista.Grupo} IN [1) OR (1=1]",
        "{TblLista.Grupo} IN [1] OR 1=1",
        "{TblLista.Grupo} IN [1,, 2]",
        "{TblLista.Grupo} IN [1 2]",
        "{TblLista.Grupo} IN [1, 2",
        "{TblLista.Grupo} IN [99999999999999999999]", // no 64-bit number: never read as another
        "{TblLista.Palavra}=1",
        "{TblUsers.Pass}='x'",
        "Grupo=1",
    };
    for (const char *formula : refused) {
        SCOPED_TRACE(formula);
        MsgBox::setTestDouble(true);
        ReportControl report;
        prepare(report, "lista.rpt");
        report.SelectionFormula = QString::fromUtf8(formula);
        QFile::remove(output);
        EXPECT_FALSE(report.run());
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
        EXPECT_TRUE(
            MsgBox::shown()[0].text.startsWith(QStringLiteral("The report's selection is not valid")));
        EXPECT_FALSE(QFile::exists(output));
    }
    ReportControl report;
    prepare(report, "lista.rpt");
    // A sort field with anything after the column is refused the same way.
    report.SortFields0 = QStringLiteral("+{TblLista.Nome} DESC");
    EXPECT_FALSE(report.run());

    // Opening read-only and finding all five rows shows that none of the refused formulas deleted
    // anything.
    Connection db(databasePath(), Connection::Mode::ReadOnly);
    EXPECT_EQ(db.statement("SELECT COUNT(*) AS n FROM TblLista").fetchAll().id(QStringLiteral("n")), 5);
}

// A missing template is named in its message. Then a file of 4096 'x' bytes and a missing file are
// tried as data sources, each named in its own message and leaving a lastError. The same control
// is reused, with prepare resetting its fields each time.
TEST_F(ReportControlTest, AMissingTemplateOrUnreadableDatabaseIsReportedByName)
{
    ReportControl report;
    prepare(report, "lista.rpt");
    report.ReportFileName = filePath(QStringLiteral("nowhere.rpt"));
    EXPECT_FALSE(report.run());
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_TRUE(MsgBox::shown()[0].text.contains(QStringLiteral("nowhere.rpt")));
    EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(QStringLiteral("The report template cannot be read")));

    QFile junk(filePath(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    for (const QString &source :
         {filePath(QStringLiteral("junk.mdb")), filePath(QStringLiteral("missing.mdb"))}) {
        MsgBox::setTestDouble(true);
        prepare(report, "lista.rpt");
        report.DataSource = source;
        EXPECT_FALSE(report.run());
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_TRUE(MsgBox::shown()[0].text.contains(source)) << MsgBox::shown()[0].text.toStdString();
        EXPECT_FALSE(report.lastError().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(output));
}

// A template of the phone list's table whose detail is that HTML.
QByteArray templateWithDetail(const QByteArray &detail)
{
    // A [report] section naming the table, then the detail text under [detail].
    return "[report]\ntable = TblLista\n[detail]\n" + detail + "\n";
}

// Wraps the name field in depth tables: depth 2 gives two opening sequences, the field, then two
// closing sequences.
QByteArray nestedTables(int depth)
{
    return QByteArray("<table><tr><td>").repeated(depth) + "{TblLista.Nome}" +
           QByteArray("</td></tr></table>").repeated(depth);
}

// Each crafted case must be refused before any output, with a message naming the file at fault:
// the template itself when it is nested too deep, too large or a pipe, and the picture when an
// image source is a device, a pipe or a folder. Opening a FIFO nobody writes blocks a plain
// reader, so refusing the pipe rather than waiting is part of what is checked.
TEST_F(ReportControlTest, EditedTemplatesAreReadOnlyAsBoundedRegularFilesAndRefusedByName)
{
    const QString pipe = filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Crafted
    {
        const char *name;
        QByteArray content; // of the template file, unless it is the pipe
        QString named;      // the file the message names
    };
    const QString rpt = filePath(QStringLiteral("crafted.rpt"));
    const QString pictures = filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const Crafted crafted[] = {
        {"tables nested 3000 deep", templateWithDetail(nestedTables(3000)), rpt},
        {"an image that is a device", templateWithDetail("<img src=\"/dev/zero\">{TblLista.Nome}"),
         QStringLiteral("/dev/zero")},
        {"an image that is a pipe", templateWithDetail("<img src=\"pipe\">{TblLista.Nome}"), pipe},
        {"an image that is a folder",
         templateWithDetail("<img src='file://" + QFile::encodeName(pictures) + "'>"), pictures},
        {"a template past its size", templateWithDetail(QByteArray(2 * 1024 * 1024, 'x')), rpt},
        {"a template that is a pipe", {}, pipe},
    };
    for (const Crafted &c : crafted) {
        SCOPED_TRACE(c.name);
        MsgBox::setTestDouble(true);
        ReportControl report;
        prepare(report, "lista.rpt");
        // An empty content marks the case whose template file is the pipe itself.
        if (c.content.isEmpty()) {
            report.ReportFileName = pipe;
        } else {
            QFile file(rpt);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content);
            file.close();
            report.ReportFileName = rpt;
        }
        QFile::remove(output);
        EXPECT_FALSE(report.run());
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(QStringLiteral("The report template cannot be read")));
        EXPECT_TRUE(MsgBox::shown()[0].text.contains(c.named)) << MsgBox::shown()[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }

    // What a template may hold still runs: tables nested a few deep, and a
    // picture beside the template, which the page shows.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(filePath(QStringLiteral("logo.png"))));
    QFile file(rpt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(templateWithDetail("<img src=\"logo.png\">" + nestedTables(8)));
    file.close();
    const auto loaded = ReportTemplate::load(rpt, nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->images.value(QStringLiteral("logo.png")).size(), QSize(40, 20));
    MsgBox::setTestDouble(true);
    ReportControl report;
    prepare(report, "lista.rpt");
    report.ReportFileName = rpt;
    ASSERT_TRUE(report.run()) << report.lastError().toStdString();
    EXPECT_EQ(namesInOrder(pdfText(output), allNames()).size(), 5);
    EXPECT_TRUE(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), output})
                    .contains(QStringLiteral(" image ")));
}

// The most memory the process has held so far, in bytes.
qint64 peakMemory()
{
    // ru_maxrss is the peak resident size, taken here as kilobytes as Linux reports it; a peak
    // never decreases, so differences show growth only.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Pictures are bounded in total, not only each: 40 pictures of 5000 x 5000
// (small files of one colour, 100 MB each once decoded) once took 3.8 GB and
// more than a minute. The run is refused at once, naming the first picture
// past the total; pictures within it are read.
TEST_F(ReportControlTest, ATemplatesPicturesAreDecodedWithinOneTotal)
{
    {
        // 5000 × 5000 pixels at 4 bytes each decode to 100,000,000 bytes, while one colour keeps
        // the PNG small; the other 39 names are copies of it.
        QImage big(5000, 5000, QImage::Format_RGB32);
        big.fill(Qt::darkCyan);
        ASSERT_TRUE(big.save(filePath(QStringLiteral("picture0.png"))));
    }
    QByteArray pictures;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("picture%1.png").arg(i);
        if (i > 0) {
            ASSERT_TRUE(QFile::copy(filePath(QStringLiteral("picture0.png")), filePath(name)));
        }
        pictures += "<img src=\"" + name.toUtf8() + "\" width=\"20\">";
    }
    // The length of the first tag times count keeps the first count tags while names have one
    // digit; for 2 that is picture0 and picture1, after the extra picture0 tag. With a budget of
    // 256 MiB (268,435,456 bytes), picture0 and picture1 fit at 200,000,000, and picture2 would
    // bring the total to 300,000,000, so it is the picture named.
    const auto withPictures = [&](int count) {
        const QString rpt = filePath(QStringLiteral("pictures%1.rpt").arg(count));
        QFile file(rpt);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The first picture twice: one name is decoded once.
        file.write(templateWithDetail("<img src=\"picture0.png\">" +
                                      pictures.left(pictures.indexOf("<img", 1) * count) +
                                      "{TblLista.Nome}"));
        return rpt;
    };

    const qint64 peakBefore = peakMemory();
    QString why;
    EXPECT_FALSE(ReportTemplate::load(withPictures(40), &why));
    // Growth stays under 400 MiB, so the refusal comes before decoding past the total rather than
    // after decoding every picture.
    EXPECT_LT(peakMemory() - peakBefore, 400 * 1024 * 1024);
    EXPECT_TRUE(why.contains(filePath(QStringLiteral("picture2.png")))) << why.toStdString();
    EXPECT_TRUE(why.contains(textOrEmpty(2371).arg(256))) << why.toStdString();

    MsgBox::setTestDouble(true);
    ReportControl report;
    prepare(report, "lista.rpt");
    report.ReportFileName = withPictures(40);
    EXPECT_FALSE(report.run());
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(QStringLiteral("The report template cannot be read")));
    EXPECT_TRUE(MsgBox::shown()[0].text.contains(QStringLiteral("picture2.png")));
    EXPECT_FALSE(QFile::exists(output));

    // With two names, picture0 counts once, so exactly two images are kept, their bytes within the
    // 256 MiB total.
    const auto two = ReportTemplate::load(withPictures(2), &why);
    ASSERT_TRUE(two) << why.toStdString();
    qint64 kept = 0;
    for (const QImage &image : two->images)
        kept += image.sizeInBytes();
    EXPECT_EQ(two->images.size(), 2);
    EXPECT_LE(kept, 256 * 1024 * 1024);
}

// Why a template is refused is said in the interface language, with the
// line, picture or column at fault.
TEST_F(ReportControlTest, ATemplateIsRefusedForReasonsInTheInterfaceLanguage)
{
    const QString rpt = filePath(QStringLiteral("crafted.rpt"));
    const struct
    {
        const char *name;
        QByteArray content;
        // reason is the number of an interface text read through Ler_Texto; when detail is set, it
        // fills that text's placeholder.
        int reason;     // the text that says why
        QString detail; // what it names
    } crafted[] = {
        {"a setting not understood", "[report]\ntable = TblLista\nfont = big\n[detail]\nx\n", 2410,
         QStringLiteral("font = big")},
        {"text before the sections", "hello\n" + templateWithDetail("x"), 2411, {}},
        {"no table", "[report]\n[detail]\nx\n", 2412, {}},
        {"tables nested too deep", templateWithDetail(nestedTables(100)), 2413, QStringLiteral("64")},
        {"a picture that is missing", templateWithDetail("<img src=\"missing.png\">"), 2414,
         filePath(QStringLiteral("missing.png"))},
        {"a column not in the book", templateWithDetail("{TblLista.Nothing}"), 2416,
         QStringLiteral("TblLista.Nothing")},
    };
    // The expected text is looked up inside the callback, so it is read in whatever language
    // inEveryLanguage has set for that pass.
    inEveryLanguage([&](const QString &) {
        for (const auto &c : crafted) {
            SCOPED_TRACE(c.name);
            QFile file(rpt);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content);
            file.close();
            MsgBox::setTestDouble(true);
            ReportControl report;
            prepare(report, "lista.rpt");
            report.ReportFileName = rpt;
            EXPECT_FALSE(report.run());
            ASSERT_EQ(MsgBox::shown().size(), 1);
            const QString shown = MsgBox::shown()[0].text;
            const QString reason = Ler_Texto(c.reason);
            EXPECT_TRUE(shown.contains(c.detail.isEmpty() ? reason : reason.arg(c.detail)))
                << shown.toStdString();
        }
    });
}

// A data file refused as the program's tables is said in the interface
// language, naming what is at fault, not in the engine's English.
TEST_F(ReportControlTest, ARefusedDataFileIsSaidInTheInterfaceLanguage)
{
    // A copy of the database with a trigger added is refused as data. The message must start with
    // text 1952, name the trigger through text 2320, and must not contain the engine's own English
    // wording.
    const QString data = filePath(QStringLiteral("refused.mdb"));
    ASSERT_TRUE(QFile::copy(databasePath(), data));
    Connection(data).execute("CREATE TRIGGER stamp AFTER INSERT ON TblLista BEGIN SELECT 1; END");
    inEveryLanguage([&](const QString &) {
        MsgBox::setTestDouble(true);
        ReportControl report;
        prepare(report, "lista.rpt");
        report.DataSource = data;
        EXPECT_FALSE(report.run());
        ASSERT_EQ(MsgBox::shown().size(), 1);
        const QString shown = MsgBox::shown()[0].text;
        EXPECT_TRUE(shown.startsWith(Ler_Texto(1952))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(Ler_Texto(2320).arg(QStringLiteral("stamp")))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("runs nothing a file defines:"))) << shown.toStdString();
    });
}

// Environment variable that marks the child process; its value is the temporary program folder the
// parent made.
const char kReportChild[] = "ZEMBRA_REPORT_SIGNAL_CHILD";

// The child of the test below: a run of a template that is a pipe nobody
// writes, then the event loop until a signal ends the program.
TEST(ReportSignalChild, RunsAPipeTemplateThenWaitsForASignal)
{
    // childProgramFolder is empty in an ordinary test run, so this test skips unless the parent
    // below started it. Signal handling is set up first, and the ready line tells the parent it
    // may send SIGTERM; QApplication::exec must then return 0.
    const QString folder = childProgramFolder(kReportChild);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the report signal test as its child";
    Program::endOnTerminationSignals();
    MsgBox::setTestDouble(true);
    std::printf("report-child-ready\n");
    std::fflush(stdout);
    ReportControl report;
    report.ReportFileName = folder + QStringLiteral("/lista.rpt");
    report.DataSource = state().CaminhoBD;
    report.Destination = ReportControl::ToWindow;
    EXPECT_FALSE(report.run());
    std::printf("refused: %s\n", qPrintable(MsgBox::shown().value(0).text));
    std::fflush(stdout);
    EXPECT_EQ(QApplication::exec(), 0);
}

// The parent places a pipe named like the template beside a copy of the supplied book. It waits
// for the ready line, gives the run 500 ms, and sends SIGTERM. The child must end normally within
// 30 seconds with code 0, having printed the refusal and the pipe's path.
TEST(ReportSignal, ATemplateThatIsAPipeIsRefusedAndASignalStillEndsTheProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(copySuppliedBook(folder.filePath(QStringLiteral("zembra.mdb"))));
    const QString pipe = folder.filePath(QStringLiteral("lista.rpt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kReportChild), folder.path());
    startChildTest(child, "ReportSignalChild.RunsAPipeTemplateThenWaitsForASignal", environment);
    QByteArray out = readUntil(child, "report-child-ready");
    ASSERT_TRUE(out.contains("report-child-ready")) << out.toStdString();
    QTest::qWait(500); // the run is under way, or done
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
    const bool ended = child.waitForFinished(30000);
    out += child.readAllStandardOutput();
    ASSERT_TRUE(ended) << "the program did not end on SIGTERM: " << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("refused: The report template cannot be read")) << out.toStdString();
    EXPECT_TRUE(out.contains(QFile::encodeName(pipe))) << out.toStdString();
}

TEST_F(ReportControlTest, ExportsWriteOneRowPerContactUnderAHeaderRow)
{
    // Exports contacts of groups 1 and 2 to path in the given format, reusing output so the test
    // hook names the file.
    const auto exported = [this](const char *templateName, int format, const QString &path) {
        ReportControl report;
        prepare(report, templateName);
        report.SelectionFormula = QStringLiteral("{TblLista.Grupo} IN [1, 2]");
        report.Destination = ReportControl::ToFile;
        report.PrintFileType = format;
        output = path;
        EXPECT_TRUE(report.run()) << report.lastError().toStdString();
    };

    const QString txt = filePath(QStringLiteral("list.txt"));
    exported("lista.rpt", ReportControl::Text, txt);
    QFile text(txt);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // A header row of headings, then one line per contact with seven tab-separated fields, empty
    // ones kept as nothing between tabs.
    EXPECT_EQ(QString::fromUtf8(text.readAll()),
              QStringLiteral("Name\tTelephone 1\tTelephone 2\tFax\tMobile 1\tMobile 2\tMobile 3\n"
                             "ana Almeida\t\t\t\t\t\t\n"
                             "Ana Baptista\t210 000 002\t\t210 999 002\t\t\t\n"
                             "Carlos Dias\t\t\t\t\t\t\n"
                             "Zé Órfão\t210 000 001\t\t\t\t\t\n"));

    const QString xlsx = filePath(QStringLiteral("cards.xlsx"));
    exported("memo.rpt", ReportControl::Spreadsheet, xlsx);
    const QString sheet = zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>Birthday</t>"))) << sheet.toStdString();
    EXPECT_EQ(namesInOrder(sheet, allNames()),
              QStringList({"ana Almeida", "Ana Baptista", "Carlos Dias", "Zé Órfão"}));
    // 12 March 1980 is a date cell (a day number with a date style); 29/2 without a year stays text.
    const int serial = int(QDate(1899, 12, 30).daysTo(QDate(1980, 3, 12)));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<c r=\"K5\" s=\"\\d+\"><v>%1</v></c>").arg(serial))
                    .match(sheet)
                    .hasMatch())
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>29/2</t>")));
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 5);

    const QString odt = filePath(QStringLiteral("cards.odt"));
    exported("memo.rpt", ReportControl::WordProcessor, odt);
    const QString content = zipEntry(odt, QStringLiteral("content.xml"));
    EXPECT_EQ(namesInOrder(content, allNames()),
              QStringList({"ana Almeida", "Ana Baptista", "Carlos Dias", "Zé Órfão"}));
    EXPECT_TRUE(content.contains(QStringLiteral("Meets on Tuesdays")));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

TEST_F(ReportControlTest, AnExportAsksForTheFileInTheDocumentsFolder)
{
    // With the hook cleared, the export asks for its file through the dialog double; the chosen
    // name has no extension and gets ".xlsx". The dialog was offered a path ending in lista.xlsx,
    // the template's name with the format's extension.
    ReportControl::setTestOutput(nullptr);
    const QString chosen = filePath(QStringLiteral("phones"));
    CommonDialog::setNextFileName(chosen);
    ReportControl report;
    prepare(report, "lista.rpt");
    report.Destination = ReportControl::ToFile;
    report.PrintFileType = ReportControl::Spreadsheet;
    ASSERT_TRUE(report.run());
    ASSERT_EQ(CommonDialog::asked().size(), 1);
    EXPECT_EQ(CommonDialog::asked()[0].kind, CommonDialog::Kind::SaveFile);
    EXPECT_TRUE(CommonDialog::asked()[0].folder.endsWith(QStringLiteral("/lista.xlsx")));
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral(".xlsx")));

    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(report.run());
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

TEST_F(ReportControlTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    // Three targets that cannot be written: a folder without write rights
    // (where the rights apply to this user), a file standing where the folder
    // should be, and a name taken by a folder (found only at the final rename).
    const QString locked = filePath(QStringLiteral("locked"));
    const QString taken = filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/out.file")));
    QFile notAFolder(filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    QStringList targets{filePath(QStringLiteral("notes.txt/out.file")), taken + QStringLiteral("/out.file")};
    // Where permissions do not bind, as for root, the locked folder stays writable and is left out
    // of the targets.
    if (!QFileInfo(locked).isWritable())
        targets << locked + QStringLiteral("/out.file");

    // Every target in every format fails with one message starting with the fixed text and the
    // target path. The checks after the loop show nothing was left: the locked folder is empty,
    // and the taken name still holds only its empty folder.
    for (const QString &target : targets) {
        for (int format :
             {int(ReportControl::Spreadsheet), int(ReportControl::Text), int(ReportControl::WordProcessor)}) {
            SCOPED_TRACE(target.toStdString() + " " + std::to_string(format));
            MsgBox::setTestDouble(true);
            ReportControl report;
            prepare(report, "memo.rpt");
            report.Destination = ReportControl::ToFile;
            report.PrintFileType = format;
            output = target;
            EXPECT_FALSE(report.run());
            ASSERT_EQ(MsgBox::shown().size(), 1);
            EXPECT_TRUE(
                MsgBox::shown()[0].text.startsWith(QStringLiteral("The file cannot be written: ") + target));
        }
    }
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    EXPECT_TRUE(entries(locked).isEmpty());
    EXPECT_EQ(entries(taken), QStringList{QStringLiteral("out.file")});
    EXPECT_TRUE(entries(taken + QStringLiteral("/out.file")).isEmpty());
    // Write permission is given back so the temporary directory can be removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ReportControlTest, ThePreviewShowsTheFirstPageAtOnceAndCountsTheWholeReport)
{
    // 1500 people, and Person 0100 gets a 150-line note, so the cards run over many pages and some
    // pages start inside a note.
    fillWithPeople(1500);
    {
        // A card taller than a page, so some pages begin inside a contact.
        Connection db(databasePath());
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("note line %1").arg(i);
        auto &tall = db.statement("UPDATE TblLista SET Obs = ? WHERE Nome = 'Person 0100'");
        tall.bindText(1, lines.join(QLatin1Char('\n')));
        tall.execute();
    }
    ReportControl::setTestOutput(nullptr);
    for (const char *templateName : {"lista.rpt", "memo.rpt"}) {
        SCOPED_TRACE(templateName);
        ReportControl report;
        prepare(report, templateName);
        report.WindowTitle = QStringLiteral("Print Preview");
        // WindowState 2 opens the preview maximized, as the next check expects.
        report.WindowState = 2;
        ASSERT_TRUE(report.run());
        ReportPreview *preview = shownPreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Print Preview"));
        EXPECT_TRUE(preview->isMaximized());
        // The first page shows before any other page is laid out.
        EXPECT_EQ(preview->currentPage(), 1);
        EXPECT_EQ(preview->pagesFound(), 1);
        EXPECT_FALSE(preview->pageCountKnown());
        auto *pages = preview->findChild<QLabel *>(QStringLiteral("lblPaginas"));
        EXPECT_EQ(pages->text().trimmed(), QStringLiteral("Page 1 of at least 1"));

        // The rest is counted while the window takes its events.
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview->pageCountKnown(); }, 60000));
        const int count = preview->pagesFound();
        EXPECT_EQ(pages->text().trimmed(), QStringLiteral("Page 1 of %1").arg(count));

        // Each page begins where the printed report's page does.
        const QString pdf = filePath(QStringLiteral("whole.pdf"));
        CommonDialog::setNextFileName(pdf);
        preview->saveReportAsPdf();
        const QStringList printed = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(printed.size(), count);
        EXPECT_GT(count, 40);
        const QRegularExpression firstLine(QStringLiteral("(Person \\d{4}|note line \\d+)\\b"));
        for (int page = 1; page <= count; ++page) {
            // A pageStart with piece 0 begins with the name of its row, formatted the way
            // fillWithPeople names people; any other piece begins inside that row's note.
            const PageStart start = preview->pageStart(page);
            const QString expected = start.piece == 0
                                         ? QStringLiteral("Person %1").arg(start.row, 4, 10, QLatin1Char('0'))
                                         : QStringLiteral("note line");
            EXPECT_TRUE(firstLine.match(printed[page - 1]).captured(1).startsWith(expected))
                << "page " << page << ": " << printed[page - 1].left(300).toStdString();
            // Every page's footer carries its own number.
            EXPECT_EQ(printed[page - 1].trimmed().section(QLatin1Char('\n'), -1).trimmed(),
                      QString::number(page));
        }

        // The page buttons move through the whole report.
        const auto click = [&](const char *name) {
            preview->findChild<QAction *>(QLatin1String(name))->trigger();
        };
        // At the last page "next" stays put; then previous, first and next move as expected.
        click("cmdUltima");
        EXPECT_EQ(preview->currentPage(), count);
        EXPECT_EQ(pages->text().trimmed(), QStringLiteral("Page %1 of %1").arg(count));
        click("cmdSeguinte");
        EXPECT_EQ(preview->currentPage(), count);
        click("cmdAnterior");
        EXPECT_EQ(preview->currentPage(), count - 1);
        click("cmdPrimeira");
        EXPECT_EQ(preview->currentPage(), 1);
        click("cmdSeguinte");
        EXPECT_EQ(preview->currentPage(), 2);
        preview->close();
        QApplication::processEvents();
    }
}

TEST_F(ReportControlTest, ThePreviewOpensAtTheTopOfTheFirstPageAndShowsEachPageFromItsTop)
{
    ReportControl::setTestOutput(nullptr);
    ReportControl report;
    prepare(report, "memo.rpt");
    report.WindowState = 2;
    ASSERT_TRUE(report.run());
    ReportPreview *preview = shownPreview();
    ASSERT_NE(preview, nullptr);
    // The page must be taller than the viewport, so a view scrolled down from the top would show
    // here as a non-zero scroll value or a page top above the viewport.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    auto *area = preview->findChild<QScrollArea *>(QStringLiteral("pageArea"));
    auto *page = preview->findChild<QWidget *>(QStringLiteral("preview"));
    // The page is taller than the window, and its top shows.
    ASSERT_GT(page->height(), area->viewport()->height());
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    EXPECT_GE(page->mapTo(area->viewport(), QPoint(0, 0)).y(), 0);
    preview->close();
    QApplication::processEvents();
}

TEST_F(ReportControlTest, TheRunPrintsWithThePrinterAndSettingsChosenInThePrintDialog)
{
    fillWithPeople(300);
    ReportControl::setTestOutput(nullptr);
    const QString printed = filePath(QStringLiteral("printed.pdf"));
    std::optional<QPageLayout> offered;
    // Records the layout the dialog is offered, A4 landscape from the template, then answers as
    // the user would: PDF output, two copies, pages 2 to 3, Letter upright.
    ReportControl::setPrintDialogDouble([&](QPrinter &printer) {
        offered = printer.pageLayout();
        // The user's choices: a printer (here one that writes a PDF), two
        // copies, pages 2 to 3, Letter paper upright.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setCopyCount(2);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        return true;
    });
    ReportControl report;
    prepare(report, "lista.rpt");
    ASSERT_TRUE(report.PrinterSelect());
    // The dialog offers the template's paper.
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->pageSize().id(), QPageSize::A4);
    EXPECT_EQ(offered->orientation(), QPageLayout::Landscape);

    report.Destination = ReportControl::ToPrinter;
    ASSERT_TRUE(report.run()) << report.lastError().toStdString();
    ReportControl::setPrintDialogDouble(nullptr);
    const QString info = runTool(QStringLiteral("pdfinfo"), {printed});
    // Letter is 612 × 792 points, so the user's paper replaced the template's.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts"))))
        << info.toStdString();
    // A PDF printer makes no copies itself: the run paints both, each whole.
    const QStringList pages = pdfText(printed).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Pages 2 and 3 twice give 4 pages in the order 2, 3, 2, 3; page % 2 picks the copy of the
    // same page from the first pass.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Person 0000")));
    for (int page = 0; page < 4; ++page) {
        const QString number = QString::number(2 + page % 2); // each page ends with its number
        EXPECT_TRUE(pages[page].trimmed().endsWith(number)) << pages[page].toStdString();
        EXPECT_EQ(pages[page], pages[page % 2]);
    }
}

TEST_F(ReportControlTest, ASavedPdfGetsTheModeOfANewFileUnderTheUmask)
{
    const struct
    {
        mode_t umask;
        QFile::Permissions expected;
    } cases[] = {
        {022, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {027, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
        {002, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther},
    };
    // The previous mask is captured by setting 022 and put back at the end. A new file gets 0666
    // minus the mask: 022 gives 0644, 027 gives 0640, 002 gives 0664.
    const mode_t before = ::umask(022);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.umask);
        ::umask(c.umask);
        ReportControl report;
        prepare(report, "lista.rpt");
        QFile::remove(output);
        ASSERT_TRUE(report.run());
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(output) & (owner | others), c.expected);
    }
    ::umask(before);
}

TEST_F(ReportControlTest, ThePreviewIsUsedFromTheKeyboard)
{
    fillWithPeople(300);
    ReportControl::setTestOutput(nullptr);
    int printDialogs = 0;
    // Counts each print dialog and cancels it, so Ctrl+P can be checked without printing.
    ReportControl::setPrintDialogDouble([&](QPrinter &) {
        ++printDialogs;
        return false;
    });
    // QPointer turns null once the preview is deleted, which the Esc and Ctrl+W checks rely on.
    const auto open = [this]() -> QPointer<ReportPreview> {
        ReportControl report;
        prepare(report, "lista.rpt");
        EXPECT_TRUE(report.run());
        ReportPreview *preview = shownPreview();
        if (preview) {
            preview->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
        }
        return preview;
    };
    QPointer<ReportPreview> preview = open();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->pageCountKnown(); }, 30000));
    // On page 2 of several, first, previous, next and last are all enabled, so Tab can reach every
    // button.
    preview->showPage(2); // every page button enabled

    // Tab visits every toolbar button, and the one with the focus looks different.
    const auto *bar = preview->findChild<QToolBar *>(QStringLiteral("toolbar"));
    QSet<QString> reached;
    // Twenty presses are more than the ten named buttons, so the set collects every button that
    // can take the focus.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (QAction *action : bar->actions()) {
            QWidget *button = bar->widgetForAction(action);
            if (!action->objectName().isEmpty() && button && button->hasFocus())
                reached << action->objectName();
        }
    }
    EXPECT_EQ(reached, (QSet<QString>{"cmdImprimir", "cmdPdf", "cmdPrimeira", "cmdAnterior", "cmdSeguinte",
                                      "cmdUltima", "cmdReduzir", "cmdAmpliar", "cmdLargura", "cmdFechar"}));
    QWidget *save = bar->widgetForAction(preview->findChild<QAction *>(QStringLiteral("cmdPdf")));
    while (!save->hasFocus())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The button's image with the focus must differ from its image after Tab moves the focus on.
    const QImage focused = save->grab().toImage();
    QTest::keyClick(save, Qt::Key_Tab);
    EXPECT_NE(save->grab().toImage(), focused);

    // Ctrl+S saves, Ctrl+P asks for the printer.
    const QString pdf = filePath(QStringLiteral("keys.pdf"));
    CommonDialog::setNextFileName(pdf);
    // The dialog double gives the name, so Ctrl+S must write the PDF, and Ctrl+P must open the
    // print dialog once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(pdf));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printDialogs, 1);
    ReportControl::setPrintDialogDouble(nullptr);

    // Esc and Ctrl+W close it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(preview.isNull());
    preview = open();
    ASSERT_NE(preview, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(preview.isNull());
}

TEST_F(ReportControlTest, ALongPrintRunShowsABusyPointerAndLetsWindowsRepaint)
{
    // Long enough to outlast several repaint intervals however fast a page is laid out.
    fillWithPeople(6000);
    // A window that wants painting while the run goes on, and a look at the pointer meanwhile.
    struct Watched : QWidget
    {
        // Points at the test's running flag, so paint events are counted only while run() is under
        // way.
        bool *running = nullptr;
        int paintedDuringRun = 0;
        void paintEvent(QPaintEvent *) override { paintedDuringRun += *running ? 1 : 0; }
    } window;
    bool running = false;
    window.running = &running;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool busyDuringRun = false;
    QTimer look;
    // A zero-interval timer fires only when the event loop runs, so during the run it shows that
    // events are processed. It samples the override cursor and asks the window for a repaint each
    // time.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (running) {
            // Busy, or, once the run's progress shows, busy with a pointer that can press its Cancel.
            const QCursor *cursor = QGuiApplication::overrideCursor();
            busyDuringRun =
                cursor && (cursor->shape() == Qt::WaitCursor || cursor->shape() == Qt::BusyCursor);
            window.update();
        }
    });
    look.start(0);

    ReportControl report;
    prepare(report, "lista.rpt");
    report.Destination = ReportControl::ToPrinter;
    running = true;
    ASSERT_TRUE(report.run());
    running = false;
    EXPECT_TRUE(busyDuringRun);
    EXPECT_GT(window.paintedDuringRun, 0);
    // No override cursor may remain after the run.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

struct CancelCase
{
    const char *name;
    int destination; // ToPrinter runs as Save as PDF under the test output
    int format;
    const char *file;
    // The number of the interface text the progress window's title must match once '&' is removed.
    int caption; // the text the progress window is titled with
    bool escape; // Esc, else a click on Cancel
    bool printDialog = false; // the user prints to a PDF file chosen in the print dialog
};

class ReportRunCancel : public ReportControlTest, public ::testing::WithParamInterface<CancelCase>
{
  protected:
    void TearDown() override
    {
        // Progress delay and print dialog double are static, so they are reset before the base
        // TearDown.
        ProgressWindow::setShowAfterMs(-1);
        ReportControl::setPrintDialogDouble(nullptr);
        ReportControlTest::TearDown();
    }

    // Chooses the printer as the case's user does; true when the run may go on.
    bool choosePrinter(ReportControl &report)
    {
        // Only the print-dialog case clears the test output and answers the dialog with a PDF file
        // at output; the others keep the hook.
        if (!GetParam().printDialog)
            return true;
        ReportControl::setTestOutput(nullptr);
        ReportControl::setPrintDialogDouble([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            return true;
        });
        return report.PrinterSelect();
    }
};

// A long run shows its progress in a window of its own; Cancel there (a
// click, or Esc) stops it at once: nothing more is read after it, no file
// nor temporary file is left, and the run did not happen, so nothing is said.
TEST_P(ReportRunCancel, CancelStopsTheRunAtOnceAndLeavesNoFile)
{
    const CancelCase &c = GetParam();
    constexpr int kPeople = 3000;
    fillWithPeople(kPeople);
    // Shown at the run's first step, so the test does not race the run.
    ProgressWindow::setShowAfterMs(0);
    output = filePath(QLatin1String(c.file));
    // The window the run was started from; it has the keyboard back afterwards.
    QWidget from;
    from.show();
    from.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&from));

    QPointer<ProgressWindow> shown;
    qint64 doneAtCancel = -1;
    qint64 totalAtCancel = -1;
    qint64 doneAfterCancel = -1; // stays -1 unless the run goes on
    QString title;
    QString line;
    QTimer look;
    // On the first tick with a visible progress window it records the count, total, title and
    // line, then cancels by Esc or a click. Later ticks record the highest count still shown, so
    // doneAfterCancel stays -1 unless the window outlives the cancel.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<ProgressWindow *>(w); p && p->isVisible())
                shown = p;
        }
        if (!shown)
            return;
        if (doneAtCancel >= 0) {
            doneAfterCancel = std::max(doneAfterCancel, shown->done());
            return;
        }
        doneAtCancel = shown->done();
        totalAtCancel = shown->total();
        title = shown->windowTitle();
        line = shown->line();
        if (c.escape)
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
    look.start(0);

    ReportControl report;
    prepare(report, "lista.rpt");
    report.Destination = c.destination;
    report.PrintFileType = c.format;
    ASSERT_TRUE(choosePrinter(report));
    EXPECT_FALSE(report.run());
    look.stop();

    ASSERT_GE(doneAtCancel, 0) << "no progress window showed";
    EXPECT_EQ(title, Ler_Texto(c.caption).remove(QLatin1Char('&')));
    EXPECT_EQ(totalAtCancel, kPeople);
    EXPECT_LT(doneAtCancel, kPeople);
    // The line ends with the row total in the current locale's digits, such as "3,000 rows" in an
    // English locale.
    EXPECT_TRUE(line.endsWith(QLocale().toString(kPeople) + QStringLiteral(" rows"))) << line.toStdString();
    EXPECT_EQ(doneAfterCancel, -1) << "the run went on after the Cancel";
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(QApplication::activeWindow(), &from);
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(output));
    // No file whose name contains the output name, hidden ones included, may remain, so a
    // temporary file left beside it fails too.
    EXPECT_EQ(QDir(programDir())
                  .entryList({QStringLiteral("*") + QLatin1String(c.file) + QStringLiteral("*")},
                             QDir::Files | QDir::Hidden),
              QStringList());

    // The next run, not cancelled, writes the whole file.
    ProgressWindow::setShowAfterMs(-1);
    // With the window never shown and the timer disconnected, the repeat run must complete and
    // write a non-empty file.
    look.disconnect();
    ASSERT_TRUE(choosePrinter(report));
    EXPECT_TRUE(report.run()) << report.lastError().toStdString();
    EXPECT_TRUE(QFileInfo(output).size() > 0);
}

// The first four cases use the test output hook; the last clears it and prints to a PDF chosen in
// the print dialog.
INSTANTIATE_TEST_SUITE_P(Runs, ReportRunCancel,
                         ::testing::Values(CancelCase{"SaveAsPdfByClick", ReportControl::ToPrinter, 0,
                                                      "out.pdf", 1958, false},
                                           CancelCase{"SpreadsheetByEsc", ReportControl::ToFile,
                                                      ReportControl::Spreadsheet, "out.xlsx", 257, true},
                                           CancelCase{"TextByClick", ReportControl::ToFile,
                                                      ReportControl::Text, "out.txt", 257, false},
                                           CancelCase{"WordProcessorByEsc", ReportControl::ToFile,
                                                      ReportControl::WordProcessor, "out.odt", 257, true},
                                           CancelCase{"PrintToAFileByClick", ReportControl::ToPrinter, 0,
                                                      "printed.pdf", 80, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Once the preview has counted its pages, its Save as PDF shows its progress
// in pages; cancelled there, it leaves no file and says nothing.
TEST_F(ReportControlTest, APreviewThatCountedItsPagesSavesInPagesAndIsCancelledSilently)
{
    fillWithPeople(3000);
    ReportControl::setTestOutput(nullptr);
    ReportControl report;
    prepare(report, "lista.rpt");
    ASSERT_TRUE(report.run());
    const QPointer<ReportPreview> preview = shownPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->pageCountKnown(); }, 60000));

    ProgressWindow::setShowAfterMs(0);
    qint64 total = -1;
    QString line;
    QTimer look;
    // Only the first visible progress window is handled: once total is set, later ticks skip. Its
    // total must equal the preview's page count, and its line must be text 2521 filled with 1 and
    // that count.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<ProgressWindow *>(w);
            if (!progress || !progress->isVisible() || total >= 0)
                continue;
            total = progress->total();
            line = progress->line();
            QTest::keyClick(progress, Qt::Key_Escape);
        }
    });
    look.start(0);
    const QString pdf = filePath(QStringLiteral("pages.pdf"));
    CommonDialog::setNextFileName(pdf);
    preview->saveReportAsPdf();
    look.stop();
    ProgressWindow::setShowAfterMs(-1);

    EXPECT_EQ(total, preview->pagesFound());
    EXPECT_EQ(line, Ler_Texto(2521).arg(QStringLiteral("1"), QLocale().toString(preview->pagesFound())));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(QDir(programDir()).entryList({QStringLiteral("*pages.pdf*")}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    // The preview is deleted here rather than left for the next test.
    delete preview.data();
}

TEST_F(ReportControlTest, ThePreviewWindowSpeaksTheInterfaceLanguage)
{
    ReportControl::setTestOutput(nullptr);
    inEveryLanguage([&](const QString &suffix) {
        ReportControl report;
        prepare(report, "memo.rpt");
        report.WindowTitle = QStringLiteral("Preview");
        ASSERT_TRUE(report.run());
        ReportPreview *preview = shownPreview();
        ASSERT_NE(preview, nullptr);
        // The PDF action's caption is text 1958 with '&' removed.
        EXPECT_EQ(preview->findChild<QAction *>(QStringLiteral("cmdPdf"))->text(),
                  textOrEmpty(1958).remove(QLatin1Char('&')));
        // Shown at its smallest, every button of the toolbar stands on it
        // with its whole caption, none in the overflow menu.
        preview->resize(preview->minimumSize());
        QApplication::processEvents();
        auto *bar = preview->findChild<QToolBar *>();
        ASSERT_NE(bar, nullptr);
        // At the minimum size every visible action must have its own visible button at least as
        // wide as its size hint, so no caption is cut and none moves to the overflow menu.
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget *button = bar->widgetForAction(action);
            ASSERT_NE(button, nullptr) << action->text().toStdString();
            EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
            EXPECT_LE(button->sizeHint().width(), button->width()) << action->text().toStdString();
        }
        expectPaintedAndKeep(preview->grab(), QStringLiteral("ReportPreview") + suffix);
        preview->close();
        QApplication::processEvents();
    });
}

TEST_F(ReportControlTest, TheTaskSheetShowsOneTaskWithItsRepetitionAndUser)
{
    {
        Connection db(databasePath());
        // Two tasks for one user with different repetitions; the formula selects ID 20 only, so
        // the other task must not print.
        db.execute(
            "DELETE FROM TblTarefas; DELETE FROM TblRepeticao; DELETE FROM TblUsers;"
            "INSERT INTO TblRepeticao (ID, Nome) VALUES (1, 'None'), (3, 'Weekly');"
            "INSERT INTO TblUsers (ID, Utilizador) VALUES (4, 'Marta');"
            "INSERT INTO TblTarefas (ID, Tarefa, Data, Hora, Utilizador, IDRepeticao) VALUES "
            "(20, 'Pay the rent', '2026-12-01', '09:30', 4, 3), (21, 'Call the plumber', '2026-12-02', "
            "'10:00', 4, 1);");
    }
    ReportControl report;
    report.ReportFileName = resource("tarefa.rpt");
    report.setParameterField(0, QStringLiteral("repeticao;Repetição;TRUE"));
    report.setParameterField(1, QStringLiteral("utilizador;Utilizador:;TRUE"));
    report.setParameterField(2, QStringLiteral("tarefa;Tarefa;TRUE"));
    report.SelectionFormula = QStringLiteral("{TblTarefas.ID}=20");
    report.DataSource = databasePath();
    report.DataFiles0 = databasePath();
    report.WindowSwitch2 = true;
    ASSERT_TRUE(report.run()) << report.lastError().toStdString();
    const QString text = pdfText(output);
    // The date must print in the system locale's short format.
    for (const QString &shown :
         {QStringLiteral("Pay the rent"), QStringLiteral("09:30"), QStringLiteral("Weekly"),
          QStringLiteral("Marta"), QStringLiteral("Repetição"), QStringLiteral("Utilizador:"),
          QStringLiteral("Tarefa"), QLocale::system().toString(QDate(2026, 12, 1), QLocale::ShortFormat)})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("plumber")));
}

TEST_F(ReportControlTest, EachFeedPositionPrintsTheEnvelopeWithTheAddressWhereItsFeedPutsIt)
{
    {
        Connection db(databasePath());
        // char(10) puts a line feed in the address, so it prints on two lines.
        db.execute("UPDATE TblLista SET Morada = 'Rua das Flores 12' || char(10) || '1200-001 Lisboa' WHERE "
                   "ID = 10");
    }
    QList<double> lefts;
    for (const char *feed : {"envelope_left.rpt", "envelope_center.rpt", "envelope_right.rpt"}) {
        SCOPED_TRACE(feed);
        ReportControl report;
        report.ReportFileName = resource(feed);
        report.DataSource = databasePath();
        report.DataFiles0 = databasePath();
        report.SelectionFormula = QStringLiteral("{TblLista.ID} =10");
        ASSERT_TRUE(report.run()) << report.lastError().toStdString();
        const QString text = pdfText(output);
        EXPECT_TRUE(text.contains(QStringLiteral("Zé Órfão")));
        EXPECT_TRUE(text.contains(QStringLiteral("1200-001 Lisboa")));
        EXPECT_FALSE(text.contains(QStringLiteral("Ana")));
        // DL, landscape: 220 by 110 mm.
        const QString info = runTool(QStringLiteral("pdfinfo"), {output});
        // 220 by 110 mm is 623.6 by 311.8 points; the pattern accepts 623 or 624 by 311 or 312.
        EXPECT_TRUE(info.contains(
            QRegularExpression(QStringLiteral("Page size:\\s+62[34][.0-9]* x 31[12][.0-9]* pts"))))
            << info.toStdString();
        const QString boxes =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), output, QStringLiteral("-")});
        // -bbox gives each word's box; xMin of the address's first word is its left edge.
        const auto word = QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>Rua<")).match(boxes);
        ASSERT_TRUE(word.hasMatch()) << boxes.toStdString();
        lefts << word.captured(1).toDouble();
    }
    // The address sits further right from the left feed to the right feed, and always on the page.
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
    // Left, centre and right feeds move the address right in that order, and at the right feed it
    // stays more than 150 points inside the 623.6-point page width.
    EXPECT_LT(lefts[2], 623.6 - 150);
}

TEST_F(ReportControlTest, APreviewOverAModalWindowTakesTheInputUntilItCloses)
{
    ReportControl::setTestOutput(nullptr);
    const auto openPreview = [this]() -> ReportPreview * {
        ReportControl report;
        prepare(report, "lista.rpt");
        EXPECT_TRUE(report.run());
        return shownPreview();
    };
    ReportPreview *free = openPreview();
    ASSERT_NE(free, nullptr);
    // With no modal window open, the preview is not modal.
    EXPECT_EQ(free->windowModality(), Qt::NonModal);
    free->close();
    QApplication::processEvents();

    QDialog printWindow;
    printWindow.setWindowModality(Qt::ApplicationModal);
    printWindow.show();
    ReportPreview *over = openPreview();
    ASSERT_NE(over, nullptr);
    // Opened over an application-modal dialog, the preview becomes the active modal widget, the
    // dialog stays shown, and closing the preview hands the modality back to it.
    EXPECT_EQ(QApplication::activeModalWidget(), over);
    EXPECT_TRUE(printWindow.isVisible()); // the caller stays open behind it
    over->close();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), &printWindow);
}

} // namespace
