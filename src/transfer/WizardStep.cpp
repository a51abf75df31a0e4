/*
 * Builds and captions the frame that both import wizard steps share. makeWizardStep creates the
 * two labels and the two buttons on the given dialog, placing them in twips, and fixes the
 * window's size. loadWizardStep later stops the timers and sets the shared texts.
 */
#include "transfer/WizardStep.h"

#include "shell/FormServices.h"
#include "shell/core/Texts.h"
#include "ui/Controls.h"
#include "ui/Twips.h"


WizardStep makeWizardStep(QDialog *window, const char *name, int buttonsTop, int heightTwips)
{
    window->setObjectName(QLatin1String(name));
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    Twips::useDesignFont(window);
    WizardStep step;
    step.Label1 = makeControl<QLabel>(window, "Label1", 120, 120, 5400, 255);
    QFont bold = step.Label1->font();
    bold.setBold(true);
    step.Label1->setFont(bold);
    step.Label2 = makeControl<QLabel>(window, "Label2", 120, 600, 5400, 255);
    // Wider than designed, ending where the design's do: "Next >" is longer
    // in some languages.
    step.cmdSeguinte = makeControl<QPushButton>(window, "cmdSeguinte", 2490, buttonsTop, 1455, 315);
    step.cmdSeguinte->setDefault(true);
    step.cmdCancelar = makeControl<QPushButton>(window, "cmdCancelar", 4065, buttonsTop, 1455, 315);
    // With a width of 5640, 120 twips are left past Cancel's right edge (4065 + 1455 = 5520),
    // matching the labels' left margin of 120.
    window->setFixedSize(Twips::size(5640, heightTwips));
    return step;
}

void loadWizardStep(const WizardStep &step)
{
    Temporizadores(QStringLiteral("stop"));
    step.Label1->setText(textOrEmpty(83));
    step.cmdSeguinte->setText(textOrEmpty(71));
    step.cmdCancelar->setText(textOrEmpty(43));
}
