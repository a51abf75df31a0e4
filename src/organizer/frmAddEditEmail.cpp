/*
 * Builds a fixed-size dialog of four labelled boxes with OK and Cancel, laid out in twips.
 * Form_Load puts in the interface texts and, in Edit mode, reads the account through LoadedRow and
 * decides whether the stored password can be kept. actualizarOk runs on every change of a box and
 * enables OK. cmdOk_Click checks the fields and encrypts the password, offering to replace a
 * damaged key file when needed. It then inserts the account, or stores the edit through
 * storeEdited, and each outcome decides whether the dialog closes.
 */
#include "organizer/frmAddEditEmail.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "platform/Pop3Check.h"
#include "shell/FormServices.h"
#include "shell/core/Passwords.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {

// The longest text each of the four boxes accepts.
constexpr int maxLength = 50;

// Messages of the editor, by text id.
constexpr int textNoAddress = 1101;
constexpr int textNoServer = 1102;
constexpr int textNoUser = 1103;
constexpr int textBadServer = 1104;
constexpr int textCannotEncrypt = 1105;
constexpr int textCannotDecrypt = 1106;
constexpr int textUnchanged = 1108;
constexpr int textReplaceDamagedKey = 2081;
constexpr int textAccountGone = 2605;

} // namespace

frmAddEditEmail::frmAddEditEmail(qint64 account, QWidget *parent)
    : FormBase<QDialog>(parent), m_account(account)
{
    setObjectName(QStringLiteral("frmAddEditEmail"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("ADICIONAR CONTA DE E-MAIL"));
    Twips::useDesignFont(this);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Wider than designed, its boxes with it, so the frame has room for the
    // title in every language.
    constexpr int kWidth = 4695;
    // The inner width leaves a 120-twip margin on each side of the labels and boxes.
    constexpr int kInside = kWidth - 240;
    const auto label = [this](QLabel *&member, const char *name, int top) {
        member = new QLabel(this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(Twips::rect(120, top, kInside, 225));
    };
    const auto box = [this](QLineEdit *&member, const char *name, int top) {
        member = new QLineEdit(this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(Twips::rect(120, top, kInside, 285));
        member->setMaxLength(maxLength);
        // Any change in any box re-evaluates whether OK can be used.
        connect(member, &QLineEdit::textChanged, this, &frmAddEditEmail::actualizarOk);
    };
    label(lbl1, "lbl1", 120);
    box(txtEmail, "txtEmail", 360);
    label(lbl2, "lbl2", 720);
    box(txtServerName, "txtServerName", 960);
    label(lbl3, "lbl3", 1320);
    box(txtUsername, "txtUsername", 1560);
    label(lbl4, "lbl4", 1920);
    box(txtPalavraPasse, "txtPalavraPasse", 2160);
    txtPalavraPasse->setEchoMode(QLineEdit::Password);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setEnabled(false);
    // With auto-default off, focus on a button does not make it the default; only actualizarOk
    // sets the default.
    cmdOk->setAutoDefault(false);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    // Wider than designed, ending where the boxes do, for "Cancel" in German.
    cmdOk->setGeometry(Twips::rect(kWidth - 2760, 2640, 1260, 315));
    cmdCancelar->setGeometry(Twips::rect(kWidth - 1380, 2640, 1260, 315));
    // The height is fixed in twips like the controls, so the layout scales with the design font.
    setFixedSize(Twips::size(kWidth, 3105));

    setTabOrder(txtEmail, txtServerName);
    setTabOrder(txtServerName, txtUsername);
    setTabOrder(txtUsername, txtPalavraPasse);
    setTabOrder(txtPalavraPasse, cmdOk);
    setTabOrder(cmdOk, cmdCancelar);

    connect(cmdOk, &QPushButton::clicked, this, &frmAddEditEmail::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmAddEditEmail::cmdCancelar_Click);
}

void frmAddEditEmail::Form_Load()
{
    lbl1->setText(textOrEmpty(243));
    lbl2->setText(textOrEmpty(244));
    lbl3->setText(textOrEmpty(250));
    lbl4->setText(textOrEmpty(90));
    cmdCancelar->setText(textOrEmpty(43));

    const SharedState &s = state();
    // Any mode other than "Add" or "Edit" keeps the constructor's title and loads nothing.
    if (s.ModoEmail == QLatin1String("Add")) {
        setWindowTitle(textOrEmpty(248));
    } else if (s.ModoEmail == QLatin1String("Edit")) {
        setWindowTitle(textOrEmpty(249));
        setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        try {
            // The loaded row holds the values as they were read, and storeEdited later compares
            // against it.
            m_loaded = LoadedRow("cmdDadosEmailUtilizador", {QString::number(m_account), s.IDUtilizador},
                                 {QStringLiteral("Email"), QStringLiteral("ServerName"),
                                  QStringLiteral("Username"), QStringLiteral("PalavraPasse")});
            const Recordset &rs = m_loaded.row();
            // No row for this account and user leaves the boxes empty.
            if (!rs.eof()) {
                txtEmail->setText(rs.textOrEmpty(QStringLiteral("Email")));
                txtServerName->setText(rs.textOrEmpty(QStringLiteral("ServerName")));
                txtUsername->setText(rs.textOrEmpty(QStringLiteral("Username")));
            }
        } catch (const DbError &error) {
            // A read failure is reported and the dialog stays usable; the password decision below
            // still runs on whatever m_loaded holds.
            reportFailure(error);
        }
        // Only a password that can still be read is kept by leaving the box empty.
        const QString storedSecret = m_loaded.text(QStringLiteral("PalavraPasse"));
        const std::optional<QString> readable = Passwords::decryptSecret(storedSecret);
        // A password is kept only when it decrypts to a non-empty text. Otherwise the box must be
        // typed before OK is enabled.
        m_keepStoredSecret = readable && !readable->isEmpty();
        // The placeholder shows in the empty box only and is never saved.
        if (m_keepStoredSecret)
            txtPalavraPasse->setPlaceholderText(textOrEmpty(textUnchanged));
        else if (!storedSecret.isEmpty())
            MsgBox::show(textOrEmpty(textCannotDecrypt), MsgBox::OK, MsgBox::Exclamation);
    }
    // Sets OK's first state from the boxes as filled in above.
    actualizarOk();
    // Centres the dialog on the primary screen's available area; with no screen it stays where it
    // is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAddEditEmail::actualizarOk()
{
    // An empty password box counts as filled while the stored password is kept.
    const bool password = !txtPalavraPasse->text().isEmpty() || m_keepStoredSecret;
    const bool filled = !txtEmail->text().isEmpty() && !txtServerName->text().isEmpty() &&
                        !txtUsername->text().isEmpty() && password;
    cmdOk->setEnabled(filled);
    cmdOk->setDefault(filled);
}

void frmAddEditEmail::cmdOk_Click()
{
    const SharedState &s = state();
    const bool add = s.ModoEmail == QLatin1String("Add");
    // Saving happens only in the two known modes; any other mode does nothing.
    if (!add && s.ModoEmail != QLatin1String("Edit"))
        return;

    // Shows the message, puts focus on the offending box and leaves cmdOk_Click with nothing
    // written.
    const auto refuse = [](int text, QLineEdit *box) {
        MsgBox::show(textOrEmpty(text), MsgBox::OK, MsgBox::Critical);
        box->setFocus();
    };
    // The text is trimmed here, so a box holding only spaces passes actualizarOk but is refused on
    // saving.
    if (txtEmail->text().trimmed().isEmpty())
        return refuse(textNoAddress, txtEmail);
    if (txtServerName->text().trimmed().isEmpty())
        return refuse(textNoServer, txtServerName);
    if (txtUsername->text().trimmed().isEmpty())
        return refuse(textNoUser, txtUsername);
    // The server text must parse as a POP3 server, or it is refused.
    if (!Pop3Check::parseServer(txtServerName->text()))
        return refuse(textBadServer, txtServerName);

    // Starts from the stored encrypted value, which is written back unchanged when the box is left
    // empty.
    QString secret = m_loaded.text(QStringLiteral("PalavraPasse"));
    // Encryption runs whenever a password is typed, or when there is no stored password to keep.
    if (!(m_keepStoredSecret && txtPalavraPasse->text().isEmpty())) {
        std::optional<QString> encrypted = Passwords::encryptSecret(txtPalavraPasse->text());
        // Only a damaged key file leads to the question; any other encryption failure is refused
        // straight away below.
        if (!encrypted && Passwords::keyFileDamaged()) {
            // Nothing under a damaged key can be read any more: the user may
            // put it aside and start a new one, or keep it and store nothing.
            const QString question =
                textOrEmpty(textReplaceDamagedKey).arg(QDir::toNativeSeparators(Passwords::keyFilePath()));
            // No returns focus to the password box and writes nothing.
            if (MsgBox::show(question, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes) {
                txtPalavraPasse->setFocus();
                return;
            }
            // Encryption is retried only after the key file was replaced; if replacing fails,
            // encrypted stays empty and the refusal follows.
            if (Passwords::replaceDamagedKeyFile())
                encrypted = Passwords::encryptSecret(txtPalavraPasse->text());
        }
        if (!encrypted)
            return refuse(textCannotEncrypt, txtPalavraPasse);
        secret = *encrypted;
    }

    // The add path never changes the outcome from Written.
    LoadedRow::Outcome outcome = LoadedRow::Outcome::Written;
    try {
        if (add) {
            DE::instance().run("cmdInserirEmail", {txtEmail->text(), txtServerName->text(),
                                                   txtUsername->text(), secret, s.IDUtilizador});
        } else {
            // A password kept by an empty box is the stored one, whatever another copy stored meanwhile.
            outcome = storeEdited(
                m_loaded, {txtEmail->text(), txtServerName->text(), txtUsername->text(), secret},
                [&](const QStringList &values) {
                    // The account ID and the current user follow the four values, so the update
                    // only touches this user's account.
                    DE::instance().run("cmdUpdateEmail",
                                       values + QStringList{QString::number(m_account), s.IDUtilizador});
                });
        }
    } catch (const DbError &error) {
        // A database failure is reported and the dialog stays open with everything as typed.
        reportFailure(error);
        return;
    }
    // WentBack leaves the dialog open for the user to go on editing.
    if (outcome == LoadedRow::Outcome::WentBack)
        return;
    // A gone account is reported, and the dialog then closes like a saved one.
    if (outcome == LoadedRow::Outcome::Gone)
        MsgBox::show(textOrEmpty(textAccountGone), MsgBox::OK, MsgBox::Critical);
    // Kept as stored or gone: the options dialog lists the accounts as stored when this closes.
    close();
}

void frmAddEditEmail::cmdCancelar_Click()
{
    close();
}
