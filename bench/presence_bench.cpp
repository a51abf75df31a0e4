// The start-up synchronisation of 1,000 Messenger contacts and one presence
// check of the shown contact, next to the same statuses stored by a bare
// program on a connection of its own in one transaction, in the same run.

#include "data/DE.h"
#include "organizer/Messenger.h"
#include "organizer/frmLoading.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "support/Limits.h"
#include "support/Seed.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kMessengerContacts = 1000;

// A client whose list holds the first addresses of the first contacts.
class ListClient : public Presence
{
  public:
    explicit ListClient(QList<Contact> contacts) : m_contacts(std::move(contacts)) {}
    std::optional<int> status(const QString &) override { return 2; }
    std::optional<QList<Contact>> myContacts() override { return m_contacts; }
    bool instantMessage(const QString &) override { return true; }

  private:
    QList<Contact> m_contacts;
};

QList<Presence::Contact> messengerList(int statusOffset)
{
    QList<Presence::Contact> list;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(DE::instance().cn.handle(), "SELECT Email1 FROM TblLista ORDER BY ID LIMIT ?", -1,
                       &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, kMessengerContacts);
    int i = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString address =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        list.append({address, (i++ + statusOffset) % 2 ? 2 : 34});
    }
    sqlite3_finalize(stmt);
    return list;
}

void Synchronisation(benchmark::State &bench)
{
    QTemporaryDir folder;
    makeSeededProgramFolder(folder.path(), int(bench.range(0)), 20, 42);
    Main window;
    int round = 0;
    for (auto _ : bench) {
        window.objMessenger = std::make_unique<ListClient>(messengerList(round++));
        frmLoading progress;
        Messenger::of(window).Sincronizar_Messenger(progress);
    }
}

// The limit: a bare program on a connection of its own stores the same
// statuses in one transaction, one UPDATE prepared once that finds each
// address through the two address indexes.
void SynchronisationBare(benchmark::State &bench)
{
    QTemporaryDir folder;
    const QString path = makeSeededProgramFolder(folder.path(), int(bench.range(0)), 20, 42);
    sqlite3 *db = openBareForWriting(path);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE TblLista SET MSNMessenger = ?1 "
                       "WHERE Email1 = ?2 COLLATE NOCASE_UNICODE OR Email2 = ?2 COLLATE NOCASE_UNICODE",
                       -1, &update, nullptr);
    int round = 0;
    for (auto _ : bench) {
        const QList<Presence::Contact> list = messengerList(round++);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const Presence::Contact &c : list) {
            const QByteArray status = QByteArray::number(c.status);
            const QByteArray address = c.signinName.toUtf8();
            sqlite3_bind_text(update, 1, status.constData(), int(status.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(update, 2, address.constData(), int(address.size()), SQLITE_TRANSIENT);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
    closeBare(db);
}

BENCHMARK(Synchronisation)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SynchronisationBare)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DE::reset();
    return 0;
}
