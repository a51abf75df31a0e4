#pragma once

#include <QString>

class QPrinter;

// The desktop's print system, where it takes a finished document as one job
// (CUPS): a print run then paints into a PDF of its own and hands the whole
// file over at its end, so a run stopped midway sends the printer nothing.
// Without such a print system the run paints on Qt's printer as it goes.
namespace PrintSystem {

// Whether a print run hands its finished document to the print system.
bool takesDocuments();

enum class Service {
    Answers,
    Silent,    // no answer within a few seconds, or no service at all
    Cancelled, // the user gave up waiting
};

// Asks the print service for a real answer before anything else asks it:
// Qt's printer list, a new native printer and the print dialog each wait a
// minute or more per request on a service that accepts connections but does
// not answer (stopped, or on a lost network). The question goes off the
// window's thread; meanwhile the windows stay painted, and after a moment a
// progress window says what is awaited, with a Cancel. At most a few seconds.
Service ask();

// Sends the PDF at 'pdf' as one job titled 'title' to the printer that
// 'choices' names, with the copies, collation, sides and paper chosen there.
// Empty when the print system took the job, else why not, in the interface
// language: the printer refuses jobs, the print service does not answer, or
// what the print system says.
QString submit(const QString &pdf, const QPrinter &choices, const QString &title);

// Whether the printer (the default one when the name is empty) is paused:
// it takes jobs into its queue but prints none until it is resumed.
bool paused(const QString &printer);

// Why no printer can be chosen: the print service does not answer, or no
// printer is installed; in the interface language.
QString whyNoPrinter();

} // namespace PrintSystem
