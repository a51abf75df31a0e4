#pragma once

#include <QString>

// What a one-line view draws of a value of any length: a line is laid out
// whole before any of it shows, so a value of megabytes would freeze every
// repaint. The view draws the value's first kBoundedLine characters (never
// half of one); the stored value stays whole.
constexpr int kBoundedLine = 500;

QString boundedLine(const QString &text);
