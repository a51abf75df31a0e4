// Every page of the options dialog and the About box paint, in English,
// Portuguese and German (the longest texts). With ZEMBRA_SHOTS set the
// pictures are also kept to be looked at.

#include "admin/AdminFixture.h"
#include "admin/frmSobre.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

namespace {

class Shots : public AdminTest
{
};

TEST_F(Shots, OptionsPagesAndAbout)
{
    sql("INSERT INTO TblEmails (Email, ServerName, Username, PalavraPasse, IdUtilizador) VALUES "
        "('ana.sousa@example.org', 'pop.example.org', 'ana', '', 0), ('rui@example.net', 'mail.example.net', "
        "'rui', '', 0)");
    state().EmailNotifyActivo = 1;
    state().EmailNotifyMinutos = 15;
    state().DiasAvisoAniversario = 5;
    state().MemoFontName = QStringLiteral("DejaVu Sans");
    state().MemoFontSize = QStringLiteral("10");
    state().MemoCorFundo = 65535;
    state().ArranqueAutomatico = QStringLiteral("sim");
    state().RemetenteEnvelope = QStringLiteral("Ana Sousa\nRua Direita, 12\n1000-001 Lisboa");
    state().DestinatarioEnvelope = QStringLiteral("Exmos. Senhores");
    for (const char *language : {"InglesUK", "PortuguesPT", "AlemaoDE"}) {
        state().IdiomaActual = QLatin1String(language);
        frmOpcoes &dialog = openOptions();
        for (int page = 0; page < frmOpcoes::kPages; ++page) {
            dialog.tbsOptions->setCurrentIndex(page);
            QApplication::processEvents();
            expectPaintedAndKeep(dialog.grab(),
                                 QStringLiteral("frmOpcoes_%1_%2").arg(QLatin1String(language)).arg(page));
        }
        closeOptions();

        Forms::setModalHandler([&](QWidget *window) {
            QApplication::processEvents();
            expectPaintedAndKeep(window->grab(), QStringLiteral("frmSobre_%1").arg(QLatin1String(language)));
        });
        neighbours().sobre();
        Forms::setModalHandler({});
    }
}

} // namespace
