// Each window's controls where the window's design puts them, in the design's
// tab order.

#include "shell/MainFixture.h"
#include "shell/frmSeleccionarIdioma.h"
#include "support/LayoutTable.h"
#include "ui/Twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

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
                              {"lblGrupo", 2940, 430, 735, 255},
                              {"ComboGrupos", 3660, 400, 1290, 315},
                              {"lblContador", 7770, 375, 1530, 255},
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

TEST_F(Layout, LanguageWindow)
{
    Main owner; // not shown yet, as at the first start
    frmSeleccionarIdioma window(&owner);
    EXPECT_EQ(window.size(), Twips::size(3480, 2745));
    expectLayout(&window, {
                              {"Label1", 120, 120, 3255, 255},
                              {"cmdPT", 1320, 480, 975, 705, 1},
                              {"cmdBR", 360, 1200, 975, 705, 2},
                              {"cmdUK", 1320, 1200, 975, 705, 3},
                              {"cmdFR", 2280, 1200, 975, 705, 4},
                              {"cmdDE", 360, 1920, 975, 705, 5},
                              {"cmdES", 1320, 1920, 975, 705, 6},
                              {"cmdIT", 2280, 1920, 975, 705, 7},
                          });
    // Its one line is read whole, and it stands in the middle of the screen
    // although the main window is not shown yet.
    EXPECT_LE(QFontMetrics(window.Label1->font()).horizontalAdvance(window.Label1->text()),
              window.Label1->width());
    window.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 8);
}

} // namespace
