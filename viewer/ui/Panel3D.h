#pragma once
// A captioned 3-D panel of the viewer's windows: a raised frame with its text
// centred, used for headings, counter values and "working" notices.

#include <QLabel>

namespace quorvane {

class Panel3D : public QLabel {
    Q_OBJECT
public:
    Panel3D(const QString &caption, const QRect &geometry, QWidget *parent);
};

// "MS Sans Serif" 8.25 bold, the viewer windows' font, or the desktop's sans-serif
// in that size when it is not installed.
QFont viewerWindowFont();
// The list's and the record label's font: the files are fixed-width columns,
// so a fixed-pitch face keeps the fields of the rows under each other.
QFont viewerListFont();

} // namespace quorvane
