#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

#include <atomic>
#include <thread>

// A small HTTP server on 127.0.0.1 for the tests: every request gets the one
// scripted answer (status, body and announced length) and closes its connection. It records the
// head of each request it received.
class HttpTestServer : public QObject
{
  public:
    HttpTestServer();

    quint16 port() const { return m_server.serverPort(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // A Content-Length larger than the body acts a connection cut short: the
    // body is sent and the connection closed before the announced end.
    void answer(int status, const QByteArray &body, qint64 announcedLength = -1)
    {
        m_status = status;
        m_body = body;
        m_announcedLength = announcedLength < 0 ? body.size() : announcedLength;
    }

    // Heads of the requests so far ("GET /versao.ini HTTP/1.1\r\nHost: ...").
    const QList<QByteArray> &requests() const { return m_requests; }

    // A port on 127.0.0.1 on which nothing listens.
    static quint16 closedPort();

  private:
    QTcpServer m_server;
    QList<QByteArray> m_requests;
    int m_status = 200;
    QByteArray m_body;
    qint64 m_announcedLength = 0;
};

// Answers one request with a chunked body of the given size from a thread of
// its own, as fast as the client takes it, and counts what the client took.
class ChunkedHttpServer
{
  public:
    explicit ChunkedHttpServer(qint64 bodyBytes);
    ~ChunkedHttpServer();

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Body bytes the client has taken so far (the kernel's buffers included).
    qint64 sent() const { return m_sent; }

  private:
    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent{0};
};

// Processes events until the condition holds or the time is up; the result of
// the last look at the condition.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
