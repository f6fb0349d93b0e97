#pragma once
// What a report says besides the numbers: its title and the project fields a
// client expects, the design value and tolerance, the paper. The fields that
// stay the same from one measuring point to the next (project, location,
// instrument, serial number, operator) are remembered in the program's
// settings; the title, the point and the notes belong to one report only.

#include <QPageSize>
#include <QString>

#include <optional>
#include <vector>

namespace quorvane {

struct ReportDetails {
    QString title;
    QString project;
    QString location;
    QString point; // duct or measuring point
    QString instrument;
    QString serial;
    QString calibrated; // calibration date, as typed
    QString operatorName;
    QString notes;
    std::optional<double> design;    // the value the mean is held against
    std::optional<double> tolerance; // percent either side of the design value
    QPageSize::PageSizeId paper = QPageSize::A4;

    // A field kept for the next report: its name (also the command-line option) and where it goes.
    struct RememberedField {
        const char *name;
        QString ReportDetails::*member;
    };
    static const std::vector<RememberedField> &rememberedFields();

    // The remembered fields, the others empty (the paper: the locale's).
    static ReportDetails remembered();
    // Keeps this report's remembered fields for the next one.
    void remember() const;

    // Letter where the system's locale is one that uses it, else A4.
    static QPageSize::PageSizeId defaultPaper();
};

} // namespace quorvane
