#pragma once
// The small status window: the start-up notice, the "Recording !" notice and
// the download's progress. One text line, centred.

#include <QWidget>

class QFontMetrics;
class QLabel;

namespace quorvane {

class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    // The window's width for a title: its own 100 pixels, or more where a
    // window manager's title bar needs it to show the whole title.
    static int widthFor(const QString &title, const QFontMetrics &metrics);

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *Text1;
};

} // namespace quorvane
