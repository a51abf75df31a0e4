#include "platform/Http.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

namespace Http {

namespace {

QNetworkAccessManager &manager()
{
    // One manager for the program; it lives until the application object goes.
    static QPointer<QNetworkAccessManager> instance;
    if (!instance)
        instance = new QNetworkAccessManager(QCoreApplication::instance());
    return *instance;
}

} // namespace

void get(const Request &request, std::function<void(const Result &)> done)
{
    QNetworkRequest message(request.url);
    message.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    message.setRawHeader("Connection", "close");
    message.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    message.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    message.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    message.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    message.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    message.setTransferTimeout(request.timeoutMs);

    QNetworkReply *reply = manager().get(message);
    const qint64 maxBytes = request.maxBytes;
    auto tooLarge = std::make_shared<bool>(false);

    // A body larger than the cap is abandoned as soon as it shows, so a huge
    // answer is never held in memory. The network side stops reading once
    // its buffer holds one byte past the cap, whatever the framing (a chunked
    // answer announces no length), and the first look past the cap aborts.
    reply->setReadBufferSize(maxBytes + 1);
    const auto checkSize = [reply, maxBytes, tooLarge] {
        if (reply->bytesAvailable() > maxBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, checkSize);

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, maxBytes, tooLarge, done = std::move(done)] {
        reply->deleteLater();
        Result result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge) {
            result.error = QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
        } else if (result.status != 0 && (result.status < 200 || result.status > 299)) {
            result.error = QStringLiteral("HTTP status %1").arg(result.status);
        } else if (reply->error() != QNetworkReply::NoError || result.status == 0) {
            // A 2xx status says nothing of the body after it: a body that
            // ends before its announced length is such an error.
            result.error = reply->errorString();
        } else {
            QByteArray body = reply->readAll();
            if (body.size() > maxBytes) {
                result.error = QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
            } else {
                result.ok = true;
                result.body = std::move(body);
            }
        }
        done(result);
    });
}

} // namespace Http
