// The print, envelope and export windows as a person meets them: the order in
// which Tab visits their controls, controls that fit without covering each
// other in each of the seven interface languages, and a picture of each (kept
// with ZEMBRA_SHOTS).

#include "support/WindowLayout.h"
#include "transfer/PrintFixture.h"
#include "transfer/frmEnvelope.h"
#include "transfer/frmExportar.h"
#include "transfer/frmImprimir.h"

#include <gtest/gtest.h>

namespace {

using PrintLayout = PrintTest;

TEST_F(PrintLayout, TabVisitsTheControlsInReadingOrder)
{
    showContact(beatriz); // every control enabled
    // Tab stops at the chosen option of each group; the arrows move within it.
    const QStringList range = {"OptionTodos", "ComboGrupos", "OptionMemo"};
    {
        frmImprimir window(main.get());
        expectTabOrder(&window, range + QStringList{"CheckBoxPrevisualizar", "cmdImprimir", "cmdCancelar"});
    }
    {
        frmExportar window(main.get());
        expectTabOrder(&window,
                       QStringList{"ComboExportar"} + range + QStringList{"cmdExportar", "cmdFechar"});
    }
    {
        frmEnvelope window(main.get());
        expectTabOrder(&window, {"cmdLeft", "cmdCenter", "cmdRight", "cmdImprimir", "cmdCancelar"});
    }
}

TEST_F(PrintLayout, EveryWindowFitsItsCaptionsAndPaintsInEachLanguage)
{
    state().AlimentacaoEnvelope = QStringLiteral("envelope_center");
    inEveryLanguage([&](const QString &suffix) {
        {
            frmImprimir window(main.get());
            window.show();
            expectControlsFit(&window);
            EXPECT_EQ(window.OptionSelecionado->text(), Ler_Texto(76));
            shoot(&window, QStringLiteral("frmImprimir") + suffix);
        }
        {
            frmExportar window(main.get());
            window.show();
            expectControlsFit(&window);
            EXPECT_EQ(window.cmdFechar->text(), Ler_Texto(135));
            shoot(&window, QStringLiteral("frmExportar") + suffix);
        }
        {
            frmEnvelope window(main.get());
            window.show();
            expectControlsFit(&window);
            EXPECT_EQ(window.lblCenter->text(), Ler_Texto(163));
            shoot(&window, QStringLiteral("frmEnvelope") + suffix);
        }
    });
}

} // namespace
