#include "platform/gui/report/ReportControl.h"

#include "platform/gui/PrintSystem.h"
#include "platform/gui/report/ReportPreview.h"
#include "platform/gui/report/ReportRun.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>
#include <optional>
#include <utility>

namespace {

enum Text {
    TemplateUnreadable = 1951,
    PrintFailed = 1956,
    ExportTitle = 1957,
    NoAnswer = 2801,
    WaitsInTheQueue = 2830,
};

std::function<QString()> &testOutput()
{
    static std::function<QString()> pathForNextRun;
    return pathForNextRun;
}

std::function<bool(QPrinter &)> &printDialogDouble()
{
    static std::function<bool(QPrinter &)> user;
    return user;
}

// Asks the print service, then for its printers, before anything that waits
// on them. Nothing when a printer can be chosen; else why not, to be said
// (empty: the user gave up waiting, nothing to say).
std::optional<QString> whyNoChoice()
{
    switch (PrintSystem::ask()) {
    case PrintSystem::Service::Answers:
        break;
    case PrintSystem::Service::Silent:
        return reportText(NoAnswer);
    case PrintSystem::Service::Cancelled:
        return QString();
    }
    if (QPrinterInfo::availablePrinters().isEmpty())
        return PrintSystem::whyNoPrinter();
    return std::nullopt;
}

// A printer on the last one chosen, else the default one, with the paper.
std::unique_ptr<QPrinter> newPrinter(const QPageLayout &paper, const QString &lastPrinter)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!lastPrinter.isEmpty())
        printer->setPrinterName(lastPrinter);
    printer->setPageLayout(paper);
    return printer;
}

struct FileFormat
{
    const char *extension;
    const char *filter;
};

FileFormat fileFormat(int format)
{
    switch (format) {
    case ReportControl::Spreadsheet:
        return {".xlsx", "Excel (*.xlsx)|*.xlsx"};
    case ReportControl::Text:
        return {".txt", "Text (*.txt)|*.txt"};
    default:
        return {".odt", "OpenDocument (*.odt)|*.odt"};
    }
}

} // namespace

struct ReportControl::Private
{
    QMap<int, QString> parameterFields;
    QString printerName; // the last printer chosen, offered first next time
    // The printer and choices of the last print that did not go, offered
    // again for the retry, and the template they were made for.
    std::unique_ptr<QPrinter> printer;
    QString printerTemplate;
    bool printerChosen = false;  // for the next run to the printer
    bool printerRefused = false; // the user cancelled the printer choice
    QString lastError;
};

ReportControl::ReportControl(QObject *parent) : QObject(parent), d(new Private) {}

ReportControl::~ReportControl()
{
    delete d;
}

void ReportControl::setParameterField(int index, const QString &field)
{
    d->parameterFields.insert(index, field);
}

void ReportControl::clearParameterFields()
{
    d->parameterFields.clear();
}

bool ReportControl::askPrinter(std::unique_ptr<QPrinter> &printer, const QPageLayout &paper,
                               const QString &lastPrinter, QWidget *parent)
{
    if (!printDialogDouble()) {
        if (const auto why = whyNoChoice()) {
            if (!why->isEmpty())
                MsgBox::show(*why, MsgBox::OK, MsgBox::Critical);
            return false;
        }
    }
    if (!printer)
        printer = newPrinter(paper, lastPrinter);
    if (printDialogDouble())
        return printDialogDouble()(*printer);
    const QPageSize offered = printer->pageLayout().pageSize();
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog proposes the printer's default paper whatever the printer
    // was set to: that paper back from it stands for the one offered (an
    // envelope's), unless the offered one was that paper too.
    const QPageSize usual = QPrinterInfo(*printer).defaultPageSize();
    if (printer->pageLayout().pageSize().isEquivalentTo(usual) && !offered.isEquivalentTo(usual))
        printer->setPageSize(offered);
    return true;
}

bool ReportControl::printOn(ReportRun &run, QPrinter &printer)
{
    const bool toTheService =
        printer.outputFormat() == QPrinter::NativeFormat && PrintSystem::takesDocuments();
    if (toTheService) {
        const PrintSystem::Service service = PrintSystem::ask();
        if (service != PrintSystem::Service::Answers) {
            run.stopped = service == PrintSystem::Service::Cancelled;
            run.error = run.stopped ? QString()
                                    : reportText(PrintFailed) + QLatin1Char(' ') + printer.printerName() +
                                          QLatin1Char('\n') + reportText(NoAnswer);
            return false;
        }
    }
    if (!run.print(printer))
        return false;
    if (toTheService && PrintSystem::paused(printer.printerName()))
        MsgBox::show(reportText(WaitsInTheQueue).arg(printer.printerName()), MsgBox::OK, MsgBox::Information);
    return true;
}

