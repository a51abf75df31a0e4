// The first-run language window and the main window paint, in two languages;
// with ZEMBRA_SHOTS set the pictures are kept for a person to look at.

#include "shell/MainFixture.h"
#include "support/Screenshot.h"
#include "shell/frmSeleccionarIdioma.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

namespace {

class Screenshots : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (const char *name : {"semfoto_big.jpg", "fotoerro_big.jpg"})
            QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/") + name, filePath(QString::fromLatin1(name)));
    }

    void shoot(QWidget &window, const QString &name)
    {
        window.show();
        QCoreApplication::processEvents();
        expectPaintedAndKeep(window.grab(), name);
    }

    void startIn(const char *button)
    {
        makeFirstRun();
        Forms::setModalHandler([this, button](QWidget *window) {
            auto *language = qobject_cast<frmSeleccionarIdioma *>(window);
            shoot(*language, QStringLiteral("language"));
            language->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
        start();
        main->showCentred();
    }
};

TEST_F(Screenshots, MainWindowInEnglish)
{
    startIn("cmdUK");
    shoot(*main, QStringLiteral("main_en"));
    main->selectContactById(1);
    shoot(*main, QStringLiteral("main_en_contact"));
}

TEST_F(Screenshots, MainWindowInPortuguese)
{
    startIn("cmdPT");
    shoot(*main, QStringLiteral("main_pt"));
    main->selectContactById(1);
    shoot(*main, QStringLiteral("main_pt_contact"));
}

} // namespace
