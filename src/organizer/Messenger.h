#pragma once

#include "platform/Presence.h"

#include <QObject>
#include <QString>

#include <memory>

class Main;
class frmLoading;

// The presence of the shown contact's addresses, the instant-message command
// and the synchronisation of every contact's presence at start-up. The state
// between checks belongs to the main window: a child object of it.
class Messenger : public QObject
{
    Q_OBJECT

  public:
    // The main window's presence state, created at its first use.
    static Messenger &of(Main &main);

    // Every tick of TimerStatusOfContact: asks the client about the shown
    // contact's addresses, shows and stores what it says.
    void Mostrar_Estado_Messenger();
    // The instant-message command: a conversation with the address the last
    // check settled on, when it still belongs to the contact shown.
    void enviarMensagem();
    // Start-up: creates the client object and stores the presence of every
    // contact of the client's list, with the progress window when shown.
    void sincronizar(bool comProgresso);
    // Writes the status of every contact of the client's list, in one
    // transaction; moves progresso's bar as it goes.
    void Sincronizar_Messenger(frmLoading &progresso);

    QString EstadoMessenger; // status text of the last lookup; empty: none
    QString EmailMessenger;  // "1" or "2": the address box the last check settled on

    // Longest the synchronisation may hold the start-up.
    static constexpr int LimiteSincronizacaoMs = 2000;

  private:
    explicit Messenger(Main &main);
    QString consultar(const QString &endereco) const;
    void guardar(const QString &endereco) const;

    Main &m_main;
    qint64 m_contactoVerificado = 0; // the contact the last check looked at
    std::unique_ptr<Presence> m_objMessengerEnvio;
};
