// Every page of the options dialog and the About box in each language: the
// controls fit their frames and captions, the account list shows its headers
// whole and three accounts, the notice needs no scrolling, and every picture
// paints. With ZEMBRA_SHOTS set the pictures are also kept to be looked at.

#include "admin/AdminFixture.h"
#include "admin/frmSobre.h"
#include "support/Screenshot.h"
#include "support/WindowLayout.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

class Shots : public AdminTest
{
  protected:
    // The account list's columns each hold their header, together no wider
    // than the list, and at least three accounts show under them.
    static void expectAccountListReadable(const QTreeWidget *list)
    {
        const QHeaderView *header = list->header();
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        int total = 0;
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString caption = list->headerItem()->text(column);
            for (const QString &line : caption.split(u'\n'))
                EXPECT_LE(header->fontMetrics().horizontalAdvance(line) + margins,
                          header->sectionSize(column))
                    << line.toStdString();
            total += header->sectionSize(column);
        }
        EXPECT_LE(total, list->viewport()->width()) << "wider than the list: a scroll bar";
        ASSERT_GT(list->topLevelItemCount(), 0);
        EXPECT_GE(list->viewport()->height(), 3 * list->visualItemRect(list->topLevelItem(0)).height());
    }
};

TEST_F(Shots, OptionsPagesAndAboutFitTheirCaptionsInEveryLanguage)
{
    sql("INSERT INTO TblEmails (Email, ServerName, Username, PalavraPasse, IdUtilizador) VALUES "
        "('ana.sousa@example.org', 'pop.example.org', 'ana', '', 0), ('rui@example.net', 'mail.example.net', "
        "'rui', '', 0), ('eva@example.com', 'pop.example.com', 'eva', '', 0)");
    state().EmailNotifyActivo = 1;
    state().EmailNotifyMinutos = 15;
    state().DiasAvisoAniversario = 5;
    state().MemoFontName = QStringLiteral("DejaVu Sans");
    state().MemoFontSize = QStringLiteral("10");
    state().MemoCorFundo = 65535;
    state().ArranqueAutomatico = QStringLiteral("sim");
    state().RemetenteEnvelope = QStringLiteral("Ana Sousa\nRua Direita, 12\n1000-001 Lisboa");
    state().DestinatarioEnvelope = QStringLiteral("Exmos. Senhores");
    inEveryLanguage([&](const QString &suffix) {
        frmOpcoes &dialog = openOptions();
        for (int page = 0; page < frmOpcoes::kPages; ++page) {
            SCOPED_TRACE(page);
            dialog.tbsOptions->setCurrentIndex(page);
            QApplication::processEvents();
            expectControlsFit(dialog.picOptions[page]);
            // The tab rows end above the page.
            EXPECT_LE(dialog.tbsOptions->y() + dialog.tbsOptions->tabRect(page).bottom(),
                      dialog.picOptions[page]->y());
            expectPaintedAndKeep(dialog.grab(), QStringLiteral("frmOpcoes_%1").arg(page) + suffix);
        }
        expectAccountListReadable(dialog.lvEmails);
        closeOptions();

        bool shown = false;
        Forms::setModalHandler([&](QWidget *window) {
            auto *box = qobject_cast<frmSobre *>(window);
            ASSERT_NE(box, nullptr);
            shown = true;
            QApplication::processEvents();
            expectControlsFit(box);
            EXPECT_EQ(box->txtAtencao->verticalScrollBar()->maximum(), 0) << "the notice scrolls";
            EXPECT_LE(box->txtAtencao->geometry().bottom(), box->cmdOk->y());
            EXPECT_LE(box->cmdOk->geometry().bottom(), box->height());
            expectPaintedAndKeep(window->grab(), QStringLiteral("frmSobre") + suffix);
        });
        neighbours().sobre();
        Forms::setModalHandler({});
        EXPECT_TRUE(shown);
    });
}

} // namespace
