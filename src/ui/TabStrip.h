#pragma once

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

// A tab strip whose tabs wrap onto as many rows as its width needs, each row
// stretched to the full width, above a frame for the pages. The pages are not
// its children: the window lays them over the frame and shows the one that
// belongs to the selected tab. Left and Right select the neighbouring tab.
class TabStrip : public QWidget
{
    Q_OBJECT

  public:
    explicit TabStrip(QWidget *parent = nullptr);

    void addTab(const QString &text);
    void setTabText(int index, const QString &text);
    QString tabText(int index) const { return m_texts.value(index); }
    int count() const { return int(m_texts.size()); }

    // The selected tab, from 0; -1 while there are none.
    int currentIndex() const { return m_current; }
    // Selects the tab and runs Click, also when it was selected already, as a
    // click on it does. An index outside the tabs changes nothing.
    void setCurrentIndex(int index);

    QRect tabRect(int index) const { return m_rects.value(index); }
    int rowCount() const { return m_rows; }

  signals:
    void Click();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    void layoutTabs();
    int rowHeight() const;

    QStringList m_texts;
    QList<QRect> m_rects;
    int m_current = -1;
    int m_rows = 0;
};
