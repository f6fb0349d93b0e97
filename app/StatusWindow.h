#pragma once
// The small status window: the start-up notice, the "Recording !" notice and
// the download's progress. One text line, centred.

#include <QWidget>

class QLabel;

namespace quorvane {

class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

private:
    QLabel *Text1;
};

} // namespace quorvane
