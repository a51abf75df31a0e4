#include "support/Pop3Servers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <future>

namespace {

// A fixed path; start() checks that it is executable before doing anything else.
const QString dovecotProgram = QStringLiteral("/usr/sbin/dovecot");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the whole content was written; the file closes when it goes out of scope.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool accepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    // A 200 ms try, meant for a polling loop. It also returns false while the port still refuses
    // connections.
    return socket.waitForConnected(200);
}

} // namespace

int freeLocalPort()
{
    QTcpServer server;
    // Port 0 lets the system choose. The server closes on return, so the port is free again, but
    // another call may pick the same one.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// --- dovecot ---

DovecotServer::DovecotServer()
{
    // The login and mail processes of a server started by root run as other
    // users: they must be able to walk into the folder.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
}

DovecotServer::~DovecotServer()
{
    stop();
}

QString DovecotServer::path(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

QString DovecotServer::caFile() const
{
    return path(QStringLiteral("cert.pem"));
}

void DovecotServer::addUser(const QString &name, const QString &password, int messages)
{
    // One maildir per user under mail/, with the cur, new and tmp folders a maildir needs.
    const QString maildir = path(QStringLiteral("mail/") + name);
    for (const char *sub : {"cur", "new", "tmp"})
        QDir().mkpath(maildir + QLatin1Char('/') + QLatin1String(sub));
    for (int i = 1; i <= messages; ++i) {
        // Each message gets a distinct file name from its index i and goes into new/.
        writeFile(QStringLiteral("%1/new/%2.%3.test").arg(maildir).arg(1700000000 + i).arg(i),
                  QStringLiteral("From: sender@example.org\r\nSubject: message %1\r\n\r\nHello.\r\n")
                      .arg(i)
                      .toUtf8());
    }
    // arg with three strings fills only %1, %2 and %3, so %4 and %5 stay open for the uid and gid
    // that start() fills in. For example, name user1 and password pw give
    // "user1:{PLAIN}pw:%4:%5::<maildir>::", with the maildir in the home field that
    // mail_location's ~ refers to.
    m_users << QStringLiteral("%1:{PLAIN}%2:%4:%5::%3::").arg(name, password, maildir);
}

// Runs the dovecot binary with args and waits up to 10 s. It returns false on a timeout, a crash
// or a nonzero exit, and puts both output streams in *why when why is given.
bool DovecotServer::run(const QStringList &args, QString *why) const
{
    QProcess process;
    process.start(dovecotProgram, args);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (why)
            *why =
                QStringLiteral("dovecot %1 failed: %2 %3")
                    .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAllStandardError()),
                         QString::fromLocal8Bit(process.readAllStandardOutput()));
        return false;
    }
    return true;
}

