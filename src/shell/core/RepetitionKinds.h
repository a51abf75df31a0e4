#pragma once

#include <QString>

// The repetition kinds of tasks (TblRepeticao): IDs 1 to 5 are none, daily,
// weekly, monthly and yearly, which the task code reads by ID, so every book
// holds them.

// Adds the kinds the book lacks, by ID, in the words of that language column
// (English when it names none of the seven), all or none. A book that has
// them all, or that cannot be written, is left as it is. Throws DbError when
// the book cannot be read or the adding fails.
void addMissingRepetitionKinds(const QString &language);

// The name of a kind in the interface language, from the program's own texts,
// for a task whose kind the book lacks because it could not take it (a book
// that cannot be written); empty for an ID outside 1 to 5.
QString repetitionKindName(int id);
