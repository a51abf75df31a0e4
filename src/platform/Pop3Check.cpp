/*
 * Checks one POP3 mailbox through libcurl on a worker thread and exposes the outcome through
 * getters that can be polled at any time. setStart cancels and parks any earlier job, then builds
 * a Job shared between the control and its worker; the worker runs check() and stores the answer
 * under the job's mutex. Every getter goes through snapshot(), which returns the stored answer, a
 * running placeholder or, past the deadline, a NoAnswer failure. check() validates the server name
 * and credentials, sends STAT with curl, and learns the count, TLS use and clear-text commands
 * from curl's debug callback.
 */
#include "platform/Pop3Check.h"
#include "platform/Clock.h"

#include <QRegularExpression>

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace {

// Module-wide settings, read by each check() as it runs; the static setters below write them
// without any lock.
int g_connectTimeout = 10000;
int g_totalTimeout = 30000;
QString g_caFile;
int g_implicitTlsPort = 995;
// While set, setStart takes its answer from this function instead of starting a thread, and
// appends every request to g_doubleRequests.
std::function<Pop3Answer(const Pop3Request &)> g_double;
QList<Pop3Request> g_doubleRequests;

// A check still running this long after its total time-out has lost its
// thread in some call that ignores the time-out: it is reported all the same.
constexpr int deadlineMarginMs = 2000;

void initCurlOnce()
{
    // Not thread-safe itself: the first control is made on the interface thread.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    // The static makes the init run once per process; its result is not checked here.
    Q_UNUSED(ready);
}

// What the protocol dialogue showed, collected by the debug callback. Only the
// kinds of data and the server's lines are looked at; what is sent (the
// password among it) is never kept.
struct Dialogue
{
    // Set by the first TLS data seen in either direction, so with STLS it turns true only after
    // the upgrade.
    bool tls = false;
    bool sentInClear = false; // a command past the capability and upgrade talk, before any TLS
    bool statSent = false;
    // The first +OK line received after STAT went out; check() reads the message count from it.
    QByteArray statReply;
    QByteArray serverError; // the last "-ERR" line
};

// curl hands every piece of the dialogue to this callback with its kind; it always returns 0.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *dialogue = static_cast<Dialogue *>(user);
    switch (type) {
    case CURLINFO_SSL_DATA_IN:
    case CURLINFO_SSL_DATA_OUT:
        dialogue->tls = true;
        break;
    case CURLINFO_HEADER_OUT: {
        // Only the command word is looked at.
        const QByteArray command(data, qsizetype(qMin<size_t>(size, 4)));
        // Example: "USER bob" is cut to "USER", which sets sentInClear while no TLS data has been
        // seen.
        if (command == "STAT")
            dialogue->statSent = true;
        // What follows CAPA and STLS is the login, or comes after it.
        if (!dialogue->tls && command != "CAPA" && command != "STLS")
            dialogue->sentInClear = true;
        break;
    }
    case CURLINFO_HEADER_IN: {
        // A server line is capped at 512 bytes before trimming, so an endless line costs no more
        // than that here.
        const QByteArray line = QByteArray(data, qsizetype(qMin<size_t>(size, 512))).trimmed();
        // A later -ERR replaces an earlier one; only the first +OK after STAT is kept, so later
        // lines cannot change the count.
        if (line.startsWith("-ERR"))
            dialogue->serverError = line.mid(4).trimmed();
        else if (dialogue->statSent && dialogue->statReply.isEmpty() && line.startsWith("+OK"))
            dialogue->statReply = line;
        break;
    }
    default:
        break;
    }
    return 0;
}

// A nonzero return makes curl abort the transfer, so setting the job's cancelled flag ends
// perform() at its next progress call; failureOf maps that abort to Other.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool> *>(user)->load() ? 1 : 0;
}

// Server text shown to the user: printable characters only, kept short.
QString serverReason(const QByteArray &line)
{
    QString text = QString::fromUtf8(line);
    // Control characters, CR and LF among them, are stripped before the text is cut to 160 UTF-16
    // units.
    text.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    return text.left(160);
}

// encrypted is cleared here because Pop3Answer defaults it to true; finished keeps its default of
// true.
Pop3Answer failed(Pop3Failure failure, const QString &text)
{
    Pop3Answer answer;
    answer.failure = failure;
    answer.errorText = text;
    answer.encrypted = false;
    return answer;
}

