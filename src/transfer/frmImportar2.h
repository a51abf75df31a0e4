#pragma once

#include "ui/ComboBox.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

// Step two of the wizard: the group the records go into, their count, and
// the import itself.
class frmImportar2 : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmImportar2(QWidget *parent = nullptr);

    // The data file step one checked, and the records it counted there.
    void setDataFile(const QString &path, qint64 records);

    void ComboGrupos_Click();
    void cmdSeguinte_Click();
    void cmdCancelar_Click();

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    ComboBox *ComboGrupos;
    QLineEdit *txtGrupoID; // hidden: the chosen group's ID

    QPushButton *cmdSeguinte;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;

  private:
    QString m_path;
    qint64 m_records = 0;
};
