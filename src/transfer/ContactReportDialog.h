#pragma once

#include "ui/ComboBox.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

class ReportControl;

// What the print and export windows share: the layout choice (detailed cards
// or phone list) and the range (every visible contact, one group, or the
// contact shown in the main window), and how they become a report run.
class ContactReportDialog : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    // The combo's key for Carregar_Grupos is the window's name.
    ContactReportDialog(const char *name, QWidget *parent);

    // Group step: the chosen group's ID, or "%" for all groups.
    void ComboGrupos_Click();
    // Range steps.
    void OptionSelecionado_Click();
    void OptionTodos_Click();

    // The selected-name range, as the contact list's pop-up menu asks for it;
    // loads the window first.
    void selectShownContact();

    QGroupBox *FrameEstilo;
    QRadioButton *OptionMemo;
    QRadioButton *OptionLista;
    QGroupBox *FrameIntervalo;
    QRadioButton *OptionTodos;
    QRadioButton *OptionSelecionado;
    QLabel *lblGrupo;
    ComboBox *ComboGrupos;
    QLineEdit *txtGrupoID; // hidden

  protected:
    // Places the two frames one under the other from that top (twips), each
    // of that width, and chains their controls in the tab order after that
    // control, if any.
    void placeChoices(int top, int width, QWidget *before = nullptr);
    // Captions, the group list with all groups chosen, and the selected-name
    // option only when the main list has a selected row.
    void loadChoices();
    // Template, data location, selection and sort of a run over the chosen
    // contacts; fills CaminhoBD when it is empty.
    void setRun(ReportControl &report) const;

  private:
    QString selectionFormula() const;
};