// CR, LF or NUL would end or split a POP3 command line, so check() refuses such credentials before
// connecting.
bool holdsLineBreakOrNul(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

// Wipes a buffer that held the password before it is freed.
struct WipedBytes
{
    QByteArray bytes;
    // Runs whenever check() returns after the password copy was made, on every path.
    ~WipedBytes()
    {
        if (!bytes.isEmpty())
            std::fill(bytes.begin(), bytes.end(), '\0');
    }
};

// Greeting, capabilities and the answers to a login and STAT: a few hundred bytes.
constexpr long kLongestDialogue = 64 * 1024;

// Any code not listed, including the abort caused by onProgress, becomes Other.
Pop3Failure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return Pop3Failure::NotFound;
    case CURLE_COULDNT_CONNECT:
        return Pop3Failure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return Pop3Failure::NoAnswer;
    case CURLE_LOGIN_DENIED:
        return Pop3Failure::LoginRefused;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return Pop3Failure::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
        return Pop3Failure::Tls;
    case CURLE_WEIRD_SERVER_REPLY:
        return Pop3Failure::BadAnswer;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
        return Pop3Failure::ConnectionLost;
    default:
        return Pop3Failure::Other;
    }
}

// check() may append the server's own words to the LoginRefused text.
QString textOf(Pop3Failure failure)
{
    switch (failure) {
    case Pop3Failure::None:
        return {};
    case Pop3Failure::BadServerName:
        return QStringLiteral("The server name is not valid");
    case Pop3Failure::BadCredentials:
        return QStringLiteral("The user name or password holds a line break");
    case Pop3Failure::NotFound:
        return QStringLiteral("The server was not found");
    case Pop3Failure::CannotConnect:
        return QStringLiteral("Could not connect to the server");
    case Pop3Failure::NoAnswer:
        return QStringLiteral("No answer from the server");
    case Pop3Failure::LoginRefused:
        return QStringLiteral("The server refused the user name or password");
    case Pop3Failure::Certificate:
        return QStringLiteral("The server's certificate could not be verified");
    case Pop3Failure::Tls:
        return QStringLiteral("The encrypted connection could not be set up");
    case Pop3Failure::BadAnswer:
        return QStringLiteral("The server's answer could not be understood");
    case Pop3Failure::ConnectionLost:
        return QStringLiteral("The server closed the connection");
    case Pop3Failure::Other:
        return QStringLiteral("The mailbox could not be checked");
    }
    return {};
}

} // namespace

// Shared through shared_ptr by the control and the worker, so a retired job stays alive until its
// thread is joined; done and cancelled are atomics also read without the mutex.
struct Pop3Check::Job
{
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    mutable std::mutex mutex;
    Pop3Answer answer; // under mutex
    QDateTime deadline;
    std::thread thread;
};

Pop3Check::Pop3Check(QObject *parent) : QObject(parent)
{
    initCurlOnce();
}

// Joins every retired thread, even one still running, so this can wait until curl notices the
// cancel or its own time-out passes.
Pop3Check::~Pop3Check()
{
    retire();
    reap(true);
}

void Pop3Check::setStart(bool start)
{
    // Cancelling first and joining finished threads means a restart never shares a Job with an
    // older check.
    retire();
    reap(false);
    if (!start)
        return;

    auto job = std::make_shared<Job>();
    // Example with the defaults: 30000 + 2000 ms, so a thread stuck past curl's own time-out is
    // reported as NoAnswer 32 s after the start.
    job->deadline = Clock::now().addMSecs(g_totalTimeout + deadlineMarginMs);
    job->answer.finished = false;
    // A copy, so changing ServerName, UserName or Password later does not affect a running check.
    const Pop3Request request{ServerName, UserName, Password};
    m_job = job;

    // No thread starts here; an answer with finished false and no failure leaves done false, so
    // snapshot() reports it running until the deadline passes.
    if (g_double) {
        g_doubleRequests.append(request);
        Pop3Answer answer = g_double(request);
        const bool ended = answer.finished || answer.failure != Pop3Failure::None;
        job->answer = answer;
        job->done = ended;
        return;
    }

    // The lambda holds its own shared_ptr, so the job outlives the control's reference; answer and
    // done are set together under the mutex.
    job->thread = std::thread([job, request] {
        Pop3Answer answer = check(request, job->cancelled);
        std::lock_guard lock(job->mutex);
        job->answer = answer;
        job->done = true;
    });
}

