// Pictures of the first-run language window and of the main window in two
// languages, for a person to look at: written to the folder named by
// ZEMBRA_SHOTS (nothing runs without it).

#include "shell/MainFixture.h"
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
        if (qEnvironmentVariableIsEmpty("ZEMBRA_SHOTS"))
            GTEST_SKIP() << "set ZEMBRA_SHOTS to a folder to take the pictures";
        MainWindowTest::SetUp();
        QDir().mkpath(folder());
        for (const char *name : {"semfoto_big.jpg", "fotoerro_big.jpg"})
            QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/") + name, filePath(QString::fromLatin1(name)));
    }

    static QString folder() { return qEnvironmentVariable("ZEMBRA_SHOTS"); }

    void shoot(QWidget &window, const QString &name)
    {
        window.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QDir(folder()).filePath(name + QStringLiteral(".png"))));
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
