#pragma once
// What every kind of report shares: the title with its subtitle, the project
// fields and notes under it, and the footer's text. One place, so that a
// recording's report and a traverse's read as one family.

#include "report/ReportDetails.h"

#include <QDateTime>
#include <QString>

namespace quorvane {

class ReportLayout;

// The title typed, or `fallback` when none was.
QString reportTitle(const ReportDetails &details, const QString &fallback);

// The title, the subtitle, the project fields that are filled in and the notes.
void layReportHeader(ReportLayout &layout, const ReportDetails &details, const QString &title,
                     const QString &subtitle);

// "Quorvane VERSION · report made yyyy-MM-dd HH:mm"; the layout adds "page N of M".
QString reportFooter(const QDateTime &madeAt);

} // namespace quorvane
