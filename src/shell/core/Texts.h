#pragma once

#include <QLocale>
#include <QString>

// The interface text with that id in the current language (IdiomaActual, one
// of the seven language columns, compared exactly): the book's wording, or
// the program's own where the book has none (a book of an earlier version
// lacks the texts added since). An unknown language gives "" without reading
// a text; an id neither has a wording of, or a database that cannot be
// opened, throws DbError.
QString Ler_Texto(int id);

// The same in the language of that column, whatever the interface language.
QString textInLanguage(int id, const QString &column);

// While one lives, every text is the program's own in that language column,
// the book unread: for what is said while the book, which holds the
// interface language, cannot be opened. They nest.
class ProgramTextsIn
{
  public:
    explicit ProgramTextsIn(const QString &column);
    ~ProgramTextsIn();
    ProgramTextsIn(const ProgramTextsIn &) = delete;
    ProgramTextsIn &operator=(const ProgramTextsIn &) = delete;

  private:
    const void *m_before;
};

// The same text, or "" when it cannot be read: for captions and messages whose
// window must go on without them.
QString textOrEmpty(int id);

// A caption followed by a colon as the interface language writes it: French
// puts a no-break space before it, as its texts do.
QString withColon(const QString &caption);

// The locale of the interface language (month and day names of calendars);
// the system's locale when the language is not one of the seven.
QLocale interfaceLocale();

// Puts the toolkit's own texts (the standard buttons of message boxes, the
// file dialog) in the interface language, in place of those of the language
// before; English and a language without a translation installed keep them
// in English.
void useToolkitTranslations();

// The name of a language column in its own words ("InglesUK" -> "English",
// "PortuguesBR" -> "Português (Brasil)"); "" for any other text.
QString nomeIdioma(const QString &column);
// The other way round: the language column of such a name; "" for any other text.
QString colunaIdioma(const QString &name);
