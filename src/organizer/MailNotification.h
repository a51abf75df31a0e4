#pragma once

#include "platform/Pop3Check.h"

#include <QString>

// New-mail notification, on the main window's timers: a countdown of minutes
// in lblTemporizador; at zero the current user's accounts, queued in
// lstEmails, are checked one after another by the mail-check control
// MailNotification1, whose flags TimerMailNotification3 polls; each result or
// failure goes to the pop-up frmPopupEmail. Then the countdown starts again.

// Sets the mail notification's entry points of the main window (Neighbours).
void registerMailNotification();

// Restarts the countdown from the full minutes and fills an empty queue.
void Iniciar_Notificacao_Email();
// After a dialog: goes on with the queued accounts (the first one is checked
// again from the start), else lets the countdown go on where it stood.
void Retomar_Notificacao_Email();
// Starts the check of the first queued account; queued accounts that no
// longer exist are skipped. Switches the poll on in every case.
void Verificar_Proxima_Conta();
// The "check mail now" command: the pass starts over from the first account.
void verificarEmail();

void TimerMailNotification_Timer();  // the minute tick
void TimerMailNotification3_Timer(); // the poll
// Writes the countdown; the text "0" starts the pass, as the label's change
// handler did.
void setTemporizador(const QString &text);

// The minutes between passes: the setting, or 60 when it is below 1.
int minutosNotificacao();

// The user's words for a failure of the mail-check control.
QString mailFailureText(Pop3Failure failure, const QString &serverReason);