// Only jobs with a joinable thread are parked; a test-double job has none and is just dropped.
void Pop3Check::retire()
{
    if (!m_job)
        return;
    m_job->cancelled = true;
    if (m_job->thread.joinable())
        m_retired.push_back(m_job);
    m_job.reset();
}

// With all false only jobs whose done is set are joined, which waits at most for their lambda to
// release the lock and return.
void Pop3Check::reap(bool all)
{
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if (all || (*it)->done) {
            (*it)->thread.join();
            it = m_retired.erase(it);
        } else {
            ++it;
        }
    }
}

// Each getter calls this separately, so reading several values can see the check end between two
// calls.
Pop3Answer Pop3Check::snapshot() const
{
    if (!m_job) {
        Pop3Answer idle;
        idle.finished = false;
        idle.encrypted = false;
        return idle;
    }
    {
        std::lock_guard lock(m_job->mutex);
        if (m_job->done)
            return m_job->answer;
    }
    // Past the deadline without an answer, NoAnswer is stored and done set under the lock, so
    // Running() turns false while the thread is still asked to abort.
    if (Clock::now() > m_job->deadline) {
        // Reported now; the thread is told to stop and is joined later.
        m_job->cancelled = true;
        std::lock_guard lock(m_job->mutex);
        if (!m_job->done) {
            m_job->answer = failed(Pop3Failure::NoAnswer, textOf(Pop3Failure::NoAnswer));
            m_job->done = true;
        }
        return m_job->answer;
    }
    // finished false with no failure: Running() stays true, Finished() and Error() stay false.
    Pop3Answer running;
    running.finished = false;
    return running;
}

bool Pop3Check::Running() const
{
    return m_job && !m_job->done && !Error();
}

bool Pop3Check::Error() const
{
    return snapshot().failure != Pop3Failure::None;
}

QString Pop3Check::ErrorText() const
{
    return snapshot().errorText;
}

QString Pop3Check::ServerReason() const
{
    return snapshot().serverReason;
}

Pop3Failure Pop3Check::Failure() const
{
    return snapshot().failure;
}

// Both conditions are needed because an answer from failed() keeps finished at its default of
// true.
bool Pop3Check::Finished() const
{
    const Pop3Answer answer = snapshot();
    return answer.finished && answer.failure == Pop3Failure::None;
}

int Pop3Check::MessageCount() const
{
    return snapshot().count;
}

bool Pop3Check::Encrypted() const
{
    return snapshot().encrypted;
}

bool Pop3Check::LoginInClear() const
{
    return snapshot().loginInClear;
}

// Three forms are tried in order: a dotted name with optional port ("mail.example.org:110"), a
// bracketed IPv6 address with optional port ("[::1]:995"), and a bare address with two or more
// colons ("::1"), which takes no port.
bool Pop3Check::parseServer(const QString &server, QString *host, int *port)
{
    static const QRegularExpression name(
        QStringLiteral("^([A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*\\.?)(:(\\d{1,5}))?$"));
    static const QRegularExpression bracketed(QStringLiteral("^\\[([0-9A-Fa-f:.]+)\\](:(\\d{1,5}))?$"));
    static const QRegularExpression bareV6(QStringLiteral("^[0-9A-Fa-f]*:[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*$"));
    QString h;
    QString p;
    QRegularExpressionMatch match;
    if ((match = name.match(server)).hasMatch()) {
        h = match.captured(1);
        p = match.captured(4);
    } else if ((match = bracketed.match(server)).hasMatch()) {
        h = match.captured(1);
        p = match.captured(3);
    } else if (bareV6.match(server).hasMatch()) {
        h = server;
    } else {
        return false;
    }
    // Up to five digits are captured, so "host:99999" reaches this range check and fails; no port
    // leaves 0.
    int number = 0;
    if (!p.isEmpty()) {
        number = p.toInt();
        if (number < 1 || number > 65535)
            return false;
    }
    if (host)
        *host = h;
    if (port)
        *port = number;
    return true;
}

void Pop3Check::setTimeouts(int connectMs, int totalMs)
{
    g_connectTimeout = connectMs;
    g_totalTimeout = totalMs;
}

