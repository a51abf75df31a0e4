/*
 * Checks once a day, on ticks of the main window's timer, whether the update server offers a
 * version other than the one last recorded. TimerDownload_Timer decides whether to check and
 * starts Descarregar_Versao. Its callback waits through BusyWork::whenIdle and then calls acabar,
 * which reads the downloaded versao.ini, asks the user, and records the version and the date in
 * the settings. m_aVerificar is set before the download and cleared only in acabar, so ticks never
 * overlap a check in progress. After a failed check the next try waits an hour.
 */
#include "organizer/UpdateCheck.h"

#include "contacts/LinkAddress.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/BusyWork.h"
#include "ui/MsgBox.h"

#include <QFileInfo>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QString kSeccao = QStringLiteral("zembra");
const QString kFormatoData = QStringLiteral("dd-MM-yyyy");

// A count of the command's one row; 0 when it cannot be read.
qint64 contar(const char *comando, const QString &coluna)
{
    try {
        const Recordset rs = DE::instance().run(comando);
        // No row gives 0, and a non-numeric text also gives 0 through toLongLong.
        return rs.eof() ? 0 : rs.text(coluna).toLongLong();
    } catch (const DbError &) {
        return 0;
    }
}

// http://host/path for a host text "name" or "name:port"; an empty QUrl for
// anything else (a scheme, a user, a path or a query in the setting).
QUrl endereco(const QString &host, const QString &path)
{
    // The scheme is prefixed so the setting is parsed as an authority. "name:8080" becomes host
    // "name" port 8080, while "name/x" leaves path "/x" and is rejected.
    QUrl url(QStringLiteral("http://") + host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return {};
    url.setPath(path);
    return url;
}

// A version text that holds a control or format character (NUL, a
// bidirectional override...) is no version: it would go into the settings
// file and the question as it came.
bool versaoLegivel(const QString &versao)
{
    return std::none_of(versao.cbegin(), versao.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

} // namespace

UpdateCheck &UpdateCheck::of(Main &main)
{
    // A check already made as a direct child of this main window is reused. Otherwise a new one is
    // created with main as its QObject parent, which owns it.
    auto *existing = main.findChild<UpdateCheck *>(QString(), Qt::FindDirectChildrenOnly);
    return existing ? *existing : *new UpdateCheck(main);
}

UpdateCheck::UpdateCheck(Main &main) : QObject(&main), m_main(main)
{
}

QString UpdateCheck::servidor()
{
    // An absent key falls back to the product's host. A key that is present but empty returns "",
    // which TimerDownload_Timer treats as the check being switched off.
    if (!Existe_INI(kSeccao, QStringLiteral("servidor")))
        return QString::fromLatin1(LinkAddress::kProductWebHost);
    return Ler_INI(kSeccao, QStringLiteral("servidor"));
}

void UpdateCheck::registar(const QString &linha)
{
    m_main.txtMessages->appendPlainText(linha);
}

void UpdateCheck::TimerDownload_Timer()
{
    if (m_aVerificar)
        return;
    const QString host = servidor();
    if (host.isEmpty())
        return;
    const QString conhecida = Ler_INI(kSeccao, QStringLiteral("versaoactual"));
    const QDate verificada = QDate::fromString(Ler_INI(kSeccao, QStringLiteral("data")), kFormatoData);
    // A check that already succeeded today writes today's date, which stops any further check
    // until the day changes.
    if (verificada.isValid() && verificada == Clock::today())
        return;
    // A server that failed is asked again an hour later, not every minute.
    if (m_ultimaTentativaFalhada.isValid()
        && m_ultimaTentativaFalhada.secsTo(Clock::now()) < MinutosEntreTentativas * 60)
        return;

    // Set before the asynchronous work starts; every later path of this check ends in acabar,
    // which clears it.
    m_aVerificar = true;
    // The answer may come while busy work holds the book: its question waits for the end.
    Descarregar_Versao(host, QStringLiteral("/versao.ini"), [this, conhecida](bool descarregou) {
        // The result waits for BusyWork to be idle, so the question never appears in the middle of
        // work that holds the book.
        BusyWork::whenIdle(this, [this, conhecida, descarregou] { acabar(conhecida, descarregou); });
    });
}

void UpdateCheck::Descarregar_Versao(const QString &host, const QString &path, std::function<void(bool)> done)
{
    // fileName drops any directories: "/versao.ini" gives "versao.ini", and a path ending in "/"
    // gives "" and is refused.
    const QUrl url = endereco(host, path);
    // Only a plain file name of the program folder is ever written.
    const QString ficheiro = QFileInfo(path).fileName();
    if (url.isEmpty() || ficheiro.isEmpty()) {
        registar(QStringLiteral("Invalid address: ") + host + path);
        // The refusal calls done at once, so acabar still runs and clears m_aVerificar.
        done(false);
        return;
    }
    registar(QStringLiteral("Http Open Request succesfull"));
    Http::Request request{url, MsgBox::programTitle(), TimeoutMs, MaxBytes};
    Http::get(request, [this, host, path, ficheiro, done = std::move(done)](const Http::Result &result) {
        if (!result.ok) {
            registar(QStringLiteral("Download failed: ") + result.error);
            done(false);
            return;
        }
        registar(QStringLiteral("Request successfull"));
        const QString destino = state().AppPath + u'/' + ficheiro;
        // The file is written atomically: on failure the old versao.ini stays as it was.
        if (!writeFileAtomically(destino, result.body)) {
            registar(QStringLiteral("Cannot write ") + destino);
            done(false);
            return;
        }
        registar(QStringLiteral("Finished downloading ") + host + path);
        done(true);
    });
}

void UpdateCheck::acabar(const QString &conhecida, bool descarregou)
{
    // Reads the versao.ini just written. A failed download gives "", which is handled as a failure
    // below.
    const QString oferecida =
        descarregou ? Profile::read(state().AppPath + QStringLiteral("/versao.ini"), kSeccao, QStringLiteral("versaoactual"))
                    : QString();
    // A missing or unreadable version writes nothing to the settings. Only the failure time is
    // noted, so the next try comes an hour later.
    if (oferecida.isEmpty() || !versaoLegivel(oferecida)) {
        m_ultimaTentativaFalhada = Clock::now();
        m_aVerificar = false;
        return;
    }
    m_ultimaTentativaFalhada = QDateTime();
    // The question comes only when the offered version differs from the recorded one. On a first
    // run the recorded version is empty, so any offered version asks.
    if (oferecida != conhecida) {
        const QString pergunta = textOrEmpty(223) + QStringLiteral(" \n") + textOrEmpty(224);
        if (MsgBox::show(pergunta, MsgBox::YesNo, MsgBox::Exclamation, MsgBox::programTitle()) == MsgBox::Yes)
            Abrir_Pagina_Download();
    }
    // Recorded whatever the answer, so the same version is not asked about again; the date ends
    // checking for today.
    Escrever_INI(kSeccao, QStringLiteral("versaoactual"), oferecida);
    Escrever_INI(kSeccao, QStringLiteral("data"), Clock::today().toString(kFormatoData));
    m_aVerificar = false;
}

void UpdateCheck::Abrir_Pagina_Download()
{
    const SharedState &s = state();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("idioma"), s.IdiomaActual);
    // The page receives counts of the name list, the stored e-mails and the memos; any count that
    // cannot be read is sent as 0.
    query.addQueryItem(QStringLiteral("3"), QString::number(m_main.ListaNomes->ListCount()));
    query.addQueryItem(QStringLiteral("4"), QString::number(contar("cmdTotalEmails", QStringLiteral("TotalEmails"))));
    query.addQueryItem(QStringLiteral("5"), QString::number(contar("cmdTotalMemos", QStringLiteral("TotalMemos"))));
    query.addQueryItem(QStringLiteral("6"), s.VersaoBD);

    QUrl pagina = endereco(servidor(), QStringLiteral("/zembra/downloadredirect.php"));
    // A server setting that endereco rejects opens nothing and says nothing.
    if (pagina.isEmpty())
        return;
    pagina.setQuery(query);
    Abrir_Endereco(pagina.toString(QUrl::FullyEncoded));
}
