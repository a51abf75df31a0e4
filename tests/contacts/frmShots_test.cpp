// Each dialog paints: a picture of it is taken and checked. With ZEMBRA_SHOTS
// set, the pictures are also written to /tmp/shots/ to be looked at.

#include "contacts/frmAddEdit.h"
#include "contacts/frmEmail.h"
#include "contacts/frmFixture.h"
#include "contacts/frmProcurar.h"
#include "contacts/frmVerImagem.h"
#include "shell/Program.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class frmShots : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        Program::copySuppliedFiles(QStringLiteral(ZEMBRA_PROGRAM_DIR), programDir());
        group = addGroup(QStringLiteral("Amigos"));
    }

    // A portrait photo: a face on a coloured background.
    QString writePhoto() const
    {
        QImage photo(600, 800, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 0, 800);
        sky.setColorAt(0, QColor(90, 140, 200));
        sky.setColorAt(1, QColor(230, 230, 240));
        painter.fillRect(photo.rect(), sky);
        painter.setBrush(QColor(230, 190, 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(170, 150, 260, 330));
        painter.setBrush(QColor(60, 60, 90));
        painter.drawRoundedRect(QRect(90, 520, 420, 320), 120, 120);
        painter.end();
        const QString path = filePath(QStringLiteral("retrato.jpg"));
        photo.save(path);
        return path;
    }

    // Checks that the window painted more than a blank surface, and keeps the picture when asked.
    static void shoot(QWidget *window, const QString &name)
    {
        window->show();
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), window->size() * picture.devicePixelRatio());
        const QRgb corner = picture.pixel(picture.width() / 2, picture.height() / 2);
        bool varied = false;
        for (int y = 0; y < picture.height() && !varied; y += 7) {
            for (int x = 0; x < picture.width() && !varied; x += 7)
                varied = picture.pixel(x, y) != corner;
        }
        EXPECT_TRUE(varied) << name.toStdString() << " painted nothing";
        if (qEnvironmentVariableIsSet("ZEMBRA_SHOTS")) {
            QDir().mkpath(QStringLiteral("/tmp/shots"));
            picture.save(QStringLiteral("/tmp/shots/%1.png").arg(name));
        }
    }

    void setLanguage(const char *language) { state().IdiomaActual = QLatin1String(language); }

    qint64 group = 0;
};

TEST_F(frmShots, ContactEditor)
{
    for (const char *language : {"InglesUK", "PortuguesPT"}) {
        setLanguage(language);
        fillFilter();
        state().ModoContacto = QStringLiteral("Add");
        {
            frmAddEdit editor(main.get());
            editor.Load();
            editor.IconNovo->show();
            editor.setWindowTitle(Ler_Texto(26));
            shoot(&editor, QStringLiteral("frmAddEdit_new_%1").arg(QLatin1String(language)));
        }

        QStringList values = contact(QStringLiteral("Inês Gonçalves d'Ávila"), group);
        values[1] = QStringLiteral("21 555 12 34");
        values[4] = QStringLiteral("91 234 56 78");
        values[7] = QStringLiteral("29");
        values[8] = QStringLiteral("2");
        values[9] = QStringLiteral("1984");
        values[10] = QStringLiteral("ines@exemplo.pt");
        values[12] = QStringLiteral("http://www.exemplo.pt");
        values[13] = QStringLiteral("Rua da Saúde, 12\n1000-001 Lisboa");
        values[14] = QStringLiteral("Prefere ligações à tarde.");
        values[15] = writePhoto();
        state().ModoContacto = QStringLiteral("Edit");
        state().IDContactoActual = addContact(values);
        frmAddEdit editor(main.get());
        editor.Load();
        editor.IconEditar->show();
        editor.setWindowTitle(Ler_Texto(53));
        editor.txtDia_Click();
        shoot(&editor, QStringLiteral("frmAddEdit_edit_calendar_%1").arg(QLatin1String(language)));
    }
}

TEST_F(frmShots, SearchWindowWithHits)
{
    for (const char *name : {"Ana Salgado", "Bruno Santos", "Carla Sampaio"})
        addContact(QString::fromUtf8(name), group);
    fillFilter();
    QPointer<frmProcurar> window = new frmProcurar;
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    window->txtProcurar->setText(QStringLiteral("sa"));
    window->cmdProcurar_Click();
    EXPECT_EQ(window->hits().size(), 3);
    shoot(window, QStringLiteral("frmProcurar_hits"));
    delete window.data();
}

TEST_F(frmShots, PictureViewerAndAddressChooser)
{
    QPointer<frmVerImagem> viewer = new frmVerImagem;
    viewer->setPicture(QImage(writePhoto()));
    viewer->setWindowState(Qt::WindowNoState);
    viewer->resize(1024, 640);
    shoot(viewer, QStringLiteral("frmVerImagem"));
    delete viewer.data();

    main->txtEmail1->setText(QStringLiteral("ines@exemplo.pt"));
    main->txtEmail2->setText(QStringLiteral("ines.goncalves@trabalho.exemplo.pt"));
    frmEmail chooser(main.get());
    chooser.Load();
    shoot(&chooser, QStringLiteral("frmEmail"));
}

} // namespace
