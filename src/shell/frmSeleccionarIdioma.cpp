#include "shell/frmSeleccionarIdioma.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/core/FailureText.h"
#include "shell/Main.h"
#include "shell/Program.h"
#include "shell/core/RepetitionKinds.h"
#include "shell/core/SharedState.h"
#include "ui/Colour.h"
#include "ui/Controls.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

namespace {

// The starter rows in the words of one language.
struct SeedWords
{
    const char *remetente;
    const char *destinatario;
    const char *grupos[6];
    const char *memo;
    const char *exemplo; // note on the sample contacts
};

const SeedWords kWords[] = {
    {"Escreva aqui o seu endereço (remetente)",
     "Exmo(s) Senhores(s)",
     {"Amigos", "Colegas", "Familia", "Clientes", "Fornecedores", "Outros"},
     "Escreva aqui os seus memos !",
     "Contacto de exemplo: pode alterá-lo ou eliminá-lo."},
    {"Write your address here (sender)",
     "Your Excellency(s)",
     {"Friends", "Colleagues", "Family", "Customers", "Suppliers", "Others"},
     "Write here your memos !",
     "Sample contact: you may change or delete it."},
    {"Écrivez votre adresse ici (expéditeur)",
     "Votre Excellence",
     {"Amis", "Collègues", "Famille", "Clients", "Fournisseurs", "D'autres"},
     "Écrivez ici vos notes !",
     "Contact d'exemple : vous pouvez le modifier ou le supprimer."},
};

// Sample contacts: Nome, Telefone1, Telemovel1, Dia, Mes, Ano, Email1, Website, Morada.
struct SampleContact
{
    const char *fields[9];
};

const SampleContact kSamples[] = {
    {{"Ana Exemplo", "210 000 001", "910 000 001", "15", "3", "1985", "ana@example.com",
      "http://www.example.com", "Rua do Exemplo, 1\n1000-001 Lisboa"}},
    {{"John Example", "020 0000 0002", "", "2", "11", "", "john@example.org", "",
      "1 Example Street\nLondon"}},
    {{"Marie Exemple", "01 00 00 00 03", "06 00 00 00 03", "", "", "", "marie@example.net", "", ""}},
};

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Whether a row with that value is already in the book (a second seeding).
bool seededBefore(const char *select, const QString &value)
{
    Statement &query = DE::instance().cn.statement(select);
    query.bindText(1, value);
    return query.fetchAll().RecordCount() > 0;
}

} // namespace

frmSeleccionarIdioma::frmSeleccionarIdioma(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmSeleccionarIdioma"));
    Program::loadResources();
    setWindowTitle(QStringLiteral("ZEMBRA - Idioma | Language"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Wider than designed, so the frame has room for the title; the flags
    // stay in the middle.
    setFixedSize(Twips::size(4650, 2745));
    Twips::useDesignFont(this);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Colour::toQColor(16775664));
    setPalette(background);

    Label1 = new QLabel(QStringLiteral("Escolha o idioma | Choose the language"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(Twips::rect(120, 120, 4410, 255));
    Label1->setFont(tahoma);
    fitCaption(Label1);

    // In tab order: one button centred, then two rows of three.
    const struct
    {
        QPushButton *&button;
        const char *name;
        const char *caption;
        const char *flag;
        int left, top;
        void (frmSeleccionarIdioma::*click)();
    } buttons[] = {
        {cmdPT, "cmdPT", "PT", "pt", 1845, 480, &frmSeleccionarIdioma::cmdPT_Click},
        {cmdBR, "cmdBR", "BR", "br", 885, 1200, &frmSeleccionarIdioma::cmdBR_Click},
        {cmdUK, "cmdUK", "UK", "uk", 1845, 1200, &frmSeleccionarIdioma::cmdUK_Click},
        {cmdFR, "cmdFR", "FR", "fr", 2805, 1200, &frmSeleccionarIdioma::cmdFR_Click},
        {cmdDE, "cmdDE", "DE", "de", 885, 1920, &frmSeleccionarIdioma::cmdDE_Click},
        {cmdES, "cmdES", "ES", "es", 1845, 1920, &frmSeleccionarIdioma::cmdES_Click},
        {cmdIT, "cmdIT", "IT", "it", 2805, 1920, &frmSeleccionarIdioma::cmdIT_Click},
    };
    // Shown before the main window, so centred on the screen rather than on it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    for (const auto &entry : buttons) {
        entry.button = new QPushButton(QString::fromLatin1(entry.caption), this);
        entry.button->setObjectName(QString::fromLatin1(entry.name));
        entry.button->setIcon(QIcon(QStringLiteral(":/flags/%1.png").arg(QString::fromLatin1(entry.flag))));
        entry.button->setIconSize(QSize(32, 32));
        entry.button->setAutoDefault(false);
        // 960 twips wide, not 975: side by side, the design's buttons overlap.
        entry.button->setGeometry(Twips::rect(entry.left, entry.top, 960, 705));
        connect(entry.button, &QPushButton::clicked, this, entry.click);
    }
}

void frmSeleccionarIdioma::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
}

void frmSeleccionarIdioma::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Only the task timers: mail notification is started by the start-up itself.
    if (Main *main = Main::instance()) {
        main->timerTarefas->setEnabled(true);
        main->timerPonto->setEnabled(true);
    }
}

