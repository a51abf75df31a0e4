#pragma once

#include <Qt>

class QAbstractItemView;

// An item view draws a bounded prefix of a long text (boundedLine); an item
// whose shown text may be cut keeps its whole stored text under this role.
constexpr int StoredTextRole = Qt::UserRole + 0x100;

// Makes the copy key of the view copy the current item's stored text, or its
// shown text where it keeps none, instead of the text as drawn.
void copyStoredText(QAbstractItemView *view);
