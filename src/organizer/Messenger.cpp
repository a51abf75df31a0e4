#include "organizer/Messenger.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "organizer/frmLoading.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"

#include <QElapsedTimer>

Messenger &Messenger::of(Main &main)
{
    auto *existing = main.findChild<Messenger *>(QString(), Qt::FindDirectChildrenOnly);
    return existing ? *existing : *new Messenger(main);
}

Messenger::Messenger(Main &main) : QObject(&main), m_main(main)
{
}

QString Messenger::consultar(const QString &endereco) const
{
    if (!m_main.objMessenger || endereco.isEmpty())
        return {};
    const std::optional<int> status = m_main.objMessenger->status(endereco);
    return status ? QString::number(*status) : QString();
}

void Messenger::guardar(const QString &endereco) const
{
    if (endereco.isEmpty())
        return;
    const QString estado = EstadoMessenger.isEmpty() ? QStringLiteral("0") : EstadoMessenger;
    try {
        DE::instance().run("cmdUPDATEMSNMessenger", {estado, endereco, endereco});
    } catch (const DbError &) {
        // The display stays current; the stored status waits for the next tick.
    }
}

void Messenger::Mostrar_Estado_Messenger()
{
    if (!m_main.objMessenger && state().MessengerActivo == 1)
        m_main.objMessenger = Presence::create();

    const QString email1 = m_main.txtEmail1->value();
    const QString email2 = m_main.txtEmail2->value();
    if (email1.isEmpty() && email2.isEmpty())
        return;
    m_contactoVerificado = state().IDContactoActual;

    EmailMessenger = QStringLiteral("1");
    EstadoMessenger = consultar(email1);
    // An unknown first address says nothing while a second one may.
    if (!(EstadoMessenger.isEmpty() && !email2.isEmpty())) {
        m_main.mostrarPresenca(m_main.imgEmail1, EstadoMessenger);
        guardar(email1);
    }

    if ((!email2.isEmpty() && EstadoMessenger.isEmpty()) || EstadoMessenger == QLatin1String("0")) {
        EmailMessenger = QStringLiteral("2");
        EstadoMessenger = consultar(email2);
        m_main.mostrarPresenca(m_main.imgEmail2, EstadoMessenger);
        guardar(email2);
    } else {
        // The second address was not asked about: it shows and stores nothing
        // of the first one's status.
        m_main.mostrarEmailSimples(m_main.imgEmail2);
    }
}

void Messenger::enviarMensagem()
{
    QString endereco;
    if (m_contactoVerificado != state().IDContactoActual) {
        // Another contact is shown than the last check saw: its own address.
        endereco =
            m_main.txtEmail1->value().isEmpty() ? m_main.txtEmail2->value() : m_main.txtEmail1->value();
    } else if (EmailMessenger == QLatin1String("1")) {
        endereco = m_main.txtEmail1->value();
    } else if (EmailMessenger == QLatin1String("2")) {
        endereco = m_main.txtEmail2->value();
    }
    if (endereco.isEmpty())
        return;
    if (!m_objMessengerEnvio)
        m_objMessengerEnvio = Presence::create();
    if (m_objMessengerEnvio)
        m_objMessengerEnvio->instantMessage(endereco);
}

void Messenger::sincronizar(bool comProgresso)
{
    // The window completes and deletes itself by its own timer.
    auto *progresso = new frmLoading;
    progresso->ProgressBar1->setValue(1);
    if (comProgresso)
        progresso->show();
    m_main.objMessenger = Presence::create();
    Sincronizar_Messenger(*progresso);
}

void Messenger::Sincronizar_Messenger(frmLoading &progresso)
{
    if (!m_main.objMessenger)
        return;
    const std::optional<QList<Presence::Contact>> contactos = m_main.objMessenger->myContacts();
    if (!contactos || contactos->isEmpty())
        return;
    const qsizetype total = contactos->size();
    qsizetype passo = 1;
    QElapsedTimer decorrido;
    decorrido.start();
    try {
        DE &de = DE::instance();
        Transaction transaction(de.cn);
        for (const Presence::Contact &contacto : *contactos) {
            // A client that answers slowly never holds the start-up for long.
            if (decorrido.elapsed() > LimiteSincronizacaoMs)
                break;
            try {
                de.run("cmdUPDATEMSNMessenger",
                       {QString::number(contacto.status), contacto.signinName, contacto.signinName});
            } catch (const DbError &) {
                // This contact keeps the status stored before.
            }
            ++passo;
            // One contact ahead, as the bar has always moved; never past 100.
            const qsizetype valor = passo * 100 / total;
            if (progresso.ProgressBar1->value() < 100 && valor <= 100)
                progresso.ProgressBar1->setValue(int(valor));
        }
        transaction.commit();
    } catch (const DbError &) {
        // Nothing stored; every contact keeps its earlier status.
    }
}
