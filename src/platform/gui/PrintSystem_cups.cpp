// The print system through libcups: one job for each finished document.
#include "platform/gui/PrintSystem.h"

#include "shell/core/Texts.h"
#include "ui/ProgressWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QThread>

#include <cups/cups.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

enum Text {
    NoPrinter = 1955,
    RefusesJobs = 2800,
    NoAnswer = 2801,
    AskingTheService = 2831,
};

// How long the print service has to answer: plenty for a service that
// works, however loaded the machine, and short beside libcups' own minute.
constexpr int kAnswerMs = 4000;
// How long the window waits for the question's thread, which gives up by
// itself after kAnswerMs of silence (a name lookup may hold it longer).
constexpr int kWaitMs = kAnswerMs + 1000;

// A real request with a connection of its own, each wait bounded: a service
// stopped midway still accepts connections (the kernel queues them), so only
// an answer counts. Any answer does, a refusal too.
bool answers()
{
    http_t *http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kAnswerMs, nullptr);
    if (!http)
        return false;
    httpSetTimeout(
        http, kAnswerMs / 1000.0, [](http_t *, void *) { return 0; }, nullptr);
    ipp_t *response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = response != nullptr || httpGetStatus(http) != HTTP_STATUS_ERROR;
    ippDelete(response);
    httpClose(http);
    return answered;
}

// Why the last request to the print system failed. Without a scheduler a
// printer is not found either: the missing scheduler is the cause.
QString lastFailure()
{
    const ipp_status_t status = cupsLastError();
    const QString said = QString::fromUtf8(cupsLastErrorString());
    if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        return textOrEmpty(RefusesJobs);
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || PrintSystem::ask() != PrintSystem::Service::Answers)
        return textOrEmpty(NoAnswer);
    return said;
}

// The printer that 'chosen' names ("name/instance": an instance is the
// printer with options of its own), the default one when empty.
cups_dest_t *destination(const QString &chosen)
{
    const QByteArray name = chosen.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = chosen.section(QLatin1Char('/'), 1).toUtf8();
    return cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : name.constData(),
                            instance.isEmpty() ? nullptr : instance.constData());
}

// IPP's name of a two-sided setting; the automatic one turns along the long
// edge of the page as it is read.
const char *sides(const QPrinter &choices)
{
    switch (choices.duplex()) {
    case QPrinter::DuplexLongSide:
        return CUPS_SIDES_TWO_SIDED_PORTRAIT;
    case QPrinter::DuplexShortSide:
        return CUPS_SIDES_TWO_SIDED_LANDSCAPE;
    case QPrinter::DuplexAuto:
        return choices.pageLayout().orientation() == QPageLayout::Landscape ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                                                                            : CUPS_SIDES_TWO_SIDED_PORTRAIT;
    default:
        return CUPS_SIDES_ONE_SIDED;
    }
}

} // namespace

bool PrintSystem::takesDocuments()
{
    return true;
}

QString PrintSystem::submit(const QString &pdf, const QPrinter &choices, const QString &title)
{
    // The painting may have lasted long enough for the service to stop meanwhile.
    if (ask() != Service::Answers)
        return textOrEmpty(NoAnswer);
    cups_dest_t *dest = destination(choices.printerName());
    if (!dest)
        return lastFailure();

    int count = 0;
    cups_option_t *options = nullptr;
    for (int i = 0; i < dest->num_options; ++i)
        count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
    count = cupsAddIntegerOption(CUPS_COPIES, std::max(1, choices.copyCount()), count, &options);
    count = cupsAddOption("multiple-document-handling",
                          choices.collateCopies() ? "separate-documents-collated-copies"
                                                  : "separate-documents-uncollated-copies",
                          count, &options);
    count = cupsAddOption(CUPS_SIDES, sides(choices), count, &options);
    // The paper as the printer names it, else by its standard name, so the
    // job asks for the paper it is laid out on; the pages of the document
    // carry their orientation.
    const QSizeF mm = choices.pageLayout().pageSize().size(QPageSize::Millimeter);
    const int width = qRound(mm.width() * 100);
    const int length = qRound(mm.height() * 100);
    QByteArray media;
    if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        cups_size_t size;
        if (cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, width, length, CUPS_MEDIA_FLAGS_DEFAULT,
                                   &size))
            media = size.media;
        cupsFreeDestInfo(info);
    }
    if (media.isEmpty()) {
        if (const pwg_media_t *standard = pwgMediaForSize(width, length))
            media = standard->pwg;
    }
    if (!media.isEmpty())
        count = cupsAddOption(CUPS_MEDIA, media.constData(), count, &options);

    // A job's name is at most 255 bytes; cut between characters.
    QString shown = title;
    while (shown.toUtf8().size() > 255)
        shown.chop(shown.size() > 1 && shown.at(shown.size() - 1).isLowSurrogate() ? 2 : 1);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, QFile::encodeName(pdf).constData(),
                                   shown.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    cupsFreeDests(1, dest);
    return job > 0 ? QString() : lastFailure();
}

PrintSystem::Service PrintSystem::ask()
{
    // The thread may outlive the wait, and the program: it holds nothing of
    // the program's but the shared answer, and the program's end does not
    // wait for it.
    const auto answer = std::make_shared<std::atomic<int>>(-1);
    std::thread([answer] { answer->store(answers() ? 1 : 0); }).detach();
    ProgressWindow progress(textOrEmpty(AskingTheService), ProgressWindow::Count::Waiting);
    QElapsedTimer waited;
    waited.start();
    while (answer->load() < 0 && !waited.hasExpired(kWaitMs)) {
        if (!progress.step(0, 0))
            return Service::Cancelled;
        QThread::msleep(5);
    }
    return answer->load() == 1 ? Service::Answers : Service::Silent;
}

bool PrintSystem::paused(const QString &printer)
{
    cups_dest_t *dest = destination(printer);
    if (!dest)
        return false;
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    return stopped;
}

QString PrintSystem::whyNoPrinter()
{
    return textOrEmpty(ask() == Service::Answers ? NoPrinter : NoAnswer);
}
