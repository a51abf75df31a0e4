#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// One HTTP GET on the event loop: the caller never waits. The request asks for
// a fresh copy (no cache read or write), sends and keeps no cookies, follows
// no redirect and closes its connection afterwards. The answer counts only
// with a 2xx status, no error on the way and the whole body it announced, of
// at most maxBytes; anything else is a failure with a readable reason.
namespace Http {

struct Result
{
    bool ok = false;
    int status = 0;   // HTTP status, 0 when none arrived
    QByteArray body;  // only when ok
    QString error;    // why it failed, when !ok
};

struct Request
{
    QUrl url;
    QString userAgent;
    int timeoutMs = 15000; // the whole exchange, connecting included
    qint64 maxBytes = 8192;
};

// Starts the request; done runs once, later, on the calling thread's event loop.
void get(const Request &request, std::function<void(const Result &)> done);

} // namespace Http
