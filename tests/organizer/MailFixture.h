/*
 * SetUp registers the notification and fixes the language, the on switch and a five-minute
 * interval before it installs the double. The double's lambda reads this fixture's answers table
 * at each request, so a test may script servers before or after a pass starts. TearDown closes any
 * pop-up before it removes the double and hands back to the base class.
 */
#pragma once

// A main window with the mail notification's entry points set, the mail-check
// control replaced by its double (answers scripted per server name), and
// helpers that store accounts the way the account editor stores them.

#include "contacts/frmFixture.h"
#include "organizer/MailNotification.h"
#include "organizer/frmPopupEmail.h"
#include "platform/Pop3Check.h"
#include "shell/core/Passwords.h"

#include <QCoreApplication>
#include <QHash>

class MailTest : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        registerMailNotification();
        state().IdiomaActual = QStringLiteral("InglesUK"); // the start-up took the book's language
        state().EmailNotifyActivo = 1;
        state().EmailNotifyMinutos = 5;
        Pop3Check::setDouble([this](const Pop3Request &request) { return answers.value(request.server); });
    }

    void TearDown() override
    {
        closePopup();
        Pop3Check::removeDouble();
        DialogsTest::TearDown();
    }

    static void closePopup()
    {
        if (frmPopupEmail *popup = frmPopupEmail::current())
            popup->close();
        // Flushing deferred deletes lets a pop-up that its close scheduled for deletion go before
        // the next case opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static qint64 addAccount(const QString &email, const QString &server,
                             const QString &password = QStringLiteral("pw"),
                             const QString &owner = QStringLiteral("0"))
    {
        // The arguments follow the editor's command: e-mail, server, a user name built as "user-"
        // plus the e-mail, the encrypted password and the owner's user id. value() takes
        // encryption as having succeeded, and the id returned is the one the queue lists.
        DE::instance().run("cmdInserirEmail", {email, server, QStringLiteral("user-") + email,
                                               Passwords::encryptSecret(password).value(), owner});
        return DE::instance().cn.lastInsertId();
    }

    static Pop3Answer messages(int count, bool encrypted = true)
    {
        Pop3Answer answer;
        answer.count = count;
        answer.encrypted = encrypted;
        return answer;
    }

    static Pop3Answer failure(Pop3Failure failure, const QString &serverReason = QString())
    {
        Pop3Answer answer;
        // A failure answer is not finished and carries the failure and the server's reason, which
        // the pop-up shows after its own fixed text.
        answer.finished = false;
        answer.failure = failure;
        answer.errorText = QStringLiteral("control text");
        answer.serverReason = serverReason;
        return answer;
    }

    static Pop3Answer hanging()
    {
        Pop3Answer answer;
        // Not finished and with no failure, the check stays running, so polls find nothing until
        // the clock passes the time-out.
        answer.finished = false;
        return answer;
    }

    // Minute ticks of the countdown.
    void tickMinutes(int minutes)
    {
        for (int i = 0; i < minutes; ++i)
            main->TimerMailNotification->fire();
    }

    // Fires the poll timer once and passes on its result, which the tests assert.
    bool poll() { return main->TimerMailNotification3->fire(); }

    QStringList queue() const
    {
        QStringList ids;
        for (int i = 0; i < main->lstEmails->ListCount(); ++i)
            ids << main->lstEmails->List(i);
        return ids;
    }

    QStringList checkedServers() const
    {
        QStringList servers;
        // Every request the double has taken since SetUp, in order, so a server checked twice
        // appears twice.
        for (const Pop3Request &request : Pop3Check::doubleRequests())
            servers << request.server;
        return servers;
    }

    static QString popupText()
    {
        frmPopupEmail *popup = frmPopupEmail::current();
        return popup && popup->isVisible() ? popup->StatusLabel->text() : QStringLiteral("<no pop-up>");
    }

    QHash<QString, Pop3Answer> answers; // by server name; unknown servers find 0 messages
};
