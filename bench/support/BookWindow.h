#pragma once

#include <QString>

class Main;

// Seeded books of the benchmarks (20 shared groups, seed 42), one program
// folder per size, made once per process and kept until it ends.
QString bookFolder(int contacts);
QString bookDatabase(int contacts);

// The main window started on the book of that size with all groups listed,
// shown. One window at a time: asking for another size closes the last one,
// and closeBookWindow() closes it before the application ends.
Main &bookWindow(int contacts);
void closeBookWindow();
