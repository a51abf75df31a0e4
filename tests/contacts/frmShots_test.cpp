// Each dialog paints: a picture of it is taken and checked. With ZEMBRA_SHOTS
// set, the pictures are also written to /tmp/shots/ to be looked at.

#include "contacts/frmAddEdit.h"
#include "contacts/frmEmail.h"
#include "contacts/frmFixture.h"
#include "support/Screenshot.h"
#include "support/TestPictures.h"
#include "contacts/frmProcurar.h"
#include "contacts/frmVerImagem.h"
#include "shell/Program.h"
#include "support/WindowLayout.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Copies the files found in ZEMBRA_PROGRAM_DIR into the test's program folder, then adds the group
// Amigos that the contacts below are put in.
class frmShots : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        Program::copySuppliedFiles(QStringLiteral(ZEMBRA_PROGRAM_DIR), programDir());
        group = addGroup(QStringLiteral("Amigos"));
    }

    // Writes a portrait photo into the program folder and returns its path. The path serves as a
    // contact's picture and as the viewer's picture.
    QString writePhoto() const
    {
        const QString path = filePath(QStringLiteral("retrato.jpg"));
        writePortraitPhoto(path);
        return path;
    }

    // Showing the window and handling pending events first lets layout and painting finish before
    // grab. The picture is then checked and kept under this name.
    static void shoot(QWidget *window, const QString &name)
    {
        window->show();
        QApplication::processEvents();
        expectPaintedAndKeep(window->grab(), name);
    }

    // Sets the current language in the shared state, so the editor is drawn once for each
    // language.
    void setLanguage(const char *language) { state().IdiomaActual = QLatin1String(language); }

    qint64 group = 0;
};

// For each language the editor is drawn twice: empty in Add mode, then in Edit mode on a filled
// contact with its calendar opened by txtDia_Click. The inner block destroys the first editor
// before the second is made.
TEST_F(frmShots, ContactEditor)
{
    for (const char *language : everyLanguage()) {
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
        // Positions 7 to 9 are day, month and year, 10 is the first e-mail, 12 the website, 13 the
        // address, 14 the notes and 15 the photo path.
        values[7] = QStringLiteral("29");
        values[8] = QStringLiteral("2");
        values[9] = QStringLiteral("1984");
        values[10] = QStringLiteral("ines@exemplo.pt");
        values[12] = QStringLiteral("http://www.exemplo.pt");
        values[13] = QStringLiteral("Rua da Saúde, 12\n1000-001 Lisboa");
        values[14] = QStringLiteral("Prefere ligações à tarde.");
        values[15] = writePhoto();
        state().ModoContacto = QStringLiteral("Edit");
        // A new contact is stored on each pass, and its id is set as the current contact before
        // Load reads it.
        state().IDContactoActual = addContact(values);
        frmAddEdit editor(main.get());
        editor.Load();
        editor.IconEditar->show();
        editor.setWindowTitle(Ler_Texto(53));
        editor.txtDia_Click();
        shoot(&editor, QStringLiteral("frmAddEdit_edit_calendar_%1").arg(QLatin1String(language)));
    }
}

// All three names contain "sa" when case is ignored. The window is activated first so its captions
// are set before the search runs and the picture is taken.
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
    // The viewer is taken out of any window state and given a fixed 1024x640 size, so the picture
    // has a known size.
    viewer->setWindowState(Qt::WindowNoState);
    viewer->resize(1024, 640);
    shoot(viewer, QStringLiteral("frmVerImagem"));
    delete viewer.data();

    main->txtEmail1->setValue(QStringLiteral("ines@exemplo.pt"));
    // The second address is long enough to show how a caption is cut with an ellipsis in the
    // chooser.
    main->txtEmail2->setValue(QStringLiteral("ines.goncalves@trabalho.exemplo.pt"));
    frmEmail chooser(main.get());
    chooser.Load();
    shoot(&chooser, QStringLiteral("frmEmail"));
}

} // namespace
