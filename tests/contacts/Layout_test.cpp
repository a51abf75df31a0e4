// Each window's controls where the window's design puts them, in the design's
// tab order.

#include "contacts/frmAddEdit.h"
#include "contacts/frmEmail.h"
#include "contacts/frmFixture.h"
#include "contacts/frmProcurar.h"
#include "support/LayoutTable.h"
#include "support/WindowLayout.h"
#include "ui/Twips.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds nothing to DialogsTest. Each test builds its windows on the fixture's main window and
// state.
class Layout : public DialogsTest
{
};

TEST_F(Layout, ContactEditor)
{
    // The editor reads ModoContacto as it loads, so the mode must be set before Load.
    state().ModoContacto = QStringLiteral("Add");
    frmAddEdit editor(main.get());
    editor.Load();
    // Sizes and places are written in twips and go through Twips before comparing, so the table
    // matches the design's units.
    EXPECT_EQ(editor.size(), Twips::size(8955, 6015));
    // Each row gives an object name, then x, y, width and height in twips. Where a sixth value is
    // given, it is the control's place in the tab order, counted from 0 (txtNome 0 up to
    // cmdCancelar 19).
    expectLayout(&editor, {
                              {"txtNome", 120, 360, 8655, 285, 0},
                              {"txtTelefone1", 120, 960, 2175, 285, 1},
                              {"txtTelefone2", 2400, 960, 2175, 285, 2},
                              {"txtFax", 4680, 960, 2175, 285, 3},
                              {"txtTelemovel1", 120, 1560, 2175, 285, 4},
                              {"txtTelemovel2", 2400, 1560, 2175, 285, 5},
                              {"txtTelemovel3", 4680, 1560, 2175, 285, 6},
                              {"txtFotografia", 120, 2160, 6735, 285, 7},
                              {"cmd_foto", 7020, 2640, 1815, 420, 8},
                              {"txtWebsite", 120, 2760, 6735, 285, 9},
                              {"txtEmail1", 120, 3360, 4335, 285, 10},
                              {"txtEmail2", 4560, 3360, 4215, 285, 11},
                              {"txtMorada", 120, 3960, 4335, 1215, 12},
                              {"txtObs", 4560, 3960, 4215, 1215, 13},
                              {"txtDia", 810, 5520, 450, 285, 14},
                              {"txtMes", 2070, 5520, 450, 285, 15},
                              {"txtAno", 3390, 5520, 945, 285, 16},
                              {"ComboGrupos", 4560, 5520, 1755, 315, 17},
                              {"cmdOk", 6420, 5460, 1050, 375, 18},
                              {"cmdCancelar", 7575, 5460, 1260, 375, 19},
                              {"Thumb", 7080, 960, 1680, 1680},
                              {"txtIDGrupo", 4260, 5520, 315, 315},
                              {"IconNovo", 8520, 75, 240, 240},
                              {"IconEditar", 8520, 80, 240, 240},
                              {"lblNome", 120, 120, -1, -1},
                              {"lblTelefone1", 120, 720, -1, -1},
                              {"lblTelefone2", 2400, 720, -1, -1},
                              {"lblFax", 4680, 720, -1, -1},
                              {"lblTelemovel1", 120, 1320, -1, -1},
                              {"lblTelemovel2", 2400, 1320, -1, -1},
                              {"lblTelemovel3", 4680, 1320, -1, -1},
                              {"lblFotografia", 120, 1920, -1, -1},
                              {"lblWebsite", 120, 2520, -1, -1},
                              {"lblEmail1", 120, 3120, -1, -1},
                              {"lblEmail2", 4560, 3120, -1, -1},
                              {"lblMorada", 120, 3720, -1, -1},
                              {"lblObs", 4560, 3720, -1, -1},
                              {"lblAniversario", 120, 5280, -1, -1},
                              {"lblGrupo", 4560, 5280, -1, -1},
                              {"lblDia", 100, 5535, 690, 255},
                              {"lblMes", 1320, 5535, 730, 255},
                              {"lblAno", 2580, 5535, 790, 255},
                          });
    // The calendar's lower edge lies on the date row, whatever height its type needs.
    EXPECT_EQ(editor.Calendario->geometry().bottom() + 1, Twips::toPixels(5520));
}

TEST_F(Layout, AddressChooser)
{
    // The chooser loads from the main window's address fields, so at least one address is set
    // before it is built.
    main->txtEmail1->setValue(QStringLiteral("ana@exemplo.pt"));
    frmEmail chooser(main.get());
    chooser.Load();
    // The chooser's expected size is 4950 by 1860 twips.
    EXPECT_EQ(chooser.size(), Twips::size(4950, 1860));
    expectLayout(&chooser, {
                               {"lblLegenda1", 120, 240, 4695, 210},
                               {"OptionEmail1", 120, 600, 4695, 255},
                               {"OptionEmail2", 120, 960, 4695, 255},
                               {"cmdOk", 1035, 1440, 1260, 315},
                               {"cmdCancelar", 2400, 1440, 1260, 315},
                           });
}

