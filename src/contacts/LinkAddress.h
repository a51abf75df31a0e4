#pragma once

#include <QString>
#include <QUrl>

// The web addresses the main window opens. Each is built as a QUrl of scheme
// http or https only; anything else gives an empty QUrl, which means there is
// nothing to open. (Mail addresses go to Abrir_Endereco as "mailto:" and the
// address, which encodes them.)
namespace LinkAddress {

// Host of the product's web server, where the help and suggestion pages
// live. One place for it: change it here when the server moves.
inline constexpr char kProductWebHost[] = "zembra.example.org";

// "http://", the product's host and the path (which begins with "/").
QUrl productPage(const QString &path);

// Whether the web-site box holds a site: neither empty nor exactly "http://".
bool hasWebsite(const QString &text);

// The web site in lower case, "www." in front unless it begins with "www" or
// "htt", then "http://" in front unless it already names http or https. Empty
// when there is no site, when the text names another scheme ("javascript:",
// "ftp://", "mailto:"), or when the result is no valid address with a host.
QUrl website(const QString &text);

} // namespace LinkAddress
