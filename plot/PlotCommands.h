#pragma once
// The rules of the plot window's commands that the command-line tool shares:
// the Y limits (the first limit entered after a load makes the other one the
// data's extreme), the X labels (times or record numbers) and the checks of a
// record range, whose messages are the user's texts, returned for the caller
// to show.

#include "plot/ChartModel.h"
#include "plot/PlotState.h"

#include <QString>

#include <optional>

namespace quorvane {

enum class YLimit { Min, Max };
enum class XLabels { Time, Sequence };

// The default answer offered for a limit: the current one, as the chart keeps it.
QString yLimitDefault(const ChartModel &chart, YLimit which);
// An answer to the limit's question; an empty answer fixes nothing but still
// counts as the user's limit for the other one's rule.
void applyYLimit(PlotState &state, ChartModel &chart, YLimit which, const QString &answer);

// Writes the X labels at points 1, 1 + k, ... from the collected times or as
// record numbers.
void applyXLabels(const PlotState &state, ChartModel &chart, XLabels which);

// A typed record number: read like a field value, then taken to the nearest whole number.
qint64 recordNumber(const QString &answer);

// "Total N records", the title of both range questions.
QString zoomTitle(qint32 recordCount);
// Why a start answer cannot be used, or nothing.
std::optional<QString> zoomStartProblem(qint64 start, qint32 recordCount);
// Why an end answer cannot be used with the start, or nothing; the typed texts
// go into the message about a range too long.
std::optional<QString> zoomEndProblem(qint64 start, qint64 end, qint32 recordCount, const QString &startText,
                                      const QString &endText);

} // namespace quorvane
