// Without a print system that takes documents, Qt's printer prints as it is painted.
#include "platform/gui/PrintSystem.h"

#include "shell/core/Texts.h"

bool PrintSystem::takesDocuments()
{
    return false;
}

PrintSystem::Service PrintSystem::ask()
{
    return Service::Answers; // nothing of ours to ask
}

QString PrintSystem::submit(const QString &, const QPrinter &, const QString &)
{
    return textOrEmpty(1955); // never asked: nothing takes documents
}

bool PrintSystem::paused(const QString &)
{
    return false;
}

QString PrintSystem::whyNoPrinter()
{
    return textOrEmpty(1955);
}
