/*
 * Loads and stores the report fields that carry over from one report to the next, in the
 * user-scope native settings under "report/<name>", and picks the default paper from the system
 * locale's territory. remembered() and remember() both walk the rememberedFields() table through
 * member pointers, so a field added there is read and written alike; remember() also deletes the
 * keys of the per-report fields.
 */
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

// "project" becomes the key "report/project".
QString settingsKey(const char *name)
{
    return QStringLiteral("report/") + QLatin1StringView(name);
}

// Kept by earlier versions, which carried them into the next report of another point.
constexpr const char *Forgotten[] = {"title", "point", "calibrated", "notes"};

} // namespace

const std::vector<ReportDetails::RememberedField> &ReportDetails::rememberedFields()
{
    static const std::vector<RememberedField> fields{
        {"project", &ReportDetails::project},       {"location", &ReportDetails::location},
        {"instrument", &ReportDetails::instrument}, {"serial", &ReportDetails::serial},
        {"operator", &ReportDetails::operatorName},
    };
    return fields;
}

ReportDetails ReportDetails::remembered()
{
    ReportDetails details;
    details.paper = defaultPaper();
    // A key never stored reads as an invalid QVariant, whose toString() is empty, so a first run
    // gives empty fields.
    withSettings([&](QSettings &s) {
        for (const RememberedField &f : rememberedFields())
            details.*f.member = s.value(settingsKey(f.name)).toString();
    });
    return details;
}

void ReportDetails::remember() const
{
    withSettings([&](QSettings &s) {
        for (const RememberedField &f : rememberedFields())
            s.setValue(settingsKey(f.name), this->*f.member);
        // Removed on each save, so these per-report fields never come back from the settings even
        // when a key for them is there.
        for (const char *name : Forgotten)
            s.remove(settingsKey(name));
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
