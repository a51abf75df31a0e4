// Without a print system that takes documents, Qt's printer prints as it is painted.
#include "platform/gui/PrintSystem.h"

#include "shell/core/Texts.h"

bool PrintSystem::takesDocuments()
{
    return false;
}

QString PrintSystem::submit(const QString &, const QPrinter &, const QString &)
{
    return textOrEmpty(1955); // never asked: nothing takes documents
}

QString PrintSystem::whyNoPrinter()
{
    return textOrEmpty(1955);
}
