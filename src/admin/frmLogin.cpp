/*
 * Logs a user in, or unlocks the main window, by name and password. OK reads every user row whose
 * name equals the typed one, then checks the password against their hashes on a worker thread,
 * leaving the window responsive. When the thread finishes, verificacaoTerminada either calls
 * entrar with the matching row or calls recusar, which counts the failure and starts a countdown.
 * During the countdown OK stays disabled and a label shows the seconds left. Closing the window
 * abandons any check still running, then either ends the program or restarts the timers.
 */
#include "admin/frmLogin.h"

#include "admin/UserForm.h"

#include "data/DE.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Program.h"
#include "shell/core/Passwords.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/FocusColours.h"
#include "ui/MsgBox.h"
#include "ui/Timer.h"
#include "ui/Twips.h"

#include <QThread>

#include <algorithm>

namespace {

// Wrong passwords in a row. It lives at file scope, so the count survives closing and reopening
// the window within one run.
int g_falhas = 0;

// Right columns in the same order as Candidato::direitos and as the state flags that entrar sets,
// so index i means the same right in all three.
constexpr const char *kDireitos[6] = {"SystemTray", "Adicionar", "Editar",
                                      "Eliminar",   "Grupos",    "Utilizadores"};

} // namespace

frmLogin::frmLogin(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Enabled by actualizarOk only once a name has been typed.
    cmdOk->setEnabled(false);
    cmdOk->setDefault(true);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    lblEspera = new QLabel(this);
    lblEspera->setObjectName(QStringLiteral("lblEspera"));
    lblEspera->setWordWrap(true);
    lblEspera->hide();
    timerEspera = new Timer(this, 1000);
    FocusColours::apply({txtUser, txtPass});

    Label1->setGeometry(Twips::rect(240, 270, 1560, 255));
    txtUser->setGeometry(Twips::rect(1920, 240, 2640, 315));
    Label2->setGeometry(Twips::rect(240, 690, 1560, 255));
    txtPass->setGeometry(Twips::rect(1920, 660, 2640, 315));
    lblEspera->setGeometry(Twips::rect(240, 1140, 1440, 495));
    cmdOk->setGeometry(Twips::rect(1800, 1200, 1275, 375));
    cmdCancelar->setGeometry(Twips::rect(3285, 1200, 1275, 375));
    setFixedSize(Twips::size(4800, 1800));

    connect(txtUser, &QLineEdit::textChanged, this, &frmLogin::txtUser_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmLogin::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmLogin::cmdCancelar_Click);
    connect(timerEspera, &Timer::tick, this, &frmLogin::timerEspera_Timer);
}

frmLogin::~frmLogin()
{
    // The thread's function captures this, so the form waits for it to end before it is destroyed.
    if (m_verificacao)
        m_verificacao->wait();
}

int frmLogin::tentativasFalhadas()
{
    return g_falhas;
}

int frmLogin::esperaAposFalhas(int falhas)
{
    // Two mistakes are free; then one second, doubling up to half a minute.
    if (falhas < 3)
        return 0;
    // Examples: 3 failures give 1000 << 0 = 1000 ms, 4 give 2000, 7 give 16000, and 8 give 1000 <<
    // 5 = 32000, capped to 30000. The shift stops at 5, so a large count cannot overflow.
    return std::min(30000, 1000 << std::min(falhas - 3, 5));
}

void frmLogin::resetTentativas()
{
    g_falhas = 0;
}

void frmLogin::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(QStringLiteral("Zembra - Login"));
    Label1->setText(textOrEmpty(94));
    Label2->setText(withColon(textOrEmpty(90)));
    cmdCancelar->setText(textOrEmpty(43));
    centrarNoEcra(this);
    // Wrong passwords in a row count across the window's openings.
    esperar(esperaAposFalhas(g_falhas));
    // A disabled name box means the name is fixed, so only the password remains to be typed.
    if (!txtUser->isEnabled())
        txtPass->setFocus();
}

void frmLogin::txtUser_Change()
{
    actualizarOk();
}

void frmLogin::actualizarOk()
{
    // OK needs a name, no check running and no countdown in progress.
    cmdOk->setEnabled(!txtUser->text().isEmpty() && !m_verificacao && !timerEspera->Enabled());
}

