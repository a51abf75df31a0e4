// Each window's controls where the window's design puts them, in the design's
// tab order.

#include "contacts/frmProcurar.h"
#include "shell/MainFixture.h"
#include "shell/frmSeleccionarIdioma.h"
#include "shell/core/Texts.h"
#include "support/LayoutTable.h"
#include "support/WindowLayout.h"
#include "support/WindowManagerRun.h"
#include "ui/Colour.h"
#include "ui/Twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Layout : public MainWindowTest
{
};

TEST_F(Layout, MainWindowAsDesigned)
{
    Main window; // before the start-up moves the thumbnail and lays out the panel
    EXPECT_EQ(window.centralWidget()->size(), Twips::size(9420, 6285));
    expectLayout(&window, {
                              {"ListaNomes", 120, 750, 4815, 1980},
                              {"txtProcura", 120, 400, 2100, 315},
                              {"lblGrupo", 2310, 430, 780, 255},
                              {"ComboGrupos", 3135, 400, 1800, 315},
                              {"lblContador", 5280, 130, 3900, 255},
                              {"Thumb", 5280, 405, 2415, 2325},
                              {"Image1", 0, 4350, -1, -1},
                              // The detail panel of a contact with every field filled.
                              {"txtTelefone1", 420, 2820, 4155, 285},
                              {"txtTelefone2", 420, 3160, 4155, 285},
                              {"txtFax", 420, 3500, 4155, 285},
                              {"txtTelemovel1", 420, 3840, 4155, 285},
                              {"txtTelemovel2", 420, 4180, 4155, 285},
                              {"txtTelemovel3", 420, 4520, 4155, 285},
                              {"txtEmail1", 420, 4860, 4155, 285},
                              {"txtEmail2", 420, 5200, 4155, 285},
                              {"txtWebsite", 420, 5540, 4155, 285},
                              {"txtGrupo", 420, 5880, 4155, 285},
                              {"txtAniversario", 5160, 2820, 4155, 285},
                              {"txtIdade", 5160, 3160, 4155, 285},
                              {"txtMorada", 5160, 3500, 4155, 1300},
                              {"txtObs", 5160, 4860, 4155, 1300},
                              {"imgTelefone1", 120, 2820, 240, 240},
                              {"imgTelefone2", 120, 3160, 240, 240},
                              {"imgFax", 120, 3500, 240, 240},
                              {"imgTelemovel1", 120, 3840, 135, 240},
                              {"imgTelemovel2", 120, 4180, 135, 240},
                              {"imgTelemovel3", 120, 4520, 135, 240},
                              {"imgEmail1", 120, 4860, 240, 240},
                              {"imgEmail2", 120, 5200, 240, 240},
                              {"imgWebsite", 120, 5540, 240, 240},
                              {"imgGrupo", 120, 5880, 240, 240},
                              {"imgAniversario", 4860, 2820, 240, 240},
                              {"imgMorada", 4860, 3500, 240, 240},
                              {"imgObservacoes", 4860, 4860, 240, 240},
                          });
}

// The group filter shows its all-groups entry whole and a long group cut
// with an ellipsis, its caption clear of it, and the counter the whole number
// of a book of ten million contacts, in every language.
TEST_F(Layout, MainWindowTopRowInEveryLanguage)
{
    const QString longGroup = QString(50, u'G');
    inEveryLanguage([&](const QString &) {
        Main window;
        window.ComboGrupos->AddItem(Ler_Texto(48), 0);
        window.ComboGrupos->AddItem(longGroup, 1);
        window.lblGrupo->setText(Ler_Texto(184));
        window.showContactCount(10'000'000);
        window.ComboGrupos->setListIndex(0);
        EXPECT_EQ(window.ComboGrupos->shownText(), Ler_Texto(48));
        EXPECT_LE(window.lblGrupo->fontMetrics().horizontalAdvance(window.lblGrupo->text()) + 3,
                  window.ComboGrupos->x() - window.lblGrupo->x())
            << "the caption touches the box";
        EXPECT_TRUE(window.lblContador->text().endsWith(QLatin1String(" 10000000")));
        for (QLabel *label : {window.lblPesquisa, window.lblGrupo, window.lblContador})
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
        // The counter ends above the buttons, clear of the photo.
        EXPECT_FALSE(window.lblContador->geometry().intersects(window.Thumb->geometry()));
        window.ComboGrupos->setListIndex(1);
        const QString cut = window.ComboGrupos->shownText();
        EXPECT_TRUE(cut.endsWith(u'\u2026')) << cut.toStdString();
        EXPECT_TRUE(longGroup.startsWith(cut.chopped(1)));
    });
}

