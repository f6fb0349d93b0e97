#pragma once
// The Traverse window's drawing of the duct: paints the traverse it is given
// with the shared duct painter; knows nothing else.

#include "traverse/Traverse.h"

#include <QWidget>

namespace quorvane {

class DuctView : public QWidget {
    Q_OBJECT
public:
    explicit DuctView(QWidget *parent = nullptr);

    void show(const Traverse *traverse, int currentIndex);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Traverse *m_traverse = nullptr;
    int m_current = -1;
};

} // namespace quorvane
