/*
 * Checks how LinkAddress turns text into addresses to open. website() builds an http or https URL
 * from a stored site, or returns an empty URL. hasWebsite() decides whether any site is stored.
 * productPage() builds a URL on the product host from a path.
 */
#include "contacts/LinkAddress.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One case pairs the stored text with the exact fully encoded URL expected from website().
struct WebsiteCase
{
    const char *stored;
    const char *opened; // "" when nothing is opened
};

class WebsiteAddress : public ::testing::TestWithParam<WebsiteCase>
{
};

TEST_P(WebsiteAddress, OpensOnlyHttpAddressesBuiltFromTheStoredText)
{
    const QUrl url = LinkAddress::website(QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(GetParam().opened)) << GetParam().stored;
    // Whatever the table says, any non-empty result must also have an http or https scheme and a
    // host.
    if (!url.isEmpty()) {
        EXPECT_TRUE(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
        EXPECT_FALSE(url.host().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, WebsiteAddress,
                         ::testing::Values(
                             // No scheme: lower case, "www." unless it begins with www or htt, then http.
                             WebsiteCase{"Example.com/Page", "http://www.example.com/Page"},
                             WebsiteCase{"www.Example.com", "http://www.example.com"},
                             WebsiteCase{"example.org/Case/Path?Q=A", "http://www.example.org/Case/Path?Q=A"},
                             WebsiteCase{"httpbin.org", "http://httpbin.org"},
                             WebsiteCase{"www.example.com:8080/a?b=C", "http://www.example.com:8080/a?b=C"},
                             WebsiteCase{"exemplo.pt/Ação", "http://www.exemplo.pt/A%C3%A7%C3%A3o"},
                             // An http or https address stays as it is, in lower case.
                             WebsiteCase{"http://Example.com", "http://example.com"},
                             WebsiteCase{"HTTPS://secure.example.org/X", "https://secure.example.org/X"},
                             // No site, or a site that names another scheme: nothing is opened.
                             WebsiteCase{"", ""}, WebsiteCase{"http://", ""}, WebsiteCase{"HTTP://", ""},
                             WebsiteCase{"javascript:alert(1)", ""},
                             WebsiteCase{"JavaScript:alert(document.cookie)", ""},
                             WebsiteCase{"ftp://files.example.org", ""},
                             WebsiteCase{"mailto:ana@example.org", ""},
                             WebsiteCase{"data:text/html,<b>x</b>", ""},
                             WebsiteCase{"file:///etc/passwd", ""}, WebsiteCase{"http:example.org", ""}));

TEST(LinkAddress, HasWebsiteTreatsOnlyEmptyAndExactHttpAsNoSite)
{
    EXPECT_FALSE(LinkAddress::hasWebsite(QString()));
    EXPECT_FALSE(LinkAddress::hasWebsite(QStringLiteral("http://")));
    EXPECT_TRUE(LinkAddress::hasWebsite(QStringLiteral("HTTP://")));
    EXPECT_TRUE(LinkAddress::hasWebsite(QStringLiteral("x")));
}

TEST(LinkAddress, ProductPagesAreOnTheProductHost)
{
    // The product page is plain http on kProductWebHost with the given path unchanged and no
    // query.
    const QUrl help = LinkAddress::productPage(QStringLiteral("/zembra/ajuda.php"));
    EXPECT_EQ(help.scheme(), QStringLiteral("http"));
    EXPECT_EQ(help.host(), QLatin1String(LinkAddress::kProductWebHost));
    EXPECT_EQ(help.path(), QStringLiteral("/zembra/ajuda.php"));
    EXPECT_FALSE(help.hasQuery());
}

} // namespace
