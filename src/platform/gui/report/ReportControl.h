#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPageLayout;
class QPrinter;
struct ReportRun;
class QWidget;

// The report control: every printed, previewed and exported page of the
// program runs through one of these. A caller sets the members below, then
// calls setAction(1) (or run()) to run a report with them; one instance serves
// runs of different templates one after another, and every run reads the
// members afresh.
//
// A template (*.rpt in the program folder) is a small declarative file of
// ours: page size and margins, a header, a detail block repeated for each
// selected row, a footer, with {Table.Column} and {param} places. Its blocks
// are laid out by Qt's text layout and printed with QPrinter.
//
// A run that fails (missing template, unreadable database, refused selection,
// a file that cannot be written, no printer) is reported to the user by a
// message naming the cause; run() then returns false and lastError() says why.
// A run that may last more than a moment shows its progress with a Cancel; a
// run cancelled or stopped by a termination signal leaves nothing behind,
// says nothing, and run() returns false.
class ReportControl : public QObject
{
    Q_OBJECT

  public:
    enum Destination { ToWindow = 0, ToPrinter = 1, ToFile = 2 };
    enum ExportFormat { Text = 2, WordProcessor = 17, Spreadsheet = 25 };

    explicit ReportControl(QObject *parent = nullptr);
    ~ReportControl() override;

    // Full path of the template.
    QString ReportFileName;

    // Path of the database the rows are read from; callers give the same text
    // to both (the data source wins when they differ).
    QString DataSource;
    QString DataFiles0;

    // Parameter field i, as "name;text;TRUE". Fields the template does not
    // use are ignored; places of fields nobody set show the template's own
    // text for them (an interface text in the current language), or nothing.
    void setParameterField(int index, const QString &field);
    void clearParameterFields();

    // One of three forms, or empty for every row of the template's table:
    //   {Table.Column}=value          equality on one column
    //   {Table.Column} IN [id, id...] membership of the column in a list of IDs
    // Anything else is refused when the report runs. Values are bound, never
    // pasted into SQL.
    QString SelectionFormula;

    // "+{Table.Column}": ascending on one column; empty for the table's order.
    QString SortFields0;

    int Destination = ToWindow;
    int PrintFileType = WordProcessor; // ExportFormat, for ToFile

    // What the report is called: the name of its print job and of the file
    // Save as PDF proposes; the template's name when empty.
    QString ReportTitle;

    // The preview window.
    QString WindowTitle;
    int WindowState = 0; // 2 = maximised
    bool WindowSwitch1 = false;
    bool WindowSwitch2 = false;
    bool WindowSwitch3 = false;

    // Lets the user choose the printer for the next run to the printer, and
    // its settings (copies, sides, page range, paper, orientation), which
    // that run keeps. The dialog opens with the template's paper, or, after a
    // print of the same template that did not go, with the choices made for
    // it. Returns false when the user cancels (the next run then prints
    // nothing) or when no printer can be chosen (said in a message).
    bool PrinterSelect();

    // The print dialog on 'printer': made when null (on 'lastPrinter' when
    // named, else the default one, with 'paper'), else offered with the
    // choices it holds. The print service is asked first (PrintSystem::ask):
    // the printer list, a new printer and the dialog wait on it. False when
    // cancelled or when no printer can be chosen (said in a message: none is
    // installed, or the print service does not answer).
    static bool askPrinter(std::unique_ptr<QPrinter> &printer, const QPageLayout &paper,
                           const QString &lastPrinter = QString(), QWidget *parent = nullptr);

    // Prints the run on the printer once the print service answers, and
    // says when the job waits in the queue of a paused printer (the print is
    // then done). As ReportRun::print.
    static bool printOn(ReportRun &run, QPrinter &printer);

    // Where a file of the report is proposed: its title (made a file name)
    // with the extension, in the user's documents folder, or the home
    // folder when there is none.
    static QString proposedPath(const QString &title, const QString &extension);

    // Action 1 runs the report with the members as set; other values do nothing.
    void setAction(int action);
    bool run();
    QString lastError() const;

    // Test seam. While set, every run renders to a PDF file at the path the
    // function gives for the run (in place of the preview window and the
    // printer), and exports ask no file name: they write to that path.
    // PrinterSelect() then asks nothing and returns true. Pass nullptr to end it.
    static void setTestOutput(std::function<QString()> pathForNextRun);

    // Test seam. While set, the print dialog does not open: the function plays
    // the user on the dialog's printer and returns whether the user printed.
    // It wins over setTestOutput for the printer choice. Pass nullptr to end it.
    static void setPrintDialogDouble(std::function<bool(QPrinter &)> user);

  private:
    struct Private;
    Private *d;
};
