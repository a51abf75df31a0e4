/*
 * Drives the periodic new-mail check. A minute tick counts lblTemporizador down, and the value "0"
 * starts a pass. Verificar_Proxima_Conta loads the first queued account into the shared Pop3Check
 * and switches on the poll, which reports success or failure to the pop-up, drops that account and
 * moves to the next. Shared state lives in the main window (queue, timers, control), in state()
 * (current address, error flag) and in g_failedBeforeStart.
 */
#include "organizer/MailNotification.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "organizer/frmPopupEmail.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/Passwords.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"

#include <QDir>

namespace {

// The fallback used when the minutes setting is below 1.
constexpr int designMinutes = 60;
constexpr int textMessage = 258;           // "new message"
constexpr int textMessages = 259;          // "new messages"
constexpr int textNotEncrypted = 1107;     // "The connection was not encrypted."
constexpr int textSecretUnreadable = 1121; // the stored password cannot be decrypted

// Set when an account could not even be started (its stored password cannot
// be read): the poll reports it as that account's failure.
QString g_failedBeforeStart;

// Creates the control on first use and keeps it in MailNotification1, so every caller polls the
// flags of the same control.
Pop3Check &control(Main &main)
{
    if (!main.MailNotification1)
        main.MailNotification1 = new Pop3Check(&main);
    return *main.MailNotification1;
}

QString withAddress(const QString &text)
{
    // For example, a reason text "X" becomes "X (" followed by the current account's address and
    // ")".
    return text + QStringLiteral(" (") + state().EmailActual + QLatin1Char(')');
}

void soundNewMail()
{
    // An empty sound setting falls back to newemail.wav in the application folder.
    const QString &chosen = state().SomEmail;
    Tocar_Som(chosen.isEmpty() ? QDir(state().AppPath).filePath(QStringLiteral("newemail.wav")) : chosen);
}

// Ends the check of the first queued account and goes on to the next, or
// back to the countdown after the last.
void queueStep(Main &main)
{
    // The count is read before removing. A queue of 1 ends the pass and restarts the countdown,
    // while 2 or more goes on to the next account.
    const int queued = main.lstEmails->ListCount();
    if (queued > 0)
        main.lstEmails->RemoveItem(0);
    if (queued > 1)
        Verificar_Proxima_Conta();
    else
        Iniciar_Notificacao_Email();
}

// Clears the early failure too, so it is not reported again for the next account.
void endCheck(Main &main)
{
    control(main).setStart(false);
    main.TimerMailNotification3->setEnabled(false);
    g_failedBeforeStart.clear();
}

} // namespace

void registerMailNotification()
{
    Neighbours &n = neighbours();
    n.Iniciar_Notificacao_Email = Iniciar_Notificacao_Email;
    n.Retomar_Notificacao_Email = Retomar_Notificacao_Email;
    n.verificarEmail = verificarEmail;
    n.TimerMailNotification_Timer = TimerMailNotification_Timer;
    n.TimerMailNotification3_Timer = TimerMailNotification3_Timer;
}

int minutosNotificacao()
{
    const int minutes = state().EmailNotifyMinutos;
    return minutes >= 1 ? minutes : designMinutes;
}

// Maps each failure to its text id. None returns an empty string and ignores any server reason.
QString mailFailureText(Pop3Failure failure, const QString &serverReason)
{
    int id = 0;
    switch (failure) {
    case Pop3Failure::None:
        return {};
    case Pop3Failure::NoAnswer:
        id = 1110;
        break;
    case Pop3Failure::BadServerName:
        id = 1111;
        break;
    case Pop3Failure::BadCredentials:
        id = 1112;
        break;
    case Pop3Failure::NotFound:
        id = 1113;
        break;
    case Pop3Failure::CannotConnect:
        id = 1114;
        break;
    case Pop3Failure::LoginRefused:
        id = 1115;
        break;
    case Pop3Failure::Certificate:
        id = 1116;
        break;
    case Pop3Failure::Tls:
        id = 1117;
        break;
    case Pop3Failure::BadAnswer:
        id = 1118;
        break;
    case Pop3Failure::ConnectionLost:
        id = 1119;
        break;
    case Pop3Failure::Other:
        id = 1120;
        break;
    }
    QString text = textOrEmpty(id);
    // For example, with reason "X" the result is the failure text, then ": X".
    if (!serverReason.isEmpty())
        text += QStringLiteral(": ") + serverReason;
    return text;
}

void setTemporizador(const QString &text)
{
    Main *main = Main::instance();
    // An unchanged text is ignored, so writing "0" twice does not start a second pass.
    if (!main || main->lblTemporizador->text() == text)
        return;
    main->lblTemporizador->setText(text);
    // Stops the minute tick for the length of the pass. queueStep restarts it through
    // Iniciar_Notificacao_Email after the last account.
    if (text == QLatin1String("0")) {
        main->TimerMailNotification->setEnabled(false);
        Verificar_Proxima_Conta();
    }
}

