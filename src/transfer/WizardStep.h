#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// What the two steps of the import wizard share: the window's frame, a bold
// heading, a line under it, and Next (the default button) and Cancel on the
// row at 'buttonsTop' twips.
struct WizardStep
{
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *cmdSeguinte;
    QPushButton *cmdCancelar;
};
WizardStep makeWizardStep(QDialog *window, const char *name, int buttonsTop, int heightTwips);

// Stops the timers and puts the shared captions on the step.
void loadWizardStep(const WizardStep &step);