void frmLogin::cmdOk_Click()
{
    // A direct call while OK is disabled does nothing.
    if (!cmdOk->isEnabled())
        return;
    const QString name = txtUser->text();
    // m_encontrado indexes into this vector, so rows from an earlier attempt are dropped first.
    m_candidatos.clear();
    try {
        // The name as typed: letter case and blanks count. Every row of that
        // name is tried, in the database's order.
        const Recordset users = DE::instance().run("cmdVerUsers");
        for (int row = 0; row < users.RecordCount(); ++row) {
            if (users.textOrEmpty(row, users.column(QStringLiteral("Utilizador"))) != name)
                continue;
            Candidato user{users.text(row, users.column(QStringLiteral("ID"))),
                           users.textOrEmpty(row, users.column(QStringLiteral("Pass"))),
                           {}};
            for (int right = 0; right < 6; ++right)
                user.direitos[right] =
                    users.textOrEmpty(row, users.column(QLatin1String(kDireitos[right]))) ==
                    QLatin1String("1");
            m_candidatos.push_back(user);
        }
    } catch (const std::exception &error) {
        reportFailure(error);
        return;
    }

    // The thread gets copies of the hashes and the typed text; the only member it touches is the
    // atomic m_encontrado.
    QStringList hashes;
    for (const Candidato &user : m_candidatos)
        hashes << user.pass;
    const QString typed = txtPass->text();
    // -1 means no row matched; it is reset before each check.
    m_encontrado = -1;
    // The check takes a noticeable moment by design: it runs beside the
    // window, which stays painted and answers Cancel.
    m_verificacao.reset(QThread::create([this, hashes, typed] {
        // A name of no row takes as long as a wrong password: the time of the
        // answer does not tell whether the name exists.
        if (hashes.isEmpty())
            Passwords::verifyAgainstDummy(typed);
        // The first matching row wins and later rows are not tried.
        for (int i = 0; i < hashes.size(); ++i) {
            // A string costlier than ours is a wrong password, refused in the time one takes.
            if (Passwords::costlierThanOurs(hashes[i]))
                Passwords::verifyAgainstDummy(typed);
            else if (Passwords::verifyPassword(hashes[i], typed)) {
                m_encontrado = i;
                return;
            }
        }
    }));
    // The thread emits finished on its own thread, so the slot is queued and runs on the window's
    // thread.
    connect(m_verificacao.get(), &QThread::finished, this, &frmLogin::verificacaoTerminada);
    // With m_verificacao now set, this disables OK for the length of the check.
    actualizarOk();
    txtPass->setEnabled(false);
    m_verificacao->start();
}

void frmLogin::verificacaoTerminada()
{
    // A check already dropped leaves nothing to decide.
    if (!m_verificacao)
        return;
    // The wait ensures the thread has fully returned before it is deleted.
    m_verificacao->wait();
    m_verificacao.reset();
    txtPass->setEnabled(true);
    const int found = m_encontrado;
    // The index comes from hashes, which was built in the same order as m_candidatos.
    if (found >= 0)
        entrar(m_candidatos[size_t(found)]);
    else
        recusar();
}

void frmLogin::entrar(const Candidato &user)
{
    g_falhas = 0;
    SharedState &s = state();
    if (!s.UtilizadorActual.isEmpty()) {
        // Unlock: the current user and his rights stay as they are.
        if (Main *main = Main::instance())
            main->Desbloquear_Janela();
        close();
        return;
    }
    // The name as typed, which matched the row's name exactly.
    s.UtilizadorActual = txtUser->text();
    s.IDUtilizador = user.id;
    bool *rights[6] = {&s.PermSystemTray, &s.PermAdicionar, &s.PermEditar,
                       &s.PermEliminar,   &s.PermGrupos,    &s.PermUtilizadores};
    for (int right = 0; right < 6; ++right)
        *rights[right] = user.direitos[right];
    close();
}

void frmLogin::recusar()
{
    // Counted before computing the wait, so the third failure in a row is the first to wait (1000
    // ms).
    ++g_falhas;
    // Never which of the two was wrong.
    MsgBox::show(textOrEmpty(101), MsgBox::OK, MsgBox::Critical, QStringLiteral("Login"));
    esperar(esperaAposFalhas(g_falhas));
    txtPass->setFocus();
}

void frmLogin::esperar(int milissegundos)
{
    // Rounds up to whole seconds: 1500 ms gives 2, 0 gives 0, which stops the timer and hides the
    // label.
    m_segundosEspera = (milissegundos + 999) / 1000;
    timerEspera->setEnabled(false);
    timerEspera->setEnabled(m_segundosEspera > 0);
    actualizarEspera();
}

void frmLogin::timerEspera_Timer()
{
    // When the count reaches 0 the timer stops, the label hides and OK can be enabled again.
    if (--m_segundosEspera <= 0)
        timerEspera->setEnabled(false);
    actualizarEspera();
}

void frmLogin::actualizarEspera()
{
    // Not only a grey OK: the window says why and for how long.
    lblEspera->setText(textOrEmpty(2121).arg(m_segundosEspera));
    lblEspera->setVisible(timerEspera->Enabled());
    actualizarOk();
}

void frmLogin::cmdCancelar_Click()
{
    close();
}

void frmLogin::Form_QueryUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    // A check still running decides nothing once the window closes.
    if (m_verificacao) {
        // Disconnected first so finished cannot reach verificacaoTerminada and log a user in after
        // the window has gone; the wait then blocks until the thread ends.
        disconnect(m_verificacao.get(), nullptr, this, nullptr);
        m_verificacao->wait();
        m_verificacao.reset();
        txtPass->setEnabled(true);
    }
    esperar(0);
    // No current user means the start-up login was given up, which ends the program; otherwise the
    // timers resume.
    if (state().UtilizadorActual.isEmpty())
        Program::end(0);
    else
        Temporizadores(QStringLiteral("start"));
}
