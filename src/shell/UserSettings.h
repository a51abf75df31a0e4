#pragma once

#include <QString>

// The settings of config.ini that the start-up reads into the shared state.

// Days ahead a birthday is announced (aniversarios dias): what the options
// take (0 would announce none), and what a new installation starts with, one
// of the values the options' list offers.
constexpr int kDiasAvisoMin = 1, kDiasAvisoMax = 366, kDiasAvisoNovo = 10;

// The global keys (sections envelopes, aniversarios, fotografias, arranque,
// memos, basedados). A text takes the value as read; a number keeps its
// earlier value when the text is empty, not a whole number or out of its
// range. Birthday days that no list can be made with (none stored yet) are
// a new installation's.
void lerDefinicoesGlobais();

// One per-user key. The section is the word followed by IDUtilizador (the
// word alone before a login). A book without users (IDUtilizador "0") keeps
// its values under "word0", which the options dialog writes; where that
// section has no value the word-alone section, which older files and the
// first start use, still counts. The start-up and the options dialog both
// read per-user keys through here, so they always agree.
QString Ler_INI_Utilizador(const QString &word, const QString &key);

// The per-user keys (emailnotify activo and minutos, messenger activo, som
// email and tarefa) through Ler_INI_Utilizador, with the same conversions as
// the global ones: the two sound paths take the value as read.
void lerDefinicoesUtilizador();

// The per-user keys of the user the program now runs as, after a change of
// user within a run (the only user deleting himself): the values start again
// from those of a fresh start, so nothing of the user before is kept where
// the new one has no value of his own.
void lerDefinicoesNovoUtilizador();
