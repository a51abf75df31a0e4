/*
 * Local HTTP servers and a polling helper for the tests. HttpTestServer works on the caller's
 * event loop: each connection collects bytes until the blank line that ends a request head,
 * records that head, answers with the status, body and Content-Length last set by answer(), then
 * closes. ChunkedHttpServer serves a single connection on a thread of its own with blocking
 * sockets, counting in m_sent the chunks the client's side has taken. waitFor spins the event
 * loop, without which HttpTestServer never sees a connection.
 */
#include "support/HttpTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <future>
#include <memory>

HttpTestServer::HttpTestServer()
{
    // No port is given, so the system picks a free one, which port() then reports.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // One buffer per connection, shared by all of that connection's readyRead calls, so a
            // head that arrives in pieces is joined before it is looked at.
            auto buffer = std::make_shared<QByteArray>();
            // The socket frees itself once the connection ends, whether the client or the close
            // below ends it.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                // Only the head up to the blank line counts: any request body is never used, and
                // the recorded head leaves out the final CRLF CRLF.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                m_requests.append(buffer->left(end));
                buffer->clear();
                // With the defaults, before any answer() call, this is status 200 with
                // Content-Length 0 and an empty body.
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Scripted\r\nContent-Length: " +
                              QByteArray::number(m_announcedLength) + "\r\nConnection: close\r\n\r\n");
                socket->write(m_body);
                // disconnectFromHost lets the written answer go out before the connection closes.
                socket->disconnectFromHost();
            });
        }
    });
}

ChunkedHttpServer::ChunkedHttpServer(qint64 bodyBytes)
{
    // The promise hands the thread's port back. get() below blocks until the thread listens, which
    // also keeps this local promise alive while the thread uses it.
    std::promise<quint16> port;
    std::future<quint16> listening = port.get_future();
    m_thread = std::thread([this, bodyBytes, &port] {
        // Blocking sockets: this thread has no event loop.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port.set_value(server.serverPort());
        // The thread waits up to 10 s for its one client; without one it ends, and the
        // destructor's join returns.
        if (!server.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        QByteArray head;
        // The head is read only so the client can finish sending, and its content is not used. A
        // 10 s silence goes on to the answer anyway.
        while (!head.contains("\r\n\r\n") && socket->waitForReadyRead(10000))
            head += socket->readAll();
        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        const qint64 size = 64 * 1024;
        // Each chunk holds 64 * 1024 = 65536 bytes, so its size line is hex "10000". The same
        // chunk is sent each time.
        const QByteArray chunk = QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'x') + "\r\n";
        // The body goes out in whole chunks, so its size is rounded up: for bodyBytes 100000, two
        // chunks are sent and m_sent ends at 131072. A client that closes stops the loop early.
        while (m_sent < bodyBytes && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(chunk);
            if (!socket->waitForBytesWritten(10000))
                return;
            // A chunk is counted only after its write reached the socket, so sent() grows as the
            // client drains it.
            m_sent += size;
        }
        // The zero-size chunk ends the chunked body.
        socket->write("0\r\n\r\n");
        socket->waitForBytesWritten(10000);
        socket->disconnectFromHost();
    });
    m_port = listening.get();
}

ChunkedHttpServer::~ChunkedHttpServer()
{
    // Blocks until the thread is done: its client has taken the body and the socket has closed, or
    // a 10 s wait has run out.
    m_thread.join();
}

quint16 HttpTestServer::closedPort()
{
    // Listens on a port the system picks and closes it at once, so the port was free a moment ago
    // and nothing listens on it now.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // One last look after the deadline, so a condition that came true during the final wait
        // still counts.
        if (deadline.hasExpired())
            return condition();
        // Runs queued events for up to 20 ms, then sleeps 1 ms so that a loop with nothing to do
        // does not spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
