#pragma once

#include <QLabel>

// A label of one line of plain text that, when its text is wider than the
// label, draws it cut with an ellipsis at the end; text() stays whole.
class ElidingLabel : public QLabel
{
  public:
    using QLabel::QLabel;

    // The text as drawn.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent *event) override;
};
