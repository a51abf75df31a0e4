/*
 * Runs a private cupsd for tests. A file-scope Socket object, built before main, picks a socket
 * path and exports it as CUPS_SERVER, so every libcups call of the process reaches that scheduler;
 * child processes inherit the variable and reuse the path. The PrintScheduler constructor writes
 * the configuration and a PPD into its own temporary folder, starts cupsd, waits until it accepts
 * connections and adds the one printer; any failure leaves the reason in m_why. Later calls drive
 * the printer through the command-line tools in run(), signal the process directly, or query jobs
 * over IPP.
 */
#include "support/PrintScheduler.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <cups/cups.h>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>

namespace {

// Carries the socket path from a test program to the processes it starts, so they join the same
// scheduler instead of making a folder of their own.
const char kVariable[] = "ZEMBRA_TEST_PRINT_SOCKET";

// The socket every scheduler of this process listens on, in a folder made at
// the program's start and removed at its end.
struct Socket
{
    // When mkdtemp fails, path stays empty and CUPS_SERVER is not set; the PrintScheduler
    // constructor then reports "no temporary folder".
    Socket()
    {
        // A child process started by a test asks its parent's scheduler.
        if (qEnvironmentVariableIsSet(kVariable)) {
            path = qEnvironmentVariable(kVariable);
        } else {
            char name[] = "/tmp/zembra-scheduler-XXXXXX";
            if (!mkdtemp(name))
                return;
            folder = QString::fromLocal8Bit(name);
            path = folder + QStringLiteral("/cups.sock");
            qputenv(kVariable, QFile::encodeName(path));
        }
        qputenv("CUPS_SERVER", QFile::encodeName(path));
    }
    // Only the process that made the folder removes it: in a child, folder is empty, so the
    // parent's socket stays.
    ~Socket()
    {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    }
    QString folder;
    QString path;
};
// Built during static initialisation, ahead of main and of any print call, so CUPS_SERVER is in
// place before libcups first reads it.
const Socket g_socket;

// Takes the PDF the print system's own PDF filter makes of a job's document
// (the filter makes the copies): the file the printer writes is a PDF.
const char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZEMBRA.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Test PDF"
*ShortNickName: "Test PDF"
*NickName: "Test PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *Duplex/2-Sided: PickOne
*DefaultDuplex: None
*Duplex None/Off: ""
*Duplex DuplexNoTumble/Long Edge: ""
*Duplex DuplexTumble/Short Edge: ""
*CloseUI: *Duplex
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: ""
*PageSize Letter/Letter: ""
*PageSize EnvDL/Envelope DL: ""
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*PageRegion Letter/Letter: ""
*PageRegion EnvDL/Envelope DL: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*ImageableArea EnvDL/Envelope DL: "0 0 312 624"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*PaperDimension EnvDL/Envelope DL: "312 624"
)ppd";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

PrintScheduler::PrintScheduler()
{
    // Each check that fails returns with m_why set, so running() is false and whyNot() tells what
    // is missing.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/bin"});
    if (cupsd.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {"/usr/sbin"}).isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/lib/cups/filter/pdftopdf"))) {
        m_why = QStringLiteral(
            "cupsd, lpadmin and pdftopdf are needed (packages cups, cups-client, cups-filters)");
        return;
    }
    if (g_socket.path.isEmpty() || !m_folder.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    // Every scheduler of this process listens at this same path, so a socket file an earlier one
    // left there is removed first.
    QFile::remove(g_socket.path);
    const QString root = m_folder.path();
    // The filters run as another user when the scheduler runs as root.
    QFile::setPermissions(root, QFile::permissions(root) | QFile::ReadGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::ExeOther);
    for (const char *sub : {"spool", "cache", "state", "log"})
        QDir(root).mkdir(QLatin1String(sub));
    // The policy and location blocks allow every request; JobPrivateAccess all and
    // JobPrivateValues none let jobs() read each job's name and other attributes.
    const QByteArray conf = "Listen " + QFile::encodeName(g_socket.path) +
                            "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                            "<Policy default>\nJobPrivateAccess all\nJobPrivateValues none\n"
                            "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"
                            "<Location />\nOrder deny,allow\n</Location>\n";
    const QByteArray r = QFile::encodeName(root);
    const QByteArray files = "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nCacheDir " + r +
                             "/cache\nStateDir " + r + "/state\nTempDir " + r + "/spool\nErrorLog " + r +
                             "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
                             "/log/page_log\nFileDevice Yes\n";
    if (!writeFile(root + QStringLiteral("/cupsd.conf"), conf) ||
        !writeFile(root + QStringLiteral("/cups-files.conf"), files) ||
        !writeFile(root + QStringLiteral("/printer.ppd"), kPpd)) {
        m_why = QStringLiteral("the scheduler's configuration cannot be written");
        return;
    }
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes takes its scheduler with it.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -f keeps cupsd in the foreground, so QProcess tracks the scheduler process itself, whose pid
    // freeze() and stop() signal.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted()) {
        m_why = QStringLiteral("cupsd does not start");
        return;
    }
    // Ready once it answers.
    const bool answers = QTest::qWaitFor(
        [] {
            // Each attempt waits at most one second; cupsServer() gives the socket path from
            // CUPS_SERVER, and qWaitFor keeps retrying with events processed for up to 20 seconds.
            http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                        1000, nullptr);
            if (http)
                httpClose(http);
            return http != nullptr;
        },
        20000);
    if (!answers) {
        m_why = QStringLiteral("cupsd does not answer");
        return;
    }
    // run() returns an empty string on success, so running() becomes true only once lpadmin has
    // added and enabled (-E) the printer that writes to output().
    m_why = run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), printer(), QStringLiteral("-E"),
                                            QStringLiteral("-v"), QStringLiteral("file://") + output(),
                                            QStringLiteral("-P"), root + QStringLiteral("/printer.ppd")});
}