TEST_F(Layout, LanguageWindow)
{
    Main owner; // not shown yet, as at the first start
    frmSeleccionarIdioma window(&owner);
    EXPECT_EQ(window.size(), Twips::size(4650, 2745));
    expectLayout(&window, {
                              {"Label1", 120, 120, 4410, 255},
                              {"cmdPT", 1845, 480, 960, 705, 1},
                              {"cmdBR", 885, 1200, 960, 705, 2},
                              {"cmdUK", 1845, 1200, 960, 705, 3},
                              {"cmdFR", 2805, 1200, 960, 705, 4},
                              {"cmdDE", 885, 1920, 960, 705, 5},
                              {"cmdES", 1845, 1920, 960, 705, 6},
                              {"cmdIT", 2805, 1920, 960, 705, 7},
                          });
    expectControlsFit(&window);
    // Its one line is read whole, and it stands in the middle of the screen
    // although the main window is not shown yet.
    EXPECT_LE(QFontMetrics(window.Label1->font()).horizontalAdvance(window.Label1->text()),
              window.Label1->width());
    window.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 8);
}

// The room the layout checks give a title is room enough under a real window
// manager: a window exactly as wide as the check asks shows its title whole
// (and one a little narrower does not), and so do the windows whose titles
// are the longest for their width.
TEST_F(Layout, TitlesFitTheFrameOfAWindowManager)
{
    if (!underWindowManager())
        return runUnderWindowManager();
    for (const QString &title :
         {QStringLiteral("Opciones"), QStringLiteral("Rechercher des contacts"),
          QStringLiteral("MODIFIER LE COMPTE E-MAIL"), QStringLiteral("ZEMBRA - Idioma | Language"),
          QStringLiteral("Cet utilisateur possède des tâches ou des mémos")}) {
        SCOPED_TRACE(title.toStdString());
        QWidget window;
        window.setWindowTitle(title);
        window.setFixedSize(widthForTitle(title), 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(titleDrawnWhole(&window));
        window.setFixedSize(widthForTitle(title) - 40, 60);
        EXPECT_FALSE(titleDrawnWhole(&window)) << "a cut title is not seen as cut";
    }
    Main owner;
    frmSeleccionarIdioma language(&owner);
    language.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&language));
    EXPECT_TRUE(titleDrawnWhole(&language));
    language.close();
    inEveryLanguage([&](const QString &) {
        frmProcurar search;
        search.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&search));
        search.move(100, 100); // beside a main window that is not shown: partly off the screen
        EXPECT_TRUE(titleDrawnWhole(&search)) << search.windowTitle().toStdString();
    });
}

// Nothing is drawn right of the contact count, at any count in any language,
// also while the task check's marker is in its black phase.
TEST_F(Layout, NothingIsDrawnBesideTheContactCount)
{
    inEveryLanguage([&](const QString &) {
        Main window;
        Colour::fill(window.PontoTarefas, 0x000000);
        for (const qsizetype count : {qsizetype(0), qsizetype(7), qsizetype(10'000'000)}) {
            window.showContactCount(count);
            const QRect counter = window.lblContador->geometry();
            const QRect beside(counter.right() + 1, 0, window.centralWidget()->width() - counter.right() - 1,
                               window.ListaNomes->y());
            const QImage picture = window.centralWidget()->grab(beside).toImage();
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    ASSERT_EQ(picture.pixelColor(x, y), QColor(Qt::white))
                        << count << " at " << x << "," << y;
            }
        }
    });
}

} // namespace
