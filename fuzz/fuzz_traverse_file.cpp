// The traverse file reader: a file the user picks to resume a traverse or to
// report on it, read through TraverseFile::load as the window and the command
// line read it. Checks besides the sanitizers: load() and parse() of the same
// bytes agree; a traverse it reads saves and loads back equal, and saves again
// to the same bytes; the input made a traverse's name (quotes, commas, line
// ends and all) comes back whole from a save and a load.

#include "fuzz/FuzzInput.h"
#include "traverse/TraverseFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace quorvane;
using namespace quorvane::fuzz;

namespace {

const QString &savedPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("saved.csv"));
    return path;
}

bool sameSetup(const TraverseSetup &a, const TraverseSetup &b)
{
    return a.name == b.name && a.created == b.created && a.plan.duct == b.plan.duct &&
           a.plan.method == b.plan.method && a.plan.pointsPerLine == b.plan.pointsPerLine &&
           a.plan.lines == b.plan.lines && a.plan.offset == b.plan.offset &&
           a.dwellSeconds == b.dwellSeconds && a.designFlow == b.designFlow &&
           a.tolerancePercent == b.tolerancePercent;
}

// Saves the traverse as the programs do and loads it back.
TraverseFile::Loaded saveAndLoad(const Traverse &traverse, bool withResults, QByteArray *bytes)
{
    check(TraverseFile::write(savedPath(), traverse, withResults).ok);
    QFile file(savedPath());
    check(file.open(QIODevice::ReadOnly));
    *bytes = file.readAll();
    return TraverseFile::load(savedPath());
}

void checkRoundTrip(const Traverse &traverse, bool withResults)
{
    QByteArray saved;
    const TraverseFile::Loaded back = saveAndLoad(traverse, withResults, &saved);
    check(back.traverse.has_value() && back.badRows == 0 && back.hasResults == withResults);
    check(sameSetup(back.traverse->setup(), traverse.setup()));
    check(back.traverse->records() == traverse.records());
    QByteArray savedAgain;
    saveAndLoad(*back.traverse, withResults, &savedAgain);
    check(savedAgain == saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    writeInput(bytes);
    const TraverseFile::Loaded loaded = TraverseFile::load(inputPath());
    const TraverseFile::Loaded parsed = TraverseFile::parse(bytes, inputPath());
    check(loaded.error == parsed.error && loaded.badRows == parsed.badRows &&
          loaded.hasResults == parsed.hasResults &&
          loaded.traverse.has_value() == parsed.traverse.has_value());
    check(loaded.traverse.has_value() != !loaded.error.isEmpty());
    if (loaded.traverse) {
        check(sameSetup(loaded.traverse->setup(), parsed.traverse->setup()));
        check(loaded.traverse->records() == parsed.traverse->records());
        checkRoundTrip(*loaded.traverse, loaded.hasResults);
    }

    // Any text is a name the user may type.
    PlanRequest request;
    request.duct = Duct{DuctShape::Round, 400, 400, LengthUnit::Millimetre};
    request.method = TraverseMethod::LogTchebycheff;
    request.pointsPerLine = 6;
    request.lines = 2;
    const PlanOutcome plan = makeTraversePlan(request);
    check(plan.plan.has_value());
    TraverseSetup setup;
    setup.plan = *plan.plan;
    setup.name = QString::fromUtf8(bytes);
    checkRoundTrip(Traverse(setup), false);
    return 0;
}
