#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// Finds the first row of the contact list whose name begins with a typed text,
// letter case ignored (accented letters too), without walking the list: the
// names are upper-cased once into one buffer and their rows sorted by that key,
// so a keystroke is a binary search. The list itself is in the database's name
// order, which is not the order of the upper-cased keys (accents sort apart),
// so among the keys that begin with the text the smallest row is the answer.
class QuickSearchIndex
{
  public:
    // Builds the index from the list's rows, row 0 first.
    void build(int rows, const std::function<QString(int row)> &textOfRow);
    void clear();
    bool isBuilt() const { return m_built; }
    int rowCount() const { return static_cast<int>(m_order.size()); }

    // The first row whose text begins with 'typed' (an empty text: row 0);
    // -1 when none does, when the list is empty, or when 'typed' holds a
    // broken bar U+00A6, which never matches.
    int firstMatch(QStringView typed) const;

    // Upper case character by character (the simple Unicode mapping), so the
    // key of a name's first k characters is the first k characters of its key.
    static QString upper(QStringView text);

  private:
    QStringView key(int row) const;

    std::vector<char16_t> m_keys;   // every key, one after the other
    std::vector<int> m_start;       // row -> start of its key in m_keys; one more entry for the end
    std::vector<int> m_order;       // rows sorted by key
    bool m_built = false;
};
