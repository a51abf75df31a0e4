// The main window holds its captions and paints a shown contact, its pop-up
// menu and an empty group; with ZEMBRA_SHOTS set the pictures are kept for a
// person to look at.

#include "contacts/ContactWindow.h"
#include "platform/gui/Tray.h"
#include "support/Screenshot.h"
#include "support/TestPictures.h"
#include "support/WindowLayout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>

namespace {

class MainShots : public ContactWindowTest, public ::testing::WithParamInterface<const char *>
{
  protected:
    void SetUp() override
    {
        ContactWindowTest::SetUp();
        Tray::setAreaAvailable(true);
        // The program's own pictures, as the program folder holds them.
        for (const char *picture : {"semfoto_big.jpg", "fotoerro_big.jpg"}) {
            QFile::remove(filePath(QLatin1String(picture)));
            QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/") + QLatin1String(picture),
                        filePath(QLatin1String(picture)));
        }
        DE::instance().cn.execute("UPDATE TblConfig SET Idioma = '" + QByteArray(GetParam()) + "'");
    }

    void save(const QPixmap &shot, const char *what)
    {
        expectPaintedAndKeep(shot, QStringLiteral("main_%1_%2").arg(QLatin1String(what), QLatin1String(GetParam())));
    }

    // The captions above the list stand on their one line, and the command
    // buttons' captions, wrapped where they must be, lie inside their frames.
    static void expectCaptionsFit(const Main &w)
    {
        for (const QLabel *label : {w.lblPesquisa, w.lblGrupo, w.lblContador})
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString();
        for (const QPushButton *button : {w.cmdNovo, w.cmdEditar, w.cmdEliminar, w.cmdData}) {
            const QRect inside = button->rect().adjusted(3, 2, -3, -2);
            const QRect caption = button->fontMetrics().boundingRect(
                inside, Qt::AlignCenter | Qt::TextWordWrap, button->text());
            EXPECT_TRUE(inside.contains(caption)) << button->text().toStdString();
        }
    }

    Main &start()
    {
        main = std::make_unique<Main>();
        main->Load();
        main->show();
        QApplication::setActiveWindow(main.get());
        QApplication::processEvents();
        return *main;
    }
};

TEST_P(MainShots, FullContactEmptyGroupAndPopUpMenu)
{
    writePortraitPhoto(filePath(QStringLiteral("ana.jpg")));
    Fields full = everyField();
    full.push_back({"Fotografia", "ana.jpg"});
    full.push_back({"Obs", QString::fromUtf8("Prefere ser contactada de manhã.\nCliente desde 2015.")});
    const qint64 ana = addContact(QString::fromUtf8("Ana Sá Monteiro"), full);
    for (const char *name : {"Bruno Costa", "Carla Gonçalves", "Duarte Nunes", "Élia Marques", "Mário Rocha",
                             "Marta Pinto", "Zé Neves"})
        addContact(QString::fromUtf8(name), {{"Telefone1", "210 000 000"}});
    DE::instance().run("cmdInserirGrupo", {QString::fromUtf8("Família"), QStringLiteral("0")});
    state().MessengerActivo = 0;
    setPresence(ana, QStringLiteral("2"));

    Main &w = start();
    w.selectContactById(ana);
    QApplication::processEvents();
    expectCaptionsFit(w);
    save(w.grab(), "contact");

    // The pop-up menu over the list, drawn where it opens.
    const QPoint at = w.ListaNomes->viewport()->mapTo(
        &w, w.ListaNomes->visualRect(w.ListaNomes->model()->index(0, 0)).center());
    w.RightClick->popup(w.mapToGlobal(at));
    QApplication::processEvents();
    QPixmap withMenu = w.grab();
    QPainter painter(&withMenu);
    painter.drawPixmap(at, w.RightClick->grab());
    painter.end();
    w.RightClick->hide();
    save(withMenu, "popup");

    w.ComboGrupos->setListIndex(w.ComboGrupos->findText(QString::fromUtf8("Família")));
    QApplication::processEvents();
    ASSERT_EQ(w.ListaNomes->ListCount(), 0);
    save(w.grab(), "emptygroup");
}

INSTANTIATE_TEST_SUITE_P(Languages, MainShots, ::testing::ValuesIn(everyLanguage()));

} // namespace