bool DovecotServer::start(QString *why)
{
    // why must not be null in start(), and every failure fills it.
    if (!QFileInfo(dovecotProgram).isExecutable()) {
        *why = QStringLiteral("dovecot is not installed (Debian package dovecot-pop3d)");
        return false;
    }
    // A self-signed certificate for 127.0.0.1, made now.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), path(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   caFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
        *why = QStringLiteral("openssl could not make a certificate: ") +
               QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }

    const QFileInfo folder(m_dir.path());
    // The folder's owner shows whether the tests run as root, because QTemporaryDir created the
    // folder as the running user.
    const bool root = folder.ownerId() == 0;
    // As root, mail is read as nobody; otherwise as the user running the tests.
    const QString uid = root ? QStringLiteral("65534") : QString::number(folder.ownerId());
    const QString gid = root ? QStringLiteral("65534") : QString::number(folder.groupId());
    if (root) {
        // nobody reads and writes the maildirs.
        QProcess::execute(QStringLiteral("chmod"),
                          {QStringLiteral("-R"), QStringLiteral("a+rwX"), path(QStringLiteral("mail"))});
    }
    QByteArray passwd;
    for (const QString &line : m_users)
        passwd += line.arg(uid, gid).toUtf8() + '\n';
    writeFile(path(QStringLiteral("passwd")), passwd);

    m_plainPort = freeLocalPort();
    m_tlsPort = freeLocalPort();
    // Two calls can return the same port, so the TLS port is drawn again until the two differ.
    while (m_tlsPort == m_plainPort)
        m_tlsPort = freeLocalPort();
    const QString internalUser = root ? QStringLiteral("dovecot") : folder.owner();
    const QString loginUser = root ? QStringLiteral("dovenull") : folder.owner();
    // Not root: every service runs as the user and his group.
    const QString internalGroup = root ? QStringLiteral("dovecot") : folder.group();
    // run/ is the daemon's base and state folder and holds master.pid, which stop() waits on.
    QDir().mkpath(path(QStringLiteral("run")));
    // The seven strings fill %1 to %7 and the two ports fill %8 and %9. The plain listener uses
    // m_plainPort, and pop3s, with TLS from the first byte, uses m_tlsPort. chroot is emptied for
    // the login and anvil services, and with no auth failure delay a refused login answers at
    // once.
    const QString config =
        QStringLiteral("base_dir = %1\n"
                       "state_dir = %1\n"
                       "log_path = %2\n"
                       "protocols = pop3\n"
                       "listen = 127.0.0.1\n"
                       "default_internal_user = %3\n"
                       "default_login_user = %4\n"
                       "first_valid_uid = 1\n"
                       "ssl = yes\n"
                       "ssl_cert = <%5\n"
                       "ssl_key = <%6\n"
                       "disable_plaintext_auth = no\n"
                       "auth_mechanisms = plain\n"
                       "auth_failure_delay = 0\n"
                       "mail_location = maildir:~\n"
                       "passdb {\n  driver = passwd-file\n  args = %7\n}\n"
                       "userdb {\n  driver = passwd-file\n  args = %7\n}\n"
                       "service pop3-login {\n  chroot =\n"
                       "  inet_listener pop3 {\n    port = %8\n  }\n"
                       "  inet_listener pop3s {\n    port = %9\n    ssl = yes\n  }\n}\n"
                       "service anvil {\n  chroot =\n}\n")
            .arg(path(QStringLiteral("run")), path(QStringLiteral("log")), internalUser, loginUser, caFile(),
                 path(QStringLiteral("key.pem")), path(QStringLiteral("passwd")))
            .arg(m_plainPort)
            .arg(m_tlsPort);
    // default_internal_group is appended after the template, once all its placeholders are filled.
    writeFile(
        path(QStringLiteral("dovecot.conf")),
        (config + QStringLiteral("default_internal_group = ") + internalGroup + QLatin1Char('\n')).toUtf8());

    // A successful run only means the daemon was launched; the ports are polled below.
    if (!run({QStringLiteral("-c"), path(QStringLiteral("dovecot.conf"))}, why))
        return false;
    // Set before the ports are known to listen, so a start that fails from here on is still
    // stopped by stop() and the destructor.
    m_running = true;
    const QDeadlineTimer deadline(10000);
    while (!(accepts(m_plainPort) && accepts(m_tlsPort))) {
        if (deadline.hasExpired()) {
            // On a timeout, the daemon's own log from log_path becomes the explanation.
            QFile log(path(QStringLiteral("log")));
            log.open(QIODevice::ReadOnly);
            *why = QStringLiteral("dovecot does not listen: ") + QString::fromLocal8Bit(log.readAll());
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

void DovecotServer::stop()
{
    // stop() acts at most once per start, whether the test or the destructor calls it, and does
    // nothing when start never launched the daemon.
    if (!m_running)
        return;
    m_running = false;
    run({QStringLiteral("-c"), path(QStringLiteral("dovecot.conf")), QStringLiteral("stop")}, nullptr);
    // The master removes its pid file as it ends; wait for it, so the folder
    // can go.
    const QDeadlineTimer deadline(5000);
    // Waits at most 5 s; after that it returns even if the file is still there.
    while (QFileInfo::exists(path(QStringLiteral("run/master.pid"))) && !deadline.hasExpired())
        QThread::msleep(20);
}

// --- scripted server ---

ScriptedPop3Server::ScriptedPop3Server(Mode mode, int messages, int delayMs)
    : m_mode(mode), m_messages(messages), m_delayMs(delayMs)
{
    // The constructor blocks on the future until the thread listens, which also keeps this local
    // promise alive for as long as the thread uses it.
    std::promise<int> port;
    std::future<int> listening = port.get_future();
    m_thread = std::thread([this, &port] {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        // Waits for connections in 20 ms steps so that m_stop, set by the destructor, is seen
        // soon. Connections are served strictly one after another, so a later client waits in the
        // backlog.
        while (!m_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            // Counted on accept, before any byte is exchanged.
            ++m_connections;
            // The socket is closed and freed when serveOne returns.
            serveOne(*socket);
        }
    });
    m_port = listening.get();
}

ScriptedPop3Server::~ScriptedPop3Server()
{
    m_stop = true;
    m_thread.join();
}

QByteArray ScriptedPop3Server::received() const
{
    // The server thread appends to m_received while the test reads it, hence the lock on both
    // sides.
    std::lock_guard lock(m_lock);
    return m_received;
}

void ScriptedPop3Server::serveOne(QTcpSocket &socket)
{
    const auto send = [&socket](const QByteArray &bytes) {
        socket.write(bytes);
        // Allows up to 1 s for the bytes to leave; the send does not fail or report when a slow
        // client takes longer.
        socket.waitForBytesWritten(1000);
    };
    const auto pause = [this](int ms) {
        const QDeadlineTimer deadline(ms);
        // Waits in 5 ms steps and returns early once m_stop is set, so a long delayMs never holds
        // up the destructor's join.
        while (!m_stop && !deadline.hasExpired())
            QThread::msleep(5);
    };
    switch (m_mode) {
    case Mode::Silent:
        // Silent accepts the connection but never greets or answers. It waits, without reading,
        // until the client hangs up or the server stops.
        while (!m_stop && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForReadyRead(20);
        return;
    case Mode::NotPop3:
        // NotPop3 answers as an HTTP server would, then holds the connection for 100 ms before
        // closing it.
        send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        pause(100);
        return;
    default:
        // Every other mode sends the greeting and then handles commands line by line.
        send("+OK scripted server ready\r\n");
        break;
    }
    QByteArray buffer;
    while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
        if (!socket.waitForReadyRead(20))
            continue;
        buffer += socket.readAll();
        int end;
        // Splits on CRLF. A partial line stays in buffer until the next read, and several lines
        // from one read are handled in turn.
        while ((end = buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = buffer.left(end);
            buffer.remove(0, end + 2);
            {
                std::lock_guard lock(m_lock);
                m_received += line + "\r\n";
            }
            // The command is the first word in upper case, so "stat" and "STAT" act alike;
            // arguments are ignored.
            const QByteArray command = line.split(' ').value(0).toUpper();
            if (command == "CAPA") {
                // CAPA lists USER and UIDL, then the dot line that ends a multi-line answer.
                send("+OK\r\nUSER\r\nUIDL\r\n.\r\n");
            } else if (command == "PASS" && m_mode == Mode::RefuseLogin) {
                send("-ERR [AUTH] Authentication failed.\r\n");
            } else if (command == "USER" || command == "PASS") {
                send("+OK\r\n");
            } else if (command == "STAT") {
                // The count comes from the constructor and the size is always 4096: with 3
                // messages the answer is "+OK 3 4096".
                const QByteArray answer = "+OK " + QByteArray::number(m_messages) + " 4096\r\n";
                if (m_mode == Mode::DropInStat) {
                    // DropInStat sends only the "+OK" of that answer and hangs up, so the reply is
                    // cut off before its line end.
                    send(answer.left(3));
                    socket.disconnectFromHost();
                    return;
                }
                if (m_mode == Mode::EndlessLine) {
                    // EndlessLine starts a reply, then streams 64 KiB blocks of digits with no
                    // line end until the client leaves or the server stops.
                    send("+OK ");
                    const QByteArray more(64 * 1024, '7');
                    while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
                        socket.write(more);
                        socket.waitForBytesWritten(100);
                    }
                    return;
                }
                if (m_mode == Mode::HugeCount) {
                    // A 32-digit count, far beyond any 64-bit integer. The connection stays open
                    // for further commands.
                    send("+OK 99999999999999999999999999999999 4096\r\n");
                    continue;
                }
                // SlowStat delays the answer by delayMs, or less if the server is stopping.
                if (m_mode == Mode::SlowStat)
                    pause(m_delayMs);
                // GarbageStat puts bytes that are not a number where the count belongs.
                send(m_mode == Mode::GarbageStat ? QByteArray("+OK \x01\xff mailbox\r\n") : answer);
            } else if (command == "QUIT") {
                send("+OK bye\r\n");
                socket.disconnectFromHost();
                return;
            } else {
                // Every command not handled above gets -ERR, including LIST, UIDL, RETR and DELE.
                send("-ERR unknown command\r\n");
            }
        }
    }
}
