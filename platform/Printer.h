#pragma once
// The printer every print command uses: lines of text and images go into the
// current document, which endDoc() sends off (the page is ejected). The real
// one prints on the system's default printer or into a PDF; tests record.

#include <QString>

class QImage;

namespace quorvane {

class Printer {
public:
    virtual ~Printer() = default;

    // One printed line (no line end in the text).
    virtual void printLine(const QString &line) = 0;
    // The image below the lines printed so far, centred and scaled to the page's
    // width, keeping its aspect (smaller when it would be taller than the page).
    virtual void printImage(const QImage &image) = 0;
    // Ends the document and prints it; false when it could not be printed
    // (the user has been told why) or the user chose not to.
    virtual bool endDoc() = 0;
};

} // namespace quorvane
