#pragma once

#include "data/ContactSearch.h"
#include "ui/FormBase.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVector>
#include <QWidget>

class KeyPreview;

// The search window: a text, one of eight fields and one button that selects
// the next matching contact in the main window's list. Text fields are
// searched by the database, number fields on their digits. Only contacts the
// current user may see are found: a new search shows all groups in the main
// window, a contact counts as visible when its list holds it, and hits come in
// the list's order. Modeless;
// it deletes itself when closed, so openers hold it in a QPointer.
class frmProcurar : public FormBase<QWidget>
{
    Q_OBJECT

  public:
    explicit frmProcurar(QWidget *parent = nullptr);
    ~frmProcurar() override;

    void cmdProcurar_Click();
    // Ends any search: the next press starts a new one with the current text and field.
    void Reset_Pesquisa();
    // Brings the main window back from the tray, through the login when it is locked.
    void Restaurar_Janela_Principal();

    // Where the window stands beside a main window at that place, on a
    // screen of that resolution (pixels).
    static QPoint placeBeside(const QRect &mainFrame, const QSize &screenPixels);

    // The search under way: the hits of a text search and the current one
    // (-1: none), the rows of a number search and where its next scan starts
    // (1 = the first row).
    const QVector<qint64> &hits() const { return m_hits; }
    int hitIndex() const { return m_hitIndex; }
    int phoneRows() const { return m_phones.size(); }
    int PosicaoPesquisa() const { return m_posicaoPesquisa; }

    QLineEdit *txtProcurar;
    QGroupBox *Frame1;
    QRadioButton *opcaoNome;
    QRadioButton *opcaoTelefone;
    QRadioButton *opcaoFax;
    QRadioButton *opcaoTelemovel;
    QRadioButton *opcaoEmail;
    QRadioButton *opcaoWebsite;
    QRadioButton *opcaoMorada;
    QRadioButton *opcaoObs;
    QPushButton *cmdProcurar;

  protected:
    void Form_Load() override;
    void Form_Activate() override;

  private:
    void newSearch();
    void textSearch(ContactSearch::Mode mode);
    void numberScan();
    void selectHit();
    void bringMainForward();
    void setCaption(QWidget *control, int textId);
    void noFurtherHit(int textId);

    QVector<qint64> m_hits;
    int m_hitIndex = -1;
    ContactSearch::PhoneTable m_phones;
    int m_posicaoPesquisa = 1;
    int m_numberHits = 0; // hits of the number scan under way
    KeyPreview *m_keyPreview;
};
