#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// How a mailbox check ended, for callers that word the reason themselves.
enum class Pop3Failure {
    None,
    BadServerName,  // not a host name with an optional ":port"
    BadCredentials, // CR, LF or NUL in the user name or password: nothing was sent
    NotFound,       // the host name does not resolve
    CannotConnect,  // refused or unreachable
    NoAnswer,       // the hard time-out passed
    LoginRefused,   // the server refused the user name or password
    Certificate,    // the server's certificate could not be verified
    Tls,            // the encrypted connection could not be set up
    BadAnswer,      // the server's answer could not be understood
    ConnectionLost, // the server closed the connection in mid-answer
    Other,
};

// What a check is asked to do.
struct Pop3Request
{
    QString server; // "host", "host:port", "[v6]:port"
    QString user;
    QString password;
};

// What a check found.
struct Pop3Answer
{
    bool finished = true; // false: still running (the test double can hold a check open)
    Pop3Failure failure = Pop3Failure::None;
    QString errorText;     // readable reason; empty without a failure
    QString serverReason;  // the server's own words for a refused login, if any
    int count = 0;         // messages in the mailbox
    bool encrypted = true; // whether the connection was encrypted
    // The user name and password went to the server unencrypted (also when
    // the check then failed).
    bool loginInClear = false;
};

// The mail-check control: checks one POP3 mailbox at a time in a worker
// thread, so the user interface never waits, and keeps the result in flags
// that can be read at any moment.
//
// The connection is encrypted whenever the server allows it: port 995 uses
// TLS from the first byte; any other port (110 when the server name has none)
// upgrades with STLS when the server offers it, and is plain text only when
// it offers no encryption (Encrypted() then says so). Certificates are
// verified against the system's store. A connection time-out and a time-out
// for the whole check end a server that does not answer with NoAnswer. The
// password is never written anywhere but to the server.
class Pop3Check : public QObject
{
    Q_OBJECT

  public:
    explicit Pop3Check(QObject *parent = nullptr);
    ~Pop3Check() override; // stops a running check and waits for its thread

    QString ServerName;
    QString UserName;
    QString Password;

    // True starts a check of the mailbox above and returns at once; False
    // stops any check in progress (its result is dropped) and clears the flags.
    void setStart(bool start);
    bool Running() const; // started, and neither finished nor failed
    bool Error() const;   // the last check failed
    QString ErrorText() const;
    QString ServerReason() const; // the server's words for a refused login; often empty
    Pop3Failure Failure() const;
    bool Finished() const; // the last check completed without a failure
    int MessageCount() const;
    bool Encrypted() const;
    bool LoginInClear() const;

    // Splits a server name into host and port (0 when none is given); false
    // for anything but a host name or address with an optional ":port"
    // (spaces, a scheme, a path, a user part, a port outside 1 to 65535).
    static bool parseServer(const QString &server, QString *host = nullptr, int *port = nullptr);

    // The time-outs of every check, in milliseconds (10 s to connect and 30 s
    // for the whole check unless set). Checks started later use them.
    static void setTimeouts(int connectMs, int totalMs);
    static int totalTimeout();

    // Certificates trusted in place of the system's store (a PEM file); empty
    // goes back to the system's store. For tests against a local server.
    static void setCaFile(const QString &path);
    // The port that means TLS from the first byte (995 unless set). For tests,
    // whose servers cannot listen on a port below 1024.
    static void setImplicitTlsPort(int port);

    // Test double: while set, no connection is made; a start records the
    // request and takes its answer at once from the function. An answer that
    // is not finished keeps the check running until the total time-out, as
    // measured by Clock.
    static void setDouble(std::function<Pop3Answer(const Pop3Request &)> answer);
    static void removeDouble();
    static QList<Pop3Request> &doubleRequests();

    // One check, run on the calling thread; `cancelled` is read while it runs.
    static Pop3Answer check(const Pop3Request &request, const std::atomic<bool> &cancelled);

  private:
    struct Job;
    void retire();       // stops the current job and keeps its thread for joining
    void reap(bool all); // joins the threads of retired jobs that have ended
    Pop3Answer snapshot() const;

    std::shared_ptr<Job> m_job;
    std::vector<std::shared_ptr<Job>> m_retired;
};
