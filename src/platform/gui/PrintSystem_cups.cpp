// The print system through libcups: one job for each finished document.
#include "platform/gui/PrintSystem.h"

#include "shell/core/Texts.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>

#include <cups/cups.h>

namespace {

enum Text {
    NoPrinter = 1955,
    RefusesJobs = 2800,
    NoAnswer = 2801,
};

bool serviceAnswers()
{
    http_t *http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (http)
        httpClose(http);
    return http != nullptr;
}

// Why the last request to the print system failed. Without a scheduler a
// printer is not found either: the missing scheduler is the cause.
QString lastFailure()
{
    const ipp_status_t status = cupsLastError();
    const QString said = QString::fromUtf8(cupsLastErrorString());
    if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        return textOrEmpty(RefusesJobs);
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || !serviceAnswers())
        return textOrEmpty(NoAnswer);
    return said;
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
    // "name/instance": an instance is the printer with options of its own.
    const QString chosen = choices.printerName();
    const QByteArray name = chosen.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = chosen.section(QLatin1Char('/'), 1).toUtf8();
    // No name: the default printer.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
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
    // The paper as the printer names it; the pages of the document carry their orientation.
    if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        const QSizeF mm = choices.pageLayout().pageSize().size(QPageSize::Millimeter);
        cups_size_t size;
        if (cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, qRound(mm.width() * 100),
                                   qRound(mm.height() * 100), CUPS_MEDIA_FLAGS_DEFAULT, &size))
            count = cupsAddOption(CUPS_MEDIA, size.media, count, &options);
        cupsFreeDestInfo(info);
    }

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

QString PrintSystem::whyNoPrinter()
{
    return textOrEmpty(serviceAnswers() ? NoPrinter : NoAnswer);
}
