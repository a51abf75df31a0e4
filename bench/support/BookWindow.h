#pragma once

#include <QString>

#include <vector>

class Main;

// Seeded books of the benchmarks (20 shared groups, seed 42), one program
// folder per size, made once per process and kept until it ends.
QString bookFolder(int contacts);
QString bookDatabase(int contacts);

// The sizes the main window's benchmarks run at: 100,000 contacts, and
// 1,000,000 too when ZEMBRA_BENCH_MILLION is set (seeding that book takes
// minutes).
std::vector<int> bookSizes();

// The main window started on the book of that size with all groups listed,
// shown. One window at a time: asking for another size closes the last one,
// and closeBookWindow() closes it before the application ends.
Main &bookWindow(int contacts);
void closeBookWindow();
