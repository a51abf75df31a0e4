#pragma once

#include "data/Recordset.h"
#include "ui/ElidingLabel.h"
#include "ui/FormBase.h"

#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

// A memo on the desktop: a window without frame holding one row of TblMemos.
// Its title drags it, its three grips size it (through the window system
// where it can), its buttons choose the font and the colour and delete it;
// every move, size, colour and font is stored at once, typed text with Save
// (or the next store). Text typed since the last store is stored before the
// window closes and whenever the program ends, the display gone included.
// A store that fails is never silent: the window keeps its text and Save, and
// Save says why. The text is written only over the text the window read or
// last stored: another copy of the program that changed or deleted the memo
// meanwhile is told to the user, who chooses. Geometry is kept in twips, as
// stored, so opening and storing a memo never shifts it by rounding to pixels.
class frmMemo : public FormBase<QWidget>
{
    Q_OBJECT

  public:
    explicit frmMemo(QWidget *parent = nullptr);

    // Opens the memo of the current row of cmdListarMemos, modeless, Save hidden.
    static frmMemo *abrir(const Recordset &memo);
    // A new memo with that title and the memo settings, shown at its design
    // place and stored at once.
    static frmMemo *novo(const QString &titulo);
    // Stores what every open memo holds unstored, as the program ends. With
    // 'perguntar' (someone is there to answer) a memo deleted or changed
    // meanwhile by another copy of the program is asked about as Save asks,
    // and going back to it keeps the program (false); a memo that could not
    // be stored is said with its reason and the user chooses to leave without
    // it (true) or to stay (false). Without, nothing is asked: a memo deleted
    // or changed elsewhere is kept as a new memo. True when all is stored or
    // the user leaves.
    static bool guardarMemos(bool perguntar);
    // The memo windows open now, oldest first.
    static QList<frmMemo *> abertos();

    // Where a window of that place is shown: unchanged when its title strip
    // is on one of the screens' areas, otherwise moved into the first area.
    static QRect placeOnScreen(const QRect &window, int titleHeight, const QList<QRect> &areas);

    // Window geometry in twips, as stored. Setting the size lays the window
    // out again, which stores it.
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void setLeftTop(int left, int top);
    void setWidth(int width);
    void setHeight(int height);

    // The memo's font and colour as stored (font size in the user's number
    // format, bold and italic "True"/"False", colour as decimal text) and
    // applied to the text area.
    void setFonte(const QString &name, const QString &size, const QString &bold, const QString &italic);
    void setCorFundo(const QString &corFundo);

    // --- handlers ---
    void cmdGuardar_Click();
    void cmdCor_Click();
    void cmdFonte_Click();
    void cmdFechar_Click();
    void txtMemo_Change();
    void Form_Resize();
    // Mouse on the title and the grips, in twips of that control; buttons as
    // Qt gives them (only the left button alone drags).
    void lblTitle_MouseDown(const QPoint &twips);
    void lblTitle_MouseMove(Qt::MouseButtons buttons, const QPoint &twips);
    void LabelH_MouseDown(const QPoint &twips);
    void LabelH_MouseMove(Qt::MouseButtons buttons, const QPoint &twips);
    void LabelV_MouseDown(const QPoint &twips);
    void LabelV_MouseMove(Qt::MouseButtons buttons, const QPoint &twips);
    void LabelHV_MouseDown(const QPoint &twips);
    void LabelHV_MouseMove(Qt::MouseButtons buttons, const QPoint &twips);

    // Stores the memo as a move or a size step does, saying nothing: inserts
    // it when it has no ID yet, otherwise stores its place, size, font and
    // colour, and its text when typed since it was read or last stored. Save
    // hides once all is stored and shows while anything is not.
    void Guardar();

    // What a store found. Failed: the book refused the write (m_failure says
    // why). Gone: the memo's row is no longer there. Changed: its stored text
    // is no longer the one this window read or last stored.
    enum class Outcome { Stored, Failed, Gone, Changed };

    // The point where the mouse went down on a title or grip, in twips of
    // that control; one pair serves every memo.
    static inline float RatoX = 0;
    static inline float RatoY = 0;

    // --- controls and the values they hold ---
    QString txtId; // the memo's ID; empty while it has never been stored
    QString txtFontName;
    QString txtFontSize;
    QString txtFontBold;
    QString txtFontItalic;
    QString txtCorFundo;
    QString txtLeft; // as the openers set them; nothing reads them
    QString txtTop;

    ElidingLabel *lblTitle;
    QPlainTextEdit *txtMemo;
    QPushButton *cmdGuardar;
    QPushButton *cmdFonte;
    QPushButton *cmdCor;
    QPushButton *cmdFechar;
    QLabel *LabelH;
    QLabel *LabelV;
    QLabel *LabelHV;
    QWidget *Line1;
    QWidget *Line2;
    QWidget *Line3;
    QWidget *Line4;
    QWidget *Line5;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    Outcome store();
    // Stores, asking about a memo another copy deleted (keep it as a new one)
    // or changed (replace it, take its text, or go back) until all is stored
    // or the user goes back (Gone or Changed). A failure is returned unsaid.
    Outcome guardarPerguntando();
    // A store the user asked for (Save, font, colour, closing the window):
    // as guardarPerguntando, and a failure is said. True when all is stored.
    bool guardarPedido();
    bool guardarNoFim(); // as the program ends, without a question
    // The question about this memo, named by its title.
    QString aboutThisMemo(const QString &question) const;
    // Shown, raised and active, the keys in its text: the memo a question
    // is about, and the one the user goes back to.
    void bringToFront();
    // The place of a copy kept beside the stored memo: a title strip apart
    // from where the memo shows, on the same screen.
    void moveAsideOfTheStored();
    // The window system moves or sizes the window from the title or a grip,
    // where it can (a Wayland compositor ignores a window placing itself).
    // False where it cannot: the handlers move and size it then.
    bool startSystemMoveOrResize(const QObject *control);
    void applyGeometry();    // the twips geometry to the window, in pixels
    void pinToScreen();      // a window off every screen is shown on the first one
    QSize shownSize() const; // the stored size in twips, no larger than the largest screen
    static QRect moveInto(const QRect &window, const QRect &area); // as little as it takes

    int m_left = 495;
    int m_top = 645;
    int m_width = 2775;
    int m_height = 1395;
    // Shown elsewhere than stored (moved onto a screen): the stored place
    // stays until the user moves the memo.
    bool m_pinned = false;
    // Opened from the book: its stored place and size are not rewritten (not
    // even a value no window can take) until the user moves or sizes it.
    bool m_keepStoredGeometry = false;
    bool m_laidOut = false; // the first showing lays out and stores
    bool m_deleting = false;
    bool m_systemDrag = false; // the window system moves or sizes it from the last press
    bool m_systemMove = false; // the window system moves it: each place it takes is stored
    QString m_stored;          // the text as read from the book or last stored there
    QString m_shown;           // the text the window showed then: typed text differs
    QString m_otherText;       // Changed: the text another copy stored
    QString m_failure;         // Failed: why, in the user's words
};
