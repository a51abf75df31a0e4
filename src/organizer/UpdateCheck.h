#pragma once

#include "platform/Http.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Main;

// The daily question to the product's web server whether a newer version
// exists, run by the main window's TimerDownload. The download runs on the
// event loop; nothing downloaded is ever run: versao.ini is only read for the
// version text it names. A child object of the main window.
class UpdateCheck : public QObject
{
    Q_OBJECT

  public:
    static UpdateCheck &of(Main &main);

    // Each tick of TimerDownload.
    void TimerDownload_Timer();
    // Fetches http://host/path into the program folder under the file name of
    // the path, replacing the old file only with a complete, successful answer;
    // done(true) then. The answer is capped at MaxBytes.
    void Descarregar_Versao(const QString &host, const QString &path, std::function<void(bool)> done);
    // Opens the download page with the language, the counts and the version.
    void Abrir_Pagina_Download();

    // The update server, "name" or "name:port": key "servidor" of section
    // "zembra" of the settings file, the product's own host when the key is
    // absent; an empty value switches the check off.
    static QString servidor();

    // A download or its question is under way: ticks meanwhile do nothing.
    bool aVerificar() const { return m_aVerificar; }

    static constexpr qint64 MaxBytes = 4096;
    static constexpr int TimeoutMs = 15000;
    static constexpr int MinutosEntreTentativas = 60;

  private:
    explicit UpdateCheck(Main &main);
    void acabar(const QString &conhecida, bool descarregou);
    void registar(const QString &linha);

    Main &m_main;
    bool m_aVerificar = false;   // a download or its question is under way
    QDateTime m_ultimaTentativaFalhada;
};
