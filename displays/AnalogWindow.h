#pragma once
// The analog display window: a needle on a 108-degree dial scaled from 0 to the
// range of the current unit, with the unit, range and temperature or area texts
// in three corners. The main window creates it hidden, feeds it and shows it.

#include "common/LiveText.h"
#include "displays/DialGeometry.h"
#include "displays/DisplayWindow.h"
#include "readout/ReadoutBoxes.h"

#include <QFont>

class QLabel;

namespace quorvane {

class AnalogWindow : public DisplayWindow {
    Q_OBJECT
public:
    static QSize designSize();
    static QSize smallestSize();

    AnalogWindow(const ReadoutBoxes &boxes, QWidget *mainWindow);

    void placeAndReset();
    void relayout();
    void drawNeedle();

    // Unit and range captions: a real change redraws the whole dial. The value
    // text: a real change redraws the face and the needle.
    LiveText Label1Caption;
    LiveText Label2Caption;
    LiveText Text1;
    void setLabel3Caption(const QString &text);

    // What the window shows, for whoever needs to check it. The boxes carry
    // their control names as object names ("Label1", "Label2", "Label3").
    QString label1Text() const;
    QString label2Text() const;
    QString label3Text() const;

    struct Dial {
        UserScale scale;
        double radius = 0;
        QList<QLineF> ticks;
        QList<ScaleLabel> labels;
    };
    struct Face {
        bool erased = false;          // the face is filled (yellow)
        std::optional<double> needle; // angle in degrees
    };
    const Dial &dial() const { return m_dial; }
    const Face &face() const { return m_face; }
    QFont scaleFont() const { return font(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const ReadoutBoxes &m_boxes;
    QLabel *Label1 = nullptr; // unit
    QLabel *Label2 = nullptr; // range
    QLabel *Label3 = nullptr; // temperature or area
    QColor m_foreground;
    QColor m_fill;
    Dial m_dial;
    Face m_face;
    QFont m_labelFont; // the scale labels' font
};

} // namespace quorvane