void frmSeleccionarIdioma::cmdPT_Click()
{
    seed(QStringLiteral("PortuguesPT"), Portuguese);
}

void frmSeleccionarIdioma::cmdBR_Click()
{
    // Brazilian texts on screen, Portuguese words in the data.
    seed(QStringLiteral("PortuguesBR"), Portuguese);
}

void frmSeleccionarIdioma::cmdUK_Click()
{
    seed(QStringLiteral("InglesUK"), English);
}

void frmSeleccionarIdioma::cmdFR_Click()
{
    seed(QStringLiteral("FrancesFR"), French);
}

void frmSeleccionarIdioma::cmdDE_Click()
{
    notAvailable();
}

void frmSeleccionarIdioma::cmdES_Click()
{
    notAvailable();
}

void frmSeleccionarIdioma::cmdIT_Click()
{
    notAvailable();
}

void frmSeleccionarIdioma::notAvailable()
{
    MsgBox::show(QStringLiteral("Idioma não disponível | Language not available"), MsgBox::OK,
                 MsgBox::Critical);
}

void frmSeleccionarIdioma::seed(const QString &language, Seed which)
{
    const SeedWords &words = kWords[which];
    try {
        DE &de = DE::instance();
        // All or nothing: a half-seeded book would lack the groups or the
        // repetition kinds that the rest of the program counts on. A book that
        // was seeded before (a settings file lost or replaced) gets only what
        // it lacks: the repetition kinds by ID, the groups, memo and samples by name.
        Transaction transaction(de.cn);
        de.run("cmdUPDATETblConfig", {language, utf8(words.remetente), utf8(words.destinatario)});
        addMissingRepetitionKinds(language);
        QString others;
        for (const char *grupo : words.grupos) {
            const Recordset existing = de.run("cmdVerificarGrupo", {utf8(grupo)});
            if (existing.eof()) {
                de.run("cmdAdicionarGrupo", {utf8(grupo)});
                others = QString::number(de.cn.lastInsertId());
            } else {
                others = QString::number(existing.id(QStringLiteral("ID")));
            }
        }
        // The samples go into the sixth group ("Others"), whatever its ID.
        if (!seededBefore("SELECT 1 FROM TblMemos WHERE Descricao = ?", utf8(words.memo)))
            de.run("cmdAdicionarMemo",
                   {QStringLiteral("Memo"), utf8(words.memo), QStringLiteral("495"), QStringLiteral("645"),
                    QStringLiteral("2775"), QStringLiteral("1185"), QStringLiteral("Tahoma"),
                    QStringLiteral("8,25"), QStringLiteral("False"), QStringLiteral("False"),
                    QStringLiteral("65535"), QStringLiteral("0")});
        for (const SampleContact &sample : kSamples) {
            const auto field = [&sample](int i) { return utf8(sample.fields[i]); };
            if (seededBefore("SELECT 1 FROM TblLista WHERE Nome = ?", field(0)))
                continue;
            // Nome, Telefone1, Telefone2, Fax, Telemovel1-3, Dia, Mes, Ano, Email1,
            // Email2, Website, Morada, Obs, Fotografia, Grupo.
            de.run("cmdAdicionarNome", {field(0), field(1), QString(), QString(), field(2), QString(),
                                        QString(), field(3), field(4), field(5), field(6), QString(),
                                        field(7), field(8), utf8(words.exemplo), QString(), others});
        }
        transaction.commit();
    } catch (const DbError &error) {
        MsgBox::show(
            QStringLiteral(
                "Não foi possível preparar a base de dados | The database could not be prepared:\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(state().CaminhoBD), FailureText::of(error)),
            MsgBox::OK, MsgBox::Critical);
        return;
    }
    close();
}
