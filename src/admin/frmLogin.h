#pragma once

#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <memory>
#include <vector>

class QThread;
class Timer;

// Asks for a user name and a password. At start-up, when the book has users,
// a right pair makes that user the current user with the rights of his row;
// giving up ends the program. While the main window is locked in the tray, the
// current user's name is fixed and only his password brings the window back.
// The password is checked away from the window, which keeps painting; after
// repeated wrong passwords OK waits a little longer each time.
class frmLogin : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmLogin(QWidget *parent = nullptr);
    ~frmLogin() override;

    void txtUser_Change();
    void cmdOk_Click();
    void cmdCancelar_Click();

    // Whether a password is being checked now.
    bool verificando() const { return m_verificacao != nullptr; }

    // Wrong passwords in a row, in this run; a right one starts again at 0.
    static int tentativasFalhadas();
    // How long OK waits after that many wrong passwords in a row (ms).
    static int esperaAposFalhas(int falhas);
    static void resetTentativas(); // tests

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *txtUser;
    QLineEdit *txtPass;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    // Shown during the wait after wrong passwords, with the seconds left.
    QLabel *lblEspera;
    // Ticks each second of the wait after wrong passwords; OK stays disabled
    // until the count ends.
    Timer *timerEspera;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;

  private:
    // A user row whose name is the one typed.
    struct Candidato
    {
        QString id;
        QString pass;
        bool direitos[6]; // SystemTray, Adicionar, Editar, Eliminar, Grupos, Utilizadores
    };
    void verificacaoTerminada();
    void entrar(const Candidato &user);
    void recusar();
    void esperar(int milissegundos);
    void timerEspera_Timer();
    void actualizarEspera();
    void actualizarOk();

    std::unique_ptr<QThread> m_verificacao;
    std::vector<Candidato> m_candidatos;
    std::atomic<int> m_encontrado{-1};
    int m_segundosEspera = 0;
};
