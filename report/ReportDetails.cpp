#include "report/ReportDetails.h"

#include <QLocale>
#include <QSettings>

namespace quorvane {

namespace {

// The window and the command-line tool share one settings file.
template <typename Use> void withSettings(Use &&use)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvane"),
                       QStringLiteral("Quorvane"));
    use(settings);
}

struct Field {
    const char *key;
    QString ReportDetails::*member;
};

constexpr Field Fields[] = {
    {"report/title", &ReportDetails::title},           {"report/project", &ReportDetails::project},
    {"report/location", &ReportDetails::location},     {"report/point", &ReportDetails::point},
    {"report/instrument", &ReportDetails::instrument}, {"report/serial", &ReportDetails::serial},
    {"report/calibrated", &ReportDetails::calibrated}, {"report/operator", &ReportDetails::operatorName},
    {"report/notes", &ReportDetails::notes},
};

} // namespace

ReportDetails ReportDetails::remembered()
{
    ReportDetails details;
    details.paper = defaultPaper();
    withSettings([&](QSettings &s) {
        for (const Field &f : Fields)
            details.*f.member = s.value(QLatin1StringView(f.key)).toString();
    });
    return details;
}

void ReportDetails::remember() const
{
    withSettings([&](QSettings &s) {
        for (const Field &f : Fields)
            s.setValue(QLatin1StringView(f.key), this->*f.member);
    });
}

QPageSize::PageSizeId ReportDetails::defaultPaper()
{
    switch (QLocale::system().territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::Chile:
    case QLocale::Colombia:
        return QPageSize::Letter;
    default:
        return QPageSize::A4;
    }
}

} // namespace quorvane
