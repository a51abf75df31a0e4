#include "contacts/LinkAddress.h"

#include <QRegularExpression>

namespace LinkAddress {

QUrl productPage(const QString &path)
{
    return QUrl(QStringLiteral("http://") + QLatin1String(kProductWebHost) + path);
}

bool hasWebsite(const QString &text)
{
    return !text.isEmpty() && text != QLatin1String("http://");
}

namespace {

// "name:" at the start that is a scheme and not a host followed by its port
// ("example.com:8080/x").
bool namesOtherScheme(const QString &lower)
{
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*:(?!\\d+(?:[/?#]|$))"));
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
        return false;
    return scheme.match(lower).hasMatch();
}

} // namespace

QUrl website(const QString &text)
{
    if (!hasWebsite(text))
        return QUrl();
    // Only the prefixes are compared without case: paths and queries are
    // case-sensitive on most servers, so the address keeps the typed case.
    QString address = text;
    if (namesOtherScheme(address.toLower()))
        return QUrl();
    const auto startsWith = [&address](const char *prefix) {
        return address.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    if (!startsWith("www") && !startsWith("htt"))
        address.prepend(QLatin1String("www."));
    if (!startsWith("http://") && !startsWith("https://"))
        address.prepend(QLatin1String("http://"));
    const QUrl url(address, QUrl::TolerantMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !web || url.host().isEmpty())
        return QUrl();
    return url;
}

} // namespace LinkAddress
