/*
 * Runs one traverse between the live meter and its file. prepare() decides whether a file holds a
 * traverse to go on with, and begin() or open() passes a traverse to start(). Takes, skips and
 * typed values all end in store(), which saves after each point: it appends one point while the
 * file is sound, and writes the whole file again once m_rewrite is set by a failed save or by
 * results written at its end. m_current, m_taking and m_lastDone are indices into the traverse's
 * points, -1 for none. LiveTake's outcomes come back through taken() and failed(), which clear
 * m_taking first.
 */
#include "traverse/TraverseSession.h"

#include "session/LiveSession.h"
#include "traverse/TraverseResult.h"
#include "traverse/VelocityUnits.h"

#include <QFileInfo>

namespace quorvane {

TraverseSession::TraverseSession(LiveSession &live, QObject *parent)
    : QObject(parent), m_live(live), m_take(live), m_now([] { return QDateTime::currentDateTime(); })
{
    connect(&m_take, &LiveTake::taken, this, &TraverseSession::taken);
    connect(&m_take, &LiveTake::failed, this, &TraverseSession::failed);
    // progressed is a signal here too, so the take's progress passes straight on to the drivers.
    connect(&m_take, &LiveTake::progressed, this, &TraverseSession::progressed);
}

TraverseSession::~TraverseSession() = default;

TraverseSession::Prepared TraverseSession::prepare(const TraverseSetup &setup, const QString &file)
{
    Prepared prepared;
    // No file: a new traverse from setup, with problem None.
    if (!QFileInfo::exists(file)) {
        prepared.traverse = Traverse(setup);
        return prepared;
    }
    // An existing traverse of the same duct goes on; anything else is never overwritten.
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    if (!loaded.traverse) {
        prepared.problem = Prepared::Problem::NotATraverse;
        prepared.error = loaded.error;
        return prepared;
    }
    const TraversePlan &kept = loaded.traverse->plan();
    const TraversePlan &asked = setup.plan;
    // Only these fields must match; dwell, design flow and tolerance come from setup below.
    if (kept.duct != asked.duct || kept.method != asked.method || kept.pointsPerLine != asked.pointsPerLine ||
        kept.lines != asked.lines || kept.offset != asked.offset) {
        prepared.problem = Prepared::Problem::OtherPlan;
        prepared.kept = kept;
        return prepared;
    }
    Traverse traverse = *loaded.traverse;
    // The dwell always comes from setup.
    traverse.setup().dwellSeconds = setup.dwellSeconds;
    // Without a design flow in setup, the file's design flow and tolerance stay.
    if (setup.designFlow) {
        traverse.setup().designFlow = setup.designFlow;
        traverse.setup().tolerancePercent = setup.tolerancePercent;
    }
    prepared.traverse = std::move(traverse);
    return prepared;
}

AppendResult TraverseSession::begin(const Traverse &traverse, const QString &file)
{
    // start() resets m_taking, so the running take's point would be dropped when it arrived.
    if (m_take.running())
        return {false, QStringLiteral("a point is being taken")};
    // The header (and the points kept) are on the disk before the first take.
    AppendResult written = TraverseFile::write(file, traverse, false);
    // Only a written file starts. rewrite is false because the file was just written whole.
    if (written.ok)
        start(traverse, file, false);
    return written;
}

TraverseFile::Loaded TraverseSession::open(const QString &file)
{
    TraverseFile::Loaded loaded = TraverseFile::load(file);
    // While a take runs, the loaded traverse is returned but not started.
    if (loaded.traverse && !m_take.running())
        // Results at the end of the file no longer hold once a point changes.
        start(*loaded.traverse, file, loaded.hasResults);
    return loaded;
}

void TraverseSession::start(Traverse traverse, const QString &file, bool rewrite)
{
    // Nothing of the traverse before stays.
    m_traverse = std::move(traverse);
    m_file = file;
    m_rewrite = rewrite;
    m_unsaved = false;
    m_lastDone = -1;
    m_taking = -1;
    // The point to take first when the traverse starts.
    m_current = m_traverse->nextPending();
    emit begun();
    emit changed();
}

QString TraverseSession::pointName(int index) const
{
    const TraversePoint &point = m_traverse->point(index);
    return point.line + QString::number(point.number);
}

bool TraverseSession::choose(int index)
{
    // Choosing the point already current returns false and emits nothing.
    if (!m_traverse || m_take.running() || index < 0 || index >= m_traverse->pointCount() ||
        index == m_current)
        return false;
    m_current = index;
    emit changed();
    return true;
}

int TraverseSession::redoIndex() const
{
    if (!m_traverse)
        return -1;
    // The chosen point counts only once its record is no longer pending; otherwise Redo falls back
    // to the last point stored.
    if (m_current >= 0 && m_traverse->record(m_current).state != PointRecord::State::Pending)
        return m_current;
    return m_lastDone;
}

QString TraverseSession::startTake(int index)
{
    if (!m_traverse || index < 0 || index >= m_traverse->pointCount())
        return QStringLiteral("There is no such point.");
    if (m_take.running())
        return QStringLiteral("A point is being taken.");
    // The dwell in ms comes from the traverse. A non-empty string is LiveTake's refusal, passed on
    // as is, and m_taking stays -1.
    QString refusal = m_take.start(m_traverse->dwellMs());
    if (!refusal.isEmpty())
        return refusal;
    m_taking = index;
    emit takeStarted(index);
    emit changed();
    return QString();
}

void TraverseSession::cancelTake()
{
    if (!m_take.running())
        return;
    m_take.cancel();
    // A result that still arrives finds m_taking at -1 and is dropped.
    m_taking = -1;
    emit changed();
}

bool TraverseSession::meterShowsNothingYet() const
{
    const Reading &reading = m_live.current();
    // True when the reading has a signal but no unit yet.
    return reading.unit == Unit::None && reading.hasSignal();
}

void TraverseSession::taken(const PointRecord &record)
{
    // m_taking is cleared before store() and the signals, so a driver reacting to pointTaken can
    // start the next take. A result after cancelTake() finds -1 and is dropped.
    const int index = std::exchange(m_taking, -1);
    if (!m_traverse || index < 0)
        return;
    PointRecord stamped = record;
    // The stored time comes from now(), so a fixed time source set by a test is what lands in the
    // file.
    stamped.time = now();
    store(index, stamped);
    emit pointTaken(index);
    emit changed();
}

void TraverseSession::failed(const QString &why)
{
    const int index = std::exchange(m_taking, -1);
    if (!m_traverse || index < 0)
        return;
    emit takeFailed(index, why);
    emit changed();
}

int TraverseSession::skip()
{
    if (!m_traverse || m_take.running() || m_current < 0)
        return -1;
    PointRecord skipped;
    skipped.state = PointRecord::State::Skipped;
    skipped.time = now();
    const int index = m_current;
    store(index, skipped);
    emit changed();
    return index;
}

int TraverseSession::typeValue(double velocity, const QString &unit)
{
    if (!m_traverse || m_take.running() || m_current < 0)
        return -1;
    PointRecord record;
    record.state = PointRecord::State::Manual;
    // A typed value has no spread: its minimum and maximum are the value itself.
    record.velocity = record.minimum = record.maximum = velocity;
    record.unit = unit;
    record.time = now();
    const int index = m_current;
    store(index, record);
    emit changed();
    return index;
}

QString TraverseSession::typedValueUnit() const
{
    // The unit the meter's readout shows. When that is not a velocity (a flow unit or nothing),
    // the unit of the points so far is used, and m/s before any point has a value.
    QString unit = m_live.boxes().text(ReadoutBoxes::Unit);
    if (isVelocityUnit(unit) || !m_traverse)
        return unit;
    const TraverseResult result = computeResult(*m_traverse);
    return result.valid() ? result.unit : QStringLiteral("m/s");
}

void TraverseSession::store(int index, PointRecord record)
{
    m_traverse->setRecord(index, record);
    // A file whose results no longer hold, or that missed a point, is written anew.
    const AppendResult saved = m_rewrite ? TraverseFile::write(m_file, *m_traverse, false)
                                         : TraverseFile::appendPoint(m_file, *m_traverse, index);
    // After a successful save, later points append. After a failure, the flag stays set, so the
    // next save writes everything this session holds.
    m_rewrite = !saved.ok;
    m_unsaved = !saved.ok;
    m_lastDone = index;
    // The search for the next point to take starts after the one just stored.
    m_current = m_traverse->nextPending(index + 1);
    if (!saved.ok)
        emit saveFailed(index, m_file, saved.reason);
}

AppendResult TraverseSession::saveResult()
{
    if (!m_traverse)
        return {false, QStringLiteral("no traverse is open")};
    AppendResult written = TraverseFile::write(m_file, *m_traverse, true);
    // Another point after this one rewrites the file without the results; after a
    // failure, with what is kept here.
    m_rewrite = true;
    // m_unsaved clears only on success; m_rewrite stays set either way.
    if (written.ok)
        m_unsaved = false;
    return written;
}

AppendResult TraverseSession::saveResultAs(const QString &file)
{
    if (!m_traverse)
        return {false, QStringLiteral("no traverse is open")};
    AppendResult written = TraverseFile::write(file, *m_traverse, true);
    // On failure the session stays on its old file, with its flags unchanged.
    if (written.ok) {
        m_file = file;
        m_rewrite = true;
        m_unsaved = false;
    }
    return written;
}

} // namespace quorvane
