#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The instant-messaging client that reports the presence of the user's
// contacts. The program only asks: the client's sign-in, its contact list and
// its conversation windows are its own. No such client exists on this
// platform, so create() gives nothing unless a test (or a future client
// binding) installs a factory; every caller treats "no client" as the failure
// it already handles.
class Presence
{
  public:
    struct Contact
    {
        QString signinName; // the contact's address
        int status = 0;     // the client's status code
    };

    virtual ~Presence() = default;

    // The status code of the contact with that address; nothing when the
    // client does not know the address, is not signed in or has gone away.
    virtual std::optional<int> status(const QString &address) = 0;
    // The user's contact list; nothing when the client cannot give one.
    virtual std::optional<QList<Contact>> myContacts() = 0;
    // Opens a conversation with the address; false when the client cannot.
    virtual bool instantMessage(const QString &address) = 0;

    // A client object, or nullptr when no client is available.
    static std::unique_ptr<Presence> create();

    // Tests: the factory create() uses from now on; an empty one restores the
    // real behaviour (no client).
    using Factory = std::function<std::unique_ptr<Presence>()>;
    static void setFactory(Factory factory);
};
