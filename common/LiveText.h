#pragma once
// A text that is part of the program's live state (a box of the main window).
// changed() is emitted only when the text really changes, so handlers run once
// per real change; writing the same text again does nothing.

#include <QObject>
#include <QString>

namespace quorvane {

class LiveText : public QObject {
    Q_OBJECT
public:
    explicit LiveText(QObject *parent = nullptr) : QObject(parent) {}

    const QString &text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        emit changed(m_text);
    }

signals:
    void changed(const QString &text);

private:
    QString m_text;
};

} // namespace quorvane
