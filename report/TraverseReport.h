#pragma once
// The PDF report of a duct traverse: the title and project fields of every
// report, the traverse's set-up, the cross-section drawn with the points
// coloured by velocity, the point table (continued with its header on the next
// page) and the result with the design check when the traverse has a design flow.

#include "report/ReportDetails.h"
#include "traverse/Traverse.h"

#include <QDateTime>
#include <QString>

namespace quorvane {

class ReportLayout;

struct TraverseReportInput {
    QString file; // the traverse file, as named by the user
    Traverse traverse;
    int badRows = 0; // rows of the file that were not points of the plan
    ReportDetails details;
    QDateTime madeAt; // for the footer
};

class TraverseReport {
public:
    static QString defaultTitle() { return QStringLiteral("Duct traverse report"); }

    // Whether the file starts as a traverse file does. Reads its first line only;
    // false for anything that is not a regular file.
    static bool isTraverseFile(const QString &path);

    static void lay(const TraverseReportInput &input, ReportLayout &layout);

    // The whole report into `path` (a PDF), written beside it and renamed at the end.
    static bool write(const TraverseReportInput &input, const QString &path, QString *problem);
};

} // namespace quorvane
