// The password check of the login window next to its limit, in the same run:
// - one Argon2id verify through libsodium alone (the limit: the cost chosen
//   for the stored strings);
// - the same verify through the password services;
// - the login window's check from OK to the answer, with the window painting
//   while it waits; "paints" counts the pictures it made during one check.

#include "admin/frmLogin.h"
#include "data/DE.h"
#include "shell/core/Passwords.h"
#include "shell/core/SharedState.h"
#include "support/Seed.h"
#include "ui/MsgBox.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sodium.h>

namespace {

const QString kPassword = QStringLiteral("correct horse é");

const QString &storedHash()
{
    static const QString hash = Passwords::hashPassword(kPassword);
    return hash;
}

void BM_Verify_limit(benchmark::State &state)
{
    const QByteArray hash = storedHash().toLatin1();
    const QByteArray typed = kPassword.toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            crypto_pwhash_str_verify(hash.constData(), typed.constData(), size_t(typed.size())));
}

void BM_Verify(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Passwords::verifyPassword(storedHash(), kPassword));
}

class PaintCounter : public QObject
{
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void BM_LoginWindowCheck(benchmark::State &state)
{
    QTemporaryDir folder;
    makeSeededProgramFolder(folder.path(), 0, 1, 1);
    DE::instance().run("cmdAdicionarUser",
                       {QStringLiteral("Ana"), storedHash(), QStringLiteral("0"), QStringLiteral("1"),
                        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    MsgBox::setTestDouble(true); // the wrong password's message answers itself
    frmLogin login;
    // The unlock form, so a right password does not end the window's run.
    ::state().UtilizadorActual = QStringLiteral("Ana");
    login.txtUser->setText(QStringLiteral("Ana"));
    login.txtPass->setText(QStringLiteral("a wrong one"));
    login.show();
    PaintCounter counter;
    QApplication::processEvents();
    login.installEventFilter(&counter);
    double paints = 0;
    for (auto _ : state) {
        frmLogin::resetTentativas();
        login.cmdOk_Click();
        while (login.verificando()) {
            login.update(); // a window that keeps asking to be painted, as a busy desktop does
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        paints += counter.paints;
        counter.paints = 0;
    }
    state.counters["paints"] = paints / double(state.iterations());
    login.removeEventFilter(&counter);
    login.hide();
    MsgBox::setTestDouble(false);
    DE::reset();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("Verify_limit", BM_Verify_limit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Verify", BM_Verify)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoginWindowCheck", BM_LoginWindowCheck)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