bool ReportControl::PrinterSelect()
{
    d->printerChosen = false;
    if (testOutput() && !printDialogDouble()) {
        d->printerRefused = false;
        return true;
    }
    const auto report = ReportTemplate::load(ReportFileName, nullptr);
    const QPageLayout paper = report ? report->pageLayout() : ReportTemplate().pageLayout();
    // The choices kept from a print that did not go are for the same report only.
    if (d->printerTemplate != ReportFileName)
        d->printer.reset();
    d->printerTemplate = ReportFileName;
    d->printerRefused = !askPrinter(d->printer, paper, d->printerName);
    if (d->printerRefused)
        return false;
    d->printerName = d->printer->printerName();
    d->printerChosen = true;
    return true;
}

QString ReportControl::proposedPath(const QString &title, const QString &extension)
{
    QString name = title.simplified();
    static const QRegularExpression unfit(QStringLiteral("[/\\\\:*?\"<>|]"));
    name.replace(unfit, QStringLiteral("-"));
    name = name.left(120).trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("report"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + extension);
}

void ReportControl::setAction(int action)
{
    if (action == 1)
        run();
}

QString ReportControl::lastError() const
{
    return d->lastError;
}

void ReportControl::setTestOutput(std::function<QString()> pathForNextRun)
{
    testOutput() = std::move(pathForNextRun);
}

void ReportControl::setPrintDialogDouble(std::function<bool(QPrinter &)> user)
{
    printDialogDouble() = std::move(user);
}

bool ReportControl::run()
{
    d->lastError.clear();
    const auto fail = [this](const QString &why) {
        d->lastError = why;
        MsgBox::show(why, MsgBox::OK, MsgBox::Critical);
        return false;
    };

    QString why;
    const auto report = ReportTemplate::load(ReportFileName, &why);
    if (!report)
        return fail(reportText(TemplateUnreadable) + QLatin1Char(' ') + ReportFileName + QLatin1Char('\n') +
                    why);

    ReportRun run;
    run.report = *report;
    // "name;text;TRUE": the text is everything between the first and the last semicolon.
    for (const QString &field : std::as_const(d->parameterFields)) {
        const qsizetype first = field.indexOf(QLatin1Char(';'));
        const qsizetype last = field.lastIndexOf(QLatin1Char(';'));
        if (first <= 0)
            continue;
        run.params.insert(field.left(first).trimmed(),
                          last > first ? field.mid(first + 1, last - first - 1) : field.mid(first + 1));
    }
    run.dataSource = DataSource.isEmpty() ? DataFiles0 : DataSource;
    run.selection = SelectionFormula;
    run.sort = SortFields0;
    run.title = ReportTitle.isEmpty() ? QFileInfo(ReportFileName).completeBaseName() : ReportTitle;

    bool done = false;
    if (testOutput()) {
        const QString path = testOutput()();
        done = Destination == ToFile ? run.exportTo(path, PrintFileType) : run.savePdf(path);
    } else if (Destination == ToWindow) {
        done = run.check();
        if (done) {
            auto *preview = new ReportPreview(std::move(run), WindowTitle);
            // Over a modal window (the print window, the task window) a window
            // of its own would be blocked by it: the preview then takes the
            // input itself until it closes, and the caller goes on behind it.
            if (QApplication::activeModalWidget())
                preview->setWindowModality(Qt::ApplicationModal);
            if (WindowState == 2)
                preview->showMaximized();
            else
                preview->show();
            return true;
        }
    } else if (Destination == ToPrinter) {
        if (d->printerRefused) {
            d->printerRefused = false;
            d->lastError = QStringLiteral("The printer choice was cancelled.");
            return false;
        }
        // The printer and settings the user chose, or the last printer on the template's paper.
        if (!std::exchange(d->printerChosen, false)) {
            if (const auto why = whyNoChoice()) {
                if (why->isEmpty()) {
                    d->lastError = QStringLiteral("The run was stopped.");
                    return false;
                }
                return fail(*why);
            }
            d->printer = newPrinter(report->pageLayout(), d->printerName);
            d->printerTemplate = ReportFileName;
        }
        done = printOn(run, *d->printer);
        // Printed, the next print starts afresh on the same printer; else its choices stay for the retry.
        if (done)
            d->printer.reset();
    } else {
        const FileFormat format = fileFormat(PrintFileType);
        QString path = CommonDialog::saveFile(
            reportText(ExportTitle),
            proposedPath(QFileInfo(ReportFileName).completeBaseName(), QLatin1String(format.extension)),
            QLatin1String(format.filter));
        if (path.isEmpty()) {
            d->lastError = QStringLiteral("No file was chosen.");
            return false;
        }
        if (!path.endsWith(QLatin1String(format.extension), Qt::CaseInsensitive))
            path += QLatin1String(format.extension);
        done = run.exportTo(path, PrintFileType);
    }
    if (done)
        return true;
    // Stopped by its Cancel or by a termination signal, the run did not happen: nothing to say.
    if (run.stopped) {
        d->lastError = QStringLiteral("The run was stopped.");
        return false;
    }
    return fail(run.error);
}