PrintScheduler::~PrintScheduler()
{
    stop();
}

QString PrintScheduler::output() const
{
    return m_folder.path() + QStringLiteral("/out.pdf");
}

void PrintScheduler::stop()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    // A stopped process leaves SIGTERM pending until it is continued, so a frozen scheduler is
    // woken first.
    freeze(false);
    m_cupsd.terminate();
    // Twenty seconds for an orderly end, then SIGKILL and a wait with the default timeout.
    if (!m_cupsd.waitForFinished(20000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished();
    }
}

void PrintScheduler::freeze(bool frozen)
{
    // SIGSTOP cannot be caught, so cupsd simply halts, with its socket open but unanswered, until
    // SIGCONT.
    if (m_cupsd.state() != QProcess::NotRunning)
        ::kill(pid_t(m_cupsd.processId()), frozen ? SIGSTOP : SIGCONT);
}

bool PrintScheduler::pause(bool paused)
{
    // m_paused changes only when the tool succeeded, since jobs() relies on it to treat pending
    // jobs as settled.
    if (!run(QString::fromLatin1(paused ? "cupsdisable" : "cupsenable"), {printer()}).isEmpty())
        return false;
    m_paused = paused;
    return true;
}

bool PrintScheduler::rejectJobs(bool reject)
{
    return run(QString::fromLatin1(reject ? "cupsreject" : "cupsaccept"), {printer()}).isEmpty();
}

// Returns an empty string on success, else the tool's name and its merged output. A tool not found
// in /usr/sbin or /usr/bin fails to start; that, a timeout of twenty seconds, a crash or a nonzero
// exit all give the failure text.
QString PrintScheduler::run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin"}), arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(tool.readAll());
    return QString();
}

QList<PrintScheduler::Job> PrintScheduler::jobs() const
{
    QList<Job> found;
    // Each attempt rebuilds the list from scratch; qWaitFor repeats it until it reports settled or
    // 20 seconds pass, and found holds the last attempt's jobs either way.
    const auto read = [&found, this] {
        found.clear();
        http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                    5000, nullptr);
        if (!http)
            return true; // no scheduler, no jobs
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
        // Asks for jobs in every state (which-jobs all) and of every user (my-jobs false), with
        // only the listed attributes.
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 0);
        const char *wanted[] = {"job-id", "job-name", "copies", "sides", "media", "job-state"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 6, nullptr,
                      wanted);
        ipp_t *response = cupsDoRequest(http, request, "/");
        bool settled = true;
        Job job;
        // A null response makes the first attribute null, so the loop ends at once with no jobs
        // and settled true.
        for (ipp_attribute_t *a = response ? ippFirstAttribute(response) : nullptr;;
             a = ippNextAttribute(response)) {
            // Groups in the response are separated by nameless attributes; at each separator and
            // at the end, the job gathered so far is kept if it has an id. The leading operation
            // group has no job-id, so it adds nothing.
            if (!a || !ippGetName(a)) {
                if (job.id > 0)
                    found.append(job);
                job = Job();
                if (!a)
                    break;
                continue;
            }
            const QByteArray name = ippGetName(a);
            if (name == "job-id")
                job.id = ippGetInteger(a, 0);
            else if (name == "job-name")
                job.title = QString::fromUtf8(ippGetString(a, 0, nullptr));
            else if (name == "copies")
                job.copies = ippGetInteger(a, 0);
            else if (name == "sides")
                job.sides = QString::fromUtf8(ippGetString(a, 0, nullptr));
            else if (name == "media")
                job.media = QString::fromUtf8(ippGetString(a, 0, nullptr));
            else if (name == "job-state") {
                const int state = ippGetInteger(a, 0);
                job.completed = state == IPP_JSTATE_COMPLETED;
                // A job queued on a paused printer stays pending: it is settled there.
                job.held = state == IPP_JSTATE_PENDING && m_paused;
                // States from stopped on (stopped, canceled, aborted, completed) are final. A
                // pending or processing job clears settled unless it is held on a paused printer:
                // one job completed and one pending while unpaused give false, and the query is
                // repeated.
                settled = settled && (state >= IPP_JSTATE_STOPPED || job.held);
            }
        }
        ippDelete(response);
        httpClose(http);
        // Sorted by job id, ascending.
        std::sort(found.begin(), found.end(), [](const Job &a, const Job &b) { return a.id < b.id; });
        return settled;
    };
    (void)QTest::qWaitFor(read, 20000);
    return found;
}
