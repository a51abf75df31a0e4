#pragma once

#include "ui/FormBase.h"

#include <QDate>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTreeView>

#include <optional>

class BirthdayModel;

// The birthdays of the coming days: a list of names and dates (today's marked
// with the birthday icon) and the photo of the selected contact. One window
// for the whole run, created by its first fill or showing; it deletes itself
// when closed and the next use creates it again.
class frmAniversarios : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    // The one window, created on first use (owned by the main window, if any).
    static frmAniversarios &instance();
    // The window when it exists; nullptr otherwise.
    static frmAniversarios *existing();

    // Days from 'today' to the next birthday on that day and month: 0 today.
    // A 29 February falls on 28 February in years without one; a day and
    // month that form no date in either year give nothing.
    static std::optional<int> diasAteAniversario(int dia, int mes, const QDate &today);

    // Runs cmdListarAniversarios for the current user, reading its rows in
    // place, and replaces the entries with those (ID, Nome, Dia, Mes) whose
    // birthday is less than DiasAvisoAniversario days away; no entry is
    // selected afterwards. When the command returns no row at all the window
    // is neither created nor changed. Returns the number of entries; a failing
    // command throws, as DE does.
    static int Listar_Aniversarios();

    // Shows the photo of the selected entry; with none selected, selects the
    // first entry first. Does nothing when the list is empty.
    void Mostrar_Foto();

    // Modal at start-up (first entry selected; the background timers pause
    // until it closes), modeless otherwise (brought to the front).
    void mostrar(bool modal);

    void cmdFechar_Click();

    QLabel *Label1;
    QTreeView *ListViewAniversarios; // over a model of the entries: name, date, ID (hidden)
    QLabel *Thumb;
    QLabel *Image1; // never shown: the picture's natural size
    QPushButton *cmdFechar;
    QIcon ImageList1; // the birthday icon of today's entries

  protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    explicit frmAniversarios(QWidget *parent = nullptr);
    // Widens the date column to its longest date in the language ('de' is
    // the word between day and month).
    void fitDateColumn(const QString &de, const QString (&nomesMes)[13]);

    BirthdayModel *m_model;
    bool m_pausedTimers = false; // shown modally: the close resumes the timers
};

// The tick of the main window's timerAniversarios: at 00:00, when the warning
// is set to start-up and day change, the list is filled and, when it has
// entries, shown modeless.
void timerAniversarios_Timer();
