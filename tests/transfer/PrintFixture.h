#pragma once

// Ana's book, open in the main window: a shared group "Trabalho", a second
// shared group that shares its name "Amigos" with a group of Ana's, and a
// group "Clube" of Rui's that Ana never sees; the printing windows registered
// and every report run captured.

#include "contacts/frmFixture.h"
#include "platform/gui/report/ReportControl.h"
#include "support/ReportOutput.h"
#include "support/UiDoubles.h"
#include "transfer/Transfer.h"

#include <QTest>

class PrintTest : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        registerTransfer();
        copyReportTemplates(programDir());
        ana = addUser(QStringLiteral("Ana"));
        rui = addUser(QStringLiteral("Rui"));
        trabalho = addGroup(QStringLiteral("Trabalho"));
        amigosDela = addGroup(QStringLiteral("Amigos"), ana);
        amigos = addGroup(QStringLiteral("Amigos"));
        clube = addGroup(QStringLiteral("Clube"), rui);
        addContact(QStringLiteral("Carlos Tavares"), trabalho);
        QStringList values = contact(QStringLiteral("Beatriz Sá"), trabalho);
        values[4] = QStringLiteral("912 345 678"); // Telemovel1
        values[7] = QStringLiteral("5");           // born 5 March 1990
        values[8] = QStringLiteral("3");
        values[9] = QStringLiteral("1990");
        beatriz = addContact(values);
        addContact(QStringLiteral("Diana Lobo"), amigosDela);
        addContact(QStringLiteral("Zé Amaral"), amigos);
        addContact(QStringLiteral("Eva Secreta"), clube);
        state().IDUtilizador = QString::number(ana);
        state().IdiomaActual = QStringLiteral("InglesUK");
        fillFilter();
    }

    static qint64 addUser(const QString &name)
    {
        DE::instance().run("cmdAdicionarUser", {name, QStringLiteral("x"), "0", "1", "1", "1", "1", "1"});
        return DE::instance().cn.lastInsertId();
    }

    // Shows the contact in the main window, as a click on its row does.
    void showContact(qint64 id)
    {
        main->selectContactById(id);
        ASSERT_EQ(state().IDContactoActual, id);
    }

    // Picks the group's entry of a window's group combo.
    static void pickGroup(ComboBox *combo, qint64 id)
    {
        for (int i = 0; i < combo->ListCount(); ++i) {
            if (combo->ItemData(i) == id)
                combo->setListIndex(i);
        }
        ASSERT_EQ(combo->ItemData(combo->ListIndex()), id);
    }

    // The names of Ana's contacts in the order a text shows them.
    static QStringList namesIn(const QString &text)
    {
        QList<std::pair<qsizetype, QString>> found;
        for (const char *name : {"Beatriz Sá", "Carlos Tavares", "Diana Lobo", "Eva Secreta", "Zé Amaral"}) {
            const qsizetype at = text.indexOf(QString::fromUtf8(name));
            if (at >= 0)
                found.append({at, QString::fromUtf8(name)});
        }
        std::sort(found.begin(), found.end());
        QStringList names;
        for (const auto &entry : found)
            names << entry.second;
        return names;
    }

    ReportOutput reports;
    qint64 ana = 0, rui = 0, trabalho = 0, amigosDela = 0, amigos = 0, clube = 0, beatriz = 0;
};
