#pragma once
// What a report says besides the numbers: its title and the project fields a
// client expects, the design value and tolerance, the paper. The fields are
// remembered in the program's settings, so the next report starts from them.

#include <QPageSize>
#include <QString>

#include <optional>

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

    // The remembered text fields (not the design value, which belongs to one point,
    // nor the paper, which follows the locale unless asked for).
    static ReportDetails remembered();
    void remember() const;

    // Letter where the system's locale is one that uses it, else A4.
    static QPageSize::PageSizeId defaultPaper();
};

} // namespace quorvane
