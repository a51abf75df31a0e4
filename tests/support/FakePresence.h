#pragma once

#include "platform/Presence.h"

#include <QHash>
#include <QStringList>

#include <memory>

// A presence client for the tests: it knows the statuses it is given, lists
// them as the user's contacts and records the conversations opened. While
// "gone" it knows nothing, as a client that has quit.
struct FakePresenceClient
{
    QHash<QString, int> statuses; // address -> status code
    QStringList order;            // contact list order
    QStringList conversations;    // addresses of the instant messages
    bool gone = false;

    void set(const QString &address, int status)
    {
        if (!statuses.contains(address))
            order.append(address);
        statuses.insert(address, status);
    }
};

class FakePresence : public Presence
{
  public:
    explicit FakePresence(std::shared_ptr<FakePresenceClient> client) : m_client(std::move(client)) {}

    std::optional<int> status(const QString &address) override
    {
        if (m_client->gone || !m_client->statuses.contains(address))
            return std::nullopt;
        return m_client->statuses.value(address);
    }

    std::optional<QList<Contact>> myContacts() override
    {
        if (m_client->gone)
            return std::nullopt;
        QList<Contact> contacts;
        for (const QString &address : m_client->order)
            contacts.append({address, m_client->statuses.value(address)});
        return contacts;
    }

    bool instantMessage(const QString &address) override
    {
        if (m_client->gone)
            return false;
        m_client->conversations.append(address);
        return true;
    }

    // Installs a factory that hands out objects of this client.
    static std::shared_ptr<FakePresenceClient> install()
    {
        auto client = std::make_shared<FakePresenceClient>();
        Presence::setFactory([client] { return std::make_unique<FakePresence>(client); });
        return client;
    }

  private:
    std::shared_ptr<FakePresenceClient> m_client;
};
