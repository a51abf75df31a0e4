#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// Finds the first row of the contact list whose name begins with a typed text,
// letter case ignored (accented letters too), without walking the list: the
// names are upper-cased once into one buffer, character by character (the
// simple Unicode mapping, so the key of a name's first k characters is the
// first k characters of its key), and their rows sorted by that key,
// so a keystroke is a binary search. The list itself is in the database's name
// order, which is not the order of the upper-cased keys (accents sort apart),
// so the answer is the smallest row among the keys that begin with the text,
// found in a tree of range minimums.
class QuickSearchIndex
{
  public:
    // Builds the index from the list's rows, row 0 first.
    void build(int rows, const std::function<QString(int row)> &textOfRow);
    void clear();
    bool isBuilt() const { return m_built; }

    // The first row whose text begins with 'typed' (an empty text: row 0);
    // -1 when none does, when the list is empty, or when 'typed' holds a
    // broken bar U+00A6, which never matches.
    int firstMatch(QStringView typed) const;

  private:
    QStringView key(int row) const;
    int smallestRow(int from, int to) const; // among m_order[from, to)

    std::vector<char16_t> m_keys; // every key, one after the other
    std::vector<int> m_start;     // row -> start of its key in m_keys; one more entry for the end
    std::vector<int> m_order;     // rows sorted by key
    std::vector<int> m_minimum;   // tree of range minimums over m_order: leaves at [n, 2n)
    bool m_built = false;
};
