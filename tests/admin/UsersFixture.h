#pragma once

// A program folder with the main window started on a book without users (or
// with the users a test puts in first), the user windows registered, a desktop
// with a notification area and an end of the program that only records itself.

#include "admin/Admin.h"
#include "admin/frmLogin.h"
#include "data/DE.h"
#include "platform/Profile.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/Program.h"
#include "shell/core/Passwords.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/ProgramFolderFixture.h"
#include "support/UiDoubles.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>

class UsersTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        resetNeighbours();
        registerAdmin();
        Program::reset();
        Program::setEndHandler([this](int) { ++ended; });
        Tray::setAreaAvailable(true);
        frmLogin::resetTentativas();
    }

    void TearDown() override
    {
        closeLoginWindows();
        main.reset();
        resetNeighbours();
        Program::reset();
        frmLogin::resetTentativas();
        ProgramFolderTest::TearDown();
    }

    // Creates the main window and runs the start-up, as the program does.
    Main &start()
    {
        main = std::make_unique<Main>();
        main->Load();
        main->show();
        return *main;
    }

    // A user with a password and his six rights, "1" or "0" each in the order
    // SystemTray, Adicionar, Editar, Eliminar, Grupos, Utilizadores.
    static qint64 addUser(const QString &name, const QString &password, const char *rights = "011111")
    {
        QStringList values{name, Passwords::hashPassword(password)};
        for (const char *right = rights; *right; ++right)
            values << QString(QLatin1Char(*right));
        DE::instance().run("cmdAdicionarUser", values);
        return DE::instance().cn.lastInsertId();
    }

    // Sets the state as a login of that user would.
    static void logIn(const QString &name, qint64 id, bool trayLock = false)
    {
        SharedState &s = state();
        s.UtilizadorActual = name;
        s.IDUtilizador = QString::number(id);
        s.PermSystemTray = trayLock;
        s.PermAdicionar = s.PermEditar = s.PermEliminar = s.PermGrupos = s.PermUtilizadores = true;
    }

    static void sql(const QString &statements) { DE::instance().cn.execute(statements.toUtf8().constData()); }

    static int count(const QString &query)
    {
        return DE::instance().cn.statement(query.toUtf8().constData()).fetchAll().value(0, 0).toInt();
    }

    // Types the pair into the window, presses OK and waits for the answer.
    static void submit(frmLogin &login, const QString &name, const QString &password)
    {
        if (login.txtUser->isEnabled())
            login.txtUser->setText(name);
        login.txtPass->setText(password);
        // An unlock that succeeds closes and deletes the window while the answer is awaited.
        const QPointer<frmLogin> window(&login);
        login.cmdOk_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window || !window->verificando(); }, 20000));
    }

    // The open unlock window, if any.
    static frmLogin *loginWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *login = qobject_cast<frmLogin *>(window); login && login->isVisible())
                return login;
        }
        return nullptr;
    }

    static void closeLoginWindows()
    {
        while (frmLogin *login = loginWindow())
            login->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString ini(const QString &section, const QString &key) const
    {
        return Profile::read(filePath(QStringLiteral("config.ini")), section, key);
    }

    static QStringList messages()
    {
        QStringList texts;
        for (const MsgBox::Shown &box : MsgBox::shown())
            texts << box.text;
        return texts;
    }

    std::unique_ptr<Main> main;
    int ended = 0;
};
