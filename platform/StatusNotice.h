#pragma once
// The small status window a long command shows its progress in (the datalogger
// download: "  Waiting", the record count, "Converting"). Not modal; showing it
// must not take the keyboard from the window the user works in.

#include <QString>

namespace quorvane {

class StatusNotice {
public:
    virtual ~StatusNotice() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setText(const QString &text) = 0;
    virtual void setCaption(const QString &caption) = 0;
};

} // namespace quorvane
