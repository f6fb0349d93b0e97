#pragma once
// The seed of a randomized test. QUORVANE_TEST_SEED replays a failure with the
// seed it printed; without it each run draws a fresh one (or takes the test's
// fixed one). Either way the seed is printed before the test uses it.

#include <QRandomGenerator>
#include <QtGlobal>

#include <optional>

namespace quorvane {

inline quint32 testSeed(const char *what, std::optional<quint32> fixed = std::nullopt)
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("QUORVANE_TEST_SEED").toUInt(&ok);
    const quint32 seed = ok ? given : fixed.value_or(QRandomGenerator::global()->generate());
    qInfo("%s: seed %u (replay with QUORVANE_TEST_SEED=%u)", what, seed, seed);
    return seed;
}

} // namespace quorvane
