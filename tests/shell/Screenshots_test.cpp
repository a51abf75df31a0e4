// The first-run language window and the main window paint, in each language
// the first run offers; with ZEMBRA_SHOTS set the pictures are kept for a
// person to look at.

#include "shell/MainFixture.h"
#include "support/Screenshot.h"
#include "shell/frmSeleccionarIdioma.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

namespace {

class Screenshots : public MainWindowTest, public ::testing::WithParamInterface<const char *>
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

// The first run in each language the language window seeds (its other
// buttons refuse).
TEST_P(Screenshots, MainWindowAfterTheFirstRun)
{
    const QString language = QString::fromLatin1(GetParam()).mid(3);
    startIn(GetParam());
    shoot(*main, QStringLiteral("main_") + language);
    main->selectContactById(1);
    shoot(*main, QStringLiteral("main_contact_") + language);
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots,
                         ::testing::Values("cmdPT", "cmdBR", "cmdUK", "cmdFR"));

} // namespace
