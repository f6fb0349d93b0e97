#pragma once
// One box of the main window: shows a live text and reports double-clicks.
// A text wider than the box is drawn in a smaller size of the box's font, since
// the classic narrow fonts the layout was made for are rarely installed.

#include <QLabel>

namespace quorvane {

class BoxLabel : public QLabel {
    Q_OBJECT
public:
    BoxLabel(int index, const QFont &designFont, QWidget *parent);
    int index() const { return m_index; }

    // Shows the text, shrinking the font when it would not fit.
    void showText(const QString &text);

signals:
    void doubleClicked(int index);

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override { emit doubleClicked(m_index); }
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitFont();

    int m_index;
    QFont m_designFont;
    // What the font was last fitted to: a box gets its size once and most
    // readings repeat, so most calls need no measuring.
    QString m_fittedText;
    int m_fittedRoom = -1;
};

} // namespace quorvane