void Iniciar_Notificacao_Email()
{
    Main *main = Main::instance();
    if (!main || state().EmailNotifyActivo != 1)
        return;
    // minutosNotificacao is at least 1, so this write never starts a pass itself.
    setTemporizador(QString::number(minutosNotificacao()));
    main->TimerMailNotification->setEnabled(true);
    // A non-empty queue means a pass is still under way, so it is not refilled and no account is
    // queued twice.
    if (main->lstEmails->ListCount() > 0)
        return;
    try {
        const Recordset accounts = DE::instance().run("cmdListarEmails", {state().IDUtilizador});
        const int id = accounts.column(QStringLiteral("ID"));
        for (int row = 0; row < accounts.RecordCount(); ++row)
            main->lstEmails->AddItem(accounts.text(row, id), accounts.id(row, id));
    } catch (const DbError &) {
        // Nothing to check this pass; the next pass asks again.
    }
}

void Retomar_Notificacao_Email()
{
    Main *main = Main::instance();
    if (!main || state().EmailNotifyActivo != 1)
        return;
    if (main->lstEmails->ListCount() == 0)
        main->TimerMailNotification->setEnabled(true);
    else
        Verificar_Proxima_Conta();
}

void Verificar_Proxima_Conta()
{
    Main *main = Main::instance();
    if (!main)
        return;
    Pop3Check &check = control(*main);
    // Stops the control and clears the early failure before each account, so nothing carries over
    // from the previous one.
    check.setStart(false);
    g_failedBeforeStart.clear();
    SharedState &s = state();
    while (main->lstEmails->ListCount() > 0) {
        main->lstEmails->setListIndex(0);
        // Each queue item's text is the account ID, as Iniciar_Notificacao_Email added it.
        s.IDEmailActual = main->lstEmails->List(0).toLongLong();
        Recordset account;
        try {
            account = DE::instance().run("cmdDadosEmail", {QString::number(s.IDEmailActual)});
        } catch (const DbError &) {
        }
        // A failed query leaves account as it was constructed and takes the same eof test as an
        // account that no longer exists.
        if (account.eof()) {
            // Deleted while it was queued: skipped, never mistaken for another.
            main->lstEmails->RemoveItem(0);
            continue;
        }
        s.EmailActual = account.textOrEmpty(QStringLiteral("Email"));
        check.ServerName = account.textOrEmpty(QStringLiteral("ServerName"));
        check.UserName = account.textOrEmpty(QStringLiteral("Username"));
        const std::optional<QString> password =
            Passwords::decryptSecret(account.textOrEmpty(QStringLiteral("PalavraPasse")));
        if (password) {
            check.Password = *password;
            check.setStart(true);
        } else {
            // Never tried with an empty password: reported as this account's failure.
            g_failedBeforeStart = textOrEmpty(textSecretUnreadable);
        }
        // Only the first existing account starts per call; the rest wait for queueStep.
        break;
    }
    // Switched on even when the queue has emptied, so the poll's last branch ends the pass and
    // restarts the countdown.
    main->TimerMailNotification3->setEnabled(true);
}

void TimerMailNotification_Timer()
{
    Main *main = Main::instance();
    if (!main)
        return;
    bool number = false;
    // A label that is not a number counts as 0 and becomes "-1", which starts nothing. For
    // example, "5" becomes "4", and "1" becomes "0" and starts the pass.
    const int minutes = main->lblTemporizador->text().toInt(&number);
    setTemporizador(QString::number((number ? minutes : 0) - 1));
}

void TimerMailNotification3_Timer()
{
    Main *main = Main::instance();
    if (!main)
        return;
    Pop3Check &check = control(*main);
    SharedState &s = state();
    // An account that could not start takes precedence over the control's failure text.
    if (!g_failedBeforeStart.isEmpty() || check.Error()) {
        s.ErroEmail = 1;
        const QString reason = g_failedBeforeStart.isEmpty()
                                   ? mailFailureText(check.Failure(), check.ServerReason())
                                   : g_failedBeforeStart;
        QString text = withAddress(reason);
        // A refused login over a plain connection has sent the password in clear all the same.
        if (check.LoginInClear())
            text += QLatin1Char('\n') + textOrEmpty(textNotEncrypted);
        frmPopupEmail::mostrar()->mostrarResultado(text);
        endCheck(*main);
        queueStep(*main);
        return;
    }
    // Success sets ErroEmail back to 0. For example, a count of 1 uses the singular text and 3 the
    // plural.
    if (check.Finished()) {
        s.ErroEmail = 0;
        const int count = check.MessageCount();
        QString text = withAddress(QString::number(count) + QLatin1Char(' ') +
                                   textOrEmpty(count == 1 ? textMessage : textMessages));
        if (!check.Encrypted())
            text += QLatin1Char('\n') + textOrEmpty(textNotEncrypted);
        frmPopupEmail::mostrar()->mostrarResultado(text);
        soundNewMail();
        endCheck(*main);
        queueStep(*main);
        return;
    }
    // A check still under way is polled again; the control's hard time-out
    // turns a server that never answers into a failure. Until then a failure
    // still on the pop-up keeps its click on the options dialog.
    if (check.Running())
        return;
    // The check is neither failed, finished nor running, because it never started or was stopped,
    // so the queue moves on.
    endCheck(*main);
    queueStep(*main);
}

void verificarEmail()
{
    Main *main = Main::instance();
    if (!main)
        return;
    // Stops any check and empties the queue so Iniciar_Notificacao_Email refills it from the
    // database. Then the first account starts at once instead of waiting for the countdown.
    control(*main).setStart(false);
    main->lstEmails->Clear();
    main->TimerVerificacaoEmail->setEnabled(true);
    Iniciar_Notificacao_Email();
    Verificar_Proxima_Conta();
    frmPopupEmail::mostrar();
}
