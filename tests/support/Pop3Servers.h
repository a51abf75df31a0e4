#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class QTcpSocket;

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// Debian's dovecot, started on 127.0.0.1 from a configuration written into a
// temporary folder: passwd-file users with maildirs holding a known number of
// messages, a self-signed certificate made at start for 127.0.0.1, one port
// with STLS and one with TLS from the first byte. Works as root (the login
// and mail processes then run as the system's dovecot users and nobody) and
// as a normal user (everything runs as that user). Stopped by the destructor.
class DovecotServer
{
  public:
    DovecotServer();
    ~DovecotServer();

    // Before start(): a mailbox user with that many messages.
    void addUser(const QString &name, const QString &password, int messages);
    // False with the reason (and dovecot's log) when the server cannot run.
    bool start(QString *why);
    void stop();

    int plainPort() const { return m_plainPort; } // STLS offered
    int tlsPort() const { return m_tlsPort; }     // TLS from the first byte
    QString caFile() const;                       // the certificate to trust

  private:
    QString path(const QString &name) const;
    bool run(const QStringList &args, QString *why) const;

    QTemporaryDir m_dir;
    QStringList m_users; // passwd-file lines without uid/gid
    int m_plainPort = 0;
    int m_tlsPort = 0;
    bool m_running = false;
};

// A free TCP port of 127.0.0.1 at the moment of the call (nothing listens).
int freeLocalPort();

// A POP3 server that plays one of a few faults a real server cannot be made
// to show. It runs in a thread of its own and answers one connection after
// another until it is destroyed.
class ScriptedPop3Server
{
  public:
    enum class Mode {
        Plain,       // a working server that offers no encryption
        Silent,      // accepts and never says a word
        NotPop3,     // greets with something that is not POP3, then hangs up
        GarbageStat, // answers STAT with something that is not a count
        DropInStat,  // closes the connection in the middle of the STAT answer
        SlowStat,    // answers STAT after delayMs
        RefuseLogin, // a server without encryption that refuses every password
        EndlessLine, // answers STAT with a line that never ends, and keeps the connection
        HugeCount,   // answers STAT with a count of more digits than any mailbox has
    };

    explicit ScriptedPop3Server(Mode mode, int messages = 2, int delayMs = 0);
    ~ScriptedPop3Server();

    int port() const { return m_port; }
    int connections() const { return m_connections; }
    // Every line received, CRLF-separated (the password among them: tests only).
    QByteArray received() const;

  private:
    void serveOne(QTcpSocket &socket);

    Mode m_mode;
    int m_messages;
    int m_delayMs;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_lock;
    QByteArray m_received;
    std::thread m_thread;
};
