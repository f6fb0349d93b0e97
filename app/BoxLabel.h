#pragma once
// One box of the main window: shows a live text and reports double-clicks.

#include <QLabel>

namespace quorvane {

class BoxLabel : public QLabel {
    Q_OBJECT
public:
    BoxLabel(int index, QWidget *parent) : QLabel(parent), m_index(index) {}
    int index() const { return m_index; }

signals:
    void doubleClicked(int index);

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override { emit doubleClicked(m_index); }

private:
    int m_index;
};

} // namespace quorvane
