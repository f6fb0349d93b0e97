#pragma once
// A status window for tests: keeps what it shows and every text it was given.

#include "platform/StatusNotice.h"

#include <QStringList>

namespace quorvane {

class FakeStatusNotice : public StatusNotice {
public:
    void show() override
    {
        visible = true;
        shown << QStringLiteral("<show>");
    }
    void hide() override
    {
        visible = false;
        shown << QStringLiteral("<hide>");
    }
    void setText(const QString &t) override
    {
        text = t;
        shown << t;
    }
    void setCaption(const QString &c) override { caption = c; }

    bool visible = false;
    QString text;
    QString caption;
    QStringList shown; // texts, "<show>" and "<hide>", in order
};

} // namespace quorvane
