/*
 * Builds the parts every report shares: the title from the typed one or a fallback, the header
 * laid into a ReportLayout, and the footer text with the program's version and the time the report
 * was made.
 */
#include "report/ReportHeader.h"

#include "common/Version.h"
#include "report/ReportLayout.h"

#include <utility>
#include <vector>

namespace quorvane {

QString reportTitle(const ReportDetails &details, const QString &fallback)
{
    const QString title = details.title.trimmed();
    // Spaces alone count as no title; a typed title comes back trimmed.
    return title.isEmpty() ? fallback : title;
}

void layReportHeader(ReportLayout &layout, const ReportDetails &d, const QString &title,
                     const QString &subtitle)
{
    layout.title(title, subtitle);
    std::vector<std::pair<QString, QString>> project;
    const std::pair<const char *, QString> named[] = {
        {"Project", d.project},       {"Location", d.location},    {"Duct / point", d.point},
        {"Instrument", d.instrument}, {"Serial number", d.serial}, {"Calibrated", d.calibrated},
        {"Operator", d.operatorName},
    };
    // Fields blank or only spaces are left out, so an empty form adds no field block.
    for (const auto &[label, value] : named)
        if (!value.trimmed().isEmpty())
            project.emplace_back(QString::fromLatin1(label), value.trimmed());
    if (!project.empty())
        layout.fields(project);
    if (!d.notes.trimmed().isEmpty()) {
        // The notes go in one column across the page, under two points of space.
        layout.space(2);
        layout.fields({{QStringLiteral("Notes"), d.notes.trimmed()}}, 1);
    }
}

QString reportFooter(const QDateTime &madeAt)
{
    return QStringLiteral("Quorvane %1 · report made %2")
        .arg(QLatin1StringView(VersionText), madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

} // namespace quorvane
