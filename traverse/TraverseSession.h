#pragma once
// One traverse run, for the window and quorvane-cli traverse alike: the traverse
// and its file, the point to take next, the take from the live session (take,
// redo, skip, a value typed by hand), the save after each point, the result, a
// saved traverse going on. The drivers only ask and tell.
//
// Nothing taken is lost to a failed save: the point stays here, the driver says
// why, and the next point, saveResult() or saveResultAs() writes the whole file.

#include "recording/FileAppender.h"
#include "traverse/LiveTake.h"
#include "traverse/Traverse.h"
#include "traverse/TraverseFile.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

namespace quorvane {

class LiveSession;

class TraverseSession : public QObject {
    Q_OBJECT
public:
    explicit TraverseSession(LiveSession &live, QObject *parent = nullptr);
    ~TraverseSession() override;

    // The time a traverse is planned and a point is taken; a test sets a fixed one.
    void setTimeSource(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const { return m_now(); }

    // A saved traverse of the same plan in `file` goes on with `setup`'s dwell and
    // design flow; without a file, a new traverse. The file is not written.
    struct Prepared {
        enum class Problem { None, NotATraverse, OtherPlan };
        std::optional<Traverse> traverse;
        Problem problem = Problem::None;
        QString error;     // why the file is not a traverse
        TraversePlan kept; // the plan the file holds, for OtherPlan
    };
    static Prepared prepare(const TraverseSetup &setup, const QString &file);

    // Starts `traverse` in `file`, which is written whole first: the header and
    // the points kept. Nothing starts when it cannot be written.
    AppendResult begin(const Traverse &traverse, const QString &file);
    // Goes on with the traverse saved in `file`; nothing changes when it is not one.
    TraverseFile::Loaded open(const QString &file);

    bool started() const { return m_traverse.has_value(); }
    const std::optional<Traverse> &traverse() const { return m_traverse; }
    QString fileName() const { return m_file; }
    // The point to take next: the first pending one, or one chosen; -1 when all are done.
    int current() const { return m_current; }
    // The point being taken, -1 when none is.
    int taking() const { return m_taking; }
    int lastDone() const { return m_lastDone; }
    bool running() const { return m_take.running(); }
    // Something taken is not in the file yet (its save failed).
    bool unsaved() const { return m_unsaved; }
    // "A3": the point's line and number.
    QString pointName(int index) const;

    // The point taken next; false when there is no such point or a take runs.
    bool choose(int index);
    // The point Redo takes again: the chosen one when it is done, else the last
    // one done; -1 when none is.
    int redoIndex() const;
    // Starts a take of point `index`; the reason when the meter allows none.
    QString startTake(int index);
    void cancelTake();
    // Nothing shown by the meter yet, not even "NO COM": a take waits for a reading.
    bool meterShowsNothingYet() const;
    // Skips the current point, or types its value in `unit`; the point's index,
    // -1 when there is no current point or a take runs.
    int skip();
    int typeValue(double velocity, const QString &unit);
    // The unit of a value typed by hand: the meter's when it shows a velocity, else
    // the traverse's.
    QString typedValueUnit() const;

    // Writes the whole file with the result (again after each point since).
    AppendResult saveResult();
    // The same into another file, which the traverse then goes on in.
    AppendResult saveResultAs(const QString &file);

    LiveTake &take() { return m_take; }
    LiveSession &live() { return m_live; }

signals:
    // A traverse began or was opened.
    void begun();
    void takeStarted(int index);
    void progressed(double share, int samples);
    // A point taken by the meter, kept and saved (or told by saveFailed).
    void pointTaken(int index);
    void takeFailed(int index, const QString &why);
    // The point is kept here, not in the file.
    void saveFailed(int index, const QString &file, const QString &reason);
    // The traverse's points or the current point changed.
    void changed();

private:
    void start(Traverse traverse, const QString &file, bool rewrite);
    void taken(const PointRecord &record);
    void failed(const QString &why);
    void store(int index, PointRecord record);

    LiveSession &m_live;
    LiveTake m_take;
    std::function<QDateTime()> m_now;
    std::optional<Traverse> m_traverse;
    QString m_file;
    // The file is written whole at the next save: its results no longer hold, or
    // a save failed.
    bool m_rewrite = false;
    bool m_unsaved = false;
    int m_current = -1;
    int m_taking = -1;
    int m_lastDone = -1;
};

} // namespace quorvane