int Pop3Check::totalTimeout()
{
    return g_totalTimeout;
}

void Pop3Check::setCaFile(const QString &path)
{
    g_caFile = path;
}

void Pop3Check::setImplicitTlsPort(int port)
{
    g_implicitTlsPort = port;
}

// Installing or removing the double also clears the recorded requests.
void Pop3Check::setDouble(std::function<Pop3Answer(const Pop3Request &)> answer)
{
    g_double = std::move(answer);
    g_doubleRequests.clear();
}

void Pop3Check::removeDouble()
{
    g_double = nullptr;
    g_doubleRequests.clear();
}

QList<Pop3Request> &Pop3Check::doubleRequests()
{
    return g_doubleRequests;
}

// Blocks the calling thread until curl finishes, times out or is cancelled through onProgress.
Pop3Answer Pop3Check::check(const Pop3Request &request, const std::atomic<bool> &cancelled)
{
    QString host;
    int port = 0;
    // Both checks fail before a handle exists, so a bad name or credential never reaches the
    // network.
    if (!parseServer(request.server, &host, &port))
        return failed(Pop3Failure::BadServerName, textOf(Pop3Failure::BadServerName));
    if (holdsLineBreakOrNul(request.user) || holdsLineBreakOrNul(request.password))
        return failed(Pop3Failure::BadCredentials, textOf(Pop3Failure::BadCredentials));

    // The scheme depends only on the port: with the default 995, "host:995" uses pop3s while
    // "host" or "host:110" use pop3 with an STLS attempt.
    const bool implicitTls = port == g_implicitTlsPort;
    if (port == 0)
        port = 110;
    const QString urlHost = host.contains(u':') ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    const QByteArray url = QStringLiteral("%1://%2:%3/")
                               .arg(implicitTls ? QStringLiteral("pop3s") : QStringLiteral("pop3"), urlHost)
                               .arg(port)
                               .toUtf8();
    const QByteArray user = request.user.toUtf8();
    WipedBytes password{request.password.toUtf8()};
    const QByteArray caFile = g_caFile.toLocal8Bit();

    CURL *curl = curl_easy_init();
    if (!curl)
        return failed(Pop3Failure::Other, textOf(Pop3Failure::Other));
    Dialogue dialogue;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.bytes.constData());
    // STAT answers on one line: no body is waited for.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "STAT");
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (!implicitTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // Without a CA file curl keeps its default certificate store.
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(g_connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(g_totalTimeout));
    // Keeps curl from using signals for its time-outs, which would be unsafe on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Progress calls are off by default; turning them on is what lets onProgress deliver the
    // cancel.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled);
    // The dialogue goes to our callback only, which keeps no outgoing line.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &dialogue);

    const CURLcode code = curl_easy_perform(curl);
    long received = 0; // the server's lines, counted as curl reads them
    curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &received);
    // The handle is freed before the result is read, so no return below leaves curl state behind.
    curl_easy_cleanup(curl);

    Pop3Answer answer;
    // "+OK 3 1200" gives 3; at most nine digits, so toInt() cannot overflow.
    static const QRegularExpression stat(QStringLiteral("^\\+OK\\s+(\\d{1,9})(\\s|$)"));
    const QRegularExpressionMatch match = stat.match(QString::fromLatin1(dialogue.statReply));
    if (code != CURLE_OK) {
        // An answer longer than any this dialogue has (a line that never
        // ends) makes curl give up reading, which it reports as a failed
        // read: the server did not close the connection, it made no sense.
        const Pop3Failure failure = received > kLongestDialogue ? Pop3Failure::BadAnswer : failureOf(code);
        answer = failed(failure, textOf(failure));
        if (failure == Pop3Failure::LoginRefused && !dialogue.serverError.isEmpty()) {
            answer.serverReason = serverReason(dialogue.serverError);
            answer.errorText += QStringLiteral(": ") + answer.serverReason;
        }
    } else if (!match.hasMatch()) {
        answer = failed(Pop3Failure::BadAnswer, textOf(Pop3Failure::BadAnswer));
    } else {
        answer.count = match.captured(1).toInt();
        // pop3s counts as encrypted even if no TLS data was logged; otherwise only TLS traffic
        // after STLS sets it.
        answer.encrypted = implicitTls || dialogue.tls;
    }
    answer.loginInClear = dialogue.sentInClear;
    return answer;
}