// Captions whose design width is tight keep their one line in every language,
// with the day, month and year captions clear of the boxes after them in the
// window's own type.
TEST_F(Layout, TightCaptionsFitTheirWidth)
{
    // The chooser needs an address to load, and the editor needs a mode. Both are set once,
    // outside the per-language loop.
    main->txtEmail1->setValue(QStringLiteral("ana@exemplo.pt"));
    state().ModoContacto = QStringLiteral("Add");
    inEveryLanguage([&](const QString &) {
        frmAddEdit editor(main.get());
        editor.Load();
        frmEmail chooser(main.get());
        chooser.Load();
        // Each label is paired with the pixels it must keep free at its right edge. The date
        // captions keep 3 and the legend keeps 0. For example, a 46-pixel-wide label with gap 3
        // passes only if its text advance is 43 pixels or less.
        const struct
        {
            QLabel *label;
            int gap;
        } captions[] = {{editor.lblDia, 3}, {editor.lblMes, 3}, {editor.lblAno, 3}, {chooser.lblLegenda1, 0}};
        for (const auto &[label, gap] : captions)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width() - gap)
                << label->objectName().toStdString();
        // The date captions must use the editor's own point size, so a caption cannot pass the
        // width check by being drawn in a smaller font.
        for (QLabel *label : {editor.lblDia, editor.lblMes, editor.lblAno})
            EXPECT_EQ(label->font().pointSizeF(), editor.font().pointSizeF())
                << label->objectName().toStdString();
    });
}

// The editor, the address chooser and the search window hold their captions
// and keep their controls apart in every language.
TEST_F(Layout, EveryWindowFitsItsCaptionsInEachLanguage)
{
    // Setting both addresses gives the chooser two options to lay out, and the second is the
    // longest a contact holds.
    main->txtEmail1->setValue(QStringLiteral("ana@exemplo.pt"));
    // The longest address a contact holds: 60 characters.
    main->txtEmail2->setValue(QStringLiteral("ana.sousa.figueiredo.albuquerque@departamento.trabalho.pt.eu"));
    state().ModoContacto = QStringLiteral("Add");
    // The longest group name a book holds: 50 characters, cut with an ellipsis.
    const QString longGroup = QStringLiteral("Associação Recreativa e Cultural dos Amigos do Rio");
    // The group's id is kept so the loop below can find its entry by item data rather than by
    // text.
    const qint64 group = addGroup(longGroup);
    inEveryLanguage([&](const QString &) {
        frmAddEdit editor(main.get());
        editor.Load();
        // The loop selects every item whose data equals the new group's id. The assert then
        // confirms the long name is the current entry before checking fit.
        for (int i = 0; i < editor.ComboGrupos->ListCount(); ++i) {
            if (editor.ComboGrupos->ItemData(i) == group)
                editor.ComboGrupos->setListIndex(i);
        }
        // Inside the lambda, a failed ASSERT returns only from this language's pass. The remaining
        // languages still run.
        ASSERT_EQ(editor.ComboGrupos->currentText(), longGroup);
        expectControlsFit(&editor);
        frmEmail chooser(main.get());
        chooser.Load();
        expectControlsFit(&chooser);
        frmProcurar search; // its captions come as it is activated
        search.show();
        search.activateWindow();
        // The window must actually become active before its captions are checked, because it fills
        // them in on activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&search));
        expectControlsFit(&search);
    });
}

// The search window is checked as constructed, with no Load call and no parent.
TEST_F(Layout, SearchWindow)
{
    frmProcurar search;
    // The search window's expected size is 4230 by 4275 twips.
    EXPECT_EQ(search.size(), Twips::size(4230, 4275));
    // The frame takes no focus; its options come in its place.
    expectLayout(&search, {
                              {"txtProcurar", 120, 120, 3990, 285, 0},
                              {"Frame1", 120, 480, 3990, 3255, 9},
                              {"opcaoNome", 120, 360, 3750, 255, 1},
                              {"opcaoTelefone", 120, 720, 3750, 255, 2},
                              {"opcaoFax", 120, 1080, 3750, 255, 3},
                              {"opcaoTelemovel", 120, 1440, 3750, 255, 4},
                              {"opcaoEmail", 120, 1800, 3750, 255, 5},
                              {"opcaoWebsite", 120, 2160, 3750, 255, 6},
                              {"opcaoMorada", 120, 2520, 3750, 255, 7},
                              {"opcaoObs", 120, 2880, 3750, 255, 8},
                              {"cmdProcurar", 120, 3840, 3990, 315, 11},
                          });
}

} // namespace
