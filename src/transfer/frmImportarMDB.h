#pragma once

#include "transfer/DatabaseMerge.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <memory>

// Merges another database of this program into the open one. The source is
// opened and checked when the window is made (a file that is not such a
// database throws DbError then) and read once the window shows, under the
// progress window, whose Cancel stops the read and closes this one. Start
// writes everything under the progress window, shows what it created and ends
// the program, so that it starts again on the merged book; its Cancel undoes
// everything and leaves this window open.
class frmImportarMDB : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    frmImportarMDB(const QString &path, QWidget *parent = nullptr);
    ~frmImportarMDB() override;

    void cmdSeguinte_Click();
    void cmdCancelar_Click();

    int NumeroContactos() const { return m_merge->contactCount(); }
    int NumeroTarefasImportar() const { return m_merge->taskCount(); }
    int NumeroMemosImportar() const { return m_merge->memoCount(); }

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *imgRegistos;
    QLabel *imgTarefas;
    QLabel *imgMemos;
    QPushButton *cmdSeguinte;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;

  private:
    void lerOrigem();
    void naoImportado(const QString &why);

    std::unique_ptr<DatabaseMerge> m_merge;
    QString m_path;
    enum class Busy { No, Reading, Writing } m_busy = Busy::No;
    bool m_read = false;      // the source is read: Start may write it
    bool m_cancelled = false; // Cancel or the close box while the source is read
};
