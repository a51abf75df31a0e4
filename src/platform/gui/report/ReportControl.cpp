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

namespace {

enum Text {
    TemplateUnreadable = 1951,
    ExportTitle = 1957,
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
    QString printerName;                   // the last printer chosen, offered first next time
    std::unique_ptr<QPrinter> chosenPrinter; // for the next run to the printer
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

bool ReportControl::askPrinter(QPrinter &printer, QWidget *parent)
{
    if (printDialogDouble())
        return printDialogDouble()(printer);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        MsgBox::show(PrintSystem::whyNoPrinter(), MsgBox::OK, MsgBox::Critical);
        return false;
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool ReportControl::PrinterSelect()
{
    d->chosenPrinter.reset();
    if (testOutput() && !printDialogDouble()) {
        d->printerRefused = false;
        return true;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!d->printerName.isEmpty())
        printer->setPrinterName(d->printerName);
    if (const auto report = ReportTemplate::load(ReportFileName, nullptr))
        printer->setPageLayout(report->pageLayout());
    d->printerRefused = !askPrinter(*printer);
    if (d->printerRefused)
        return false;
    d->printerName = printer->printerName();
    d->chosenPrinter = std::move(printer);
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
        // The printer and settings the user chose, or the default printer on the template's paper.
        std::unique_ptr<QPrinter> printer = std::move(d->chosenPrinter);
        if (!printer) {
            if (QPrinterInfo::availablePrinters().isEmpty())
                return fail(PrintSystem::whyNoPrinter());
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (!d->printerName.isEmpty())
                printer->setPrinterName(d->printerName);
            printer->setPageLayout(report->pageLayout());
        }
        done = run.print(*printer);
    } else {
        const FileFormat format = fileFormat(PrintFileType);
        QString path = CommonDialog::saveFile(reportText(ExportTitle),
                                              proposedPath(QFileInfo(ReportFileName).completeBaseName(),
                                                           QLatin1String(format.extension)),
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
