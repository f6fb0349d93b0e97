#pragma once
// What the plot window has on the screen, for its statistics and its report:
// the file, the field, the record range and the unit.

#include "stats/StatsTypes.h"

#include <QString>

#include <optional>

namespace quorvane {

struct PlotReportSource {
    QString file;
    StatsField field = StatsField::Value;
    qint64 from = 1;
    std::optional<qint64> to; // the file's last record when not given
    QString unit;             // the unit on the screen, proposed for the limits and the design value
};

} // namespace quorvane
