#pragma once

#include "data/DE.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

// Runs statements on the program's connection, straight through SQLite.
inline void execOnBook(const QByteArray &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(DE::instance().cn.handle(), sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite3_exec failed";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// Runs the change once per iteration on a book that 'restore' puts back as it
// was, outside the measured time; after the loop too, so that the next
// benchmark starts from the same book.
template <typename Book, typename Change>
void measureRestoring(benchmark::State &bench, Book &book, Change change)
{
    for (auto _ : bench) {
        bench.PauseTiming();
        book.restore();
        bench.ResumeTiming();
        change(book);
    }
    book.restore();
}
