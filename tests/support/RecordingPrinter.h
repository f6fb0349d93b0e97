#pragma once
// A printer that keeps what it was given: the lines and images of the current
// document, and every ended document.

#include "platform/Printer.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>

namespace quorvane {

class RecordingPrinter : public Printer {
public:
    struct Document {
        QStringList lines;
        QList<QImage> images;
    };

    void printLine(const QString &line) override
    {
        current.lines << line;
        if (onLine)
            onLine();
    }
    void printImage(const QImage &image) override { current.images << image; }
    bool endDoc() override
    {
        documents << std::exchange(current, Document{});
        return endDocResult;
    }

    Document current;          // printed, not ended yet
    QList<Document> documents; // ended, in order
    bool endDocResult = true;
    std::function<void()> onLine; // after each printed line
};

} // namespace quorvane
