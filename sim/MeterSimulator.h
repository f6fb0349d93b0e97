#pragma once
// The simulated meter: sends the scenario's frames on the line at the chosen rate
// and carries out the console commands (pause, resume, garbage N, split, dump,
// next, quit). Every command is answered on report(), starting with its own name.

#include "sim/MeterLine.h"
#include "sim/Scenario.h"
#include "sim/SimulatorCommand.h"
#include "sim/SimulatorOptions.h"

#include <QObject>
#include <QTimer>

#include <random>

namespace quorvane::sim {

class MeterSimulator : public QObject {
    Q_OBJECT
public:
    // The pause between the two writes of a split frame.
    static constexpr int SplitGapMs = 100;
    // Silence after a logger image before frames go on: longer than the two
    // seconds after which a download takes the line's silence as the image's end.
    static constexpr int DumpQuietMs = 3000;

    MeterSimulator(const SimulatorOptions &options, MeterLine &line, QObject *parent = nullptr);

    void start();
    void execute(const QString &line);

    // The exact bytes a dump sends with these options.
    static QByteArray dumpBytes(const SimulatorOptions &options);

signals:
    void report(const QString &text);
    void quitRequested();

private:
    void run(const SimulatorCommand &command);
    void sendFrame();
    void finishSplit();
    void dump();
    void endDump();
    void sendNoticed(const QByteArray &bytes, const QString &what);

    SimulatorOptions m_options;
    MeterLine &m_line;
    Scenario m_scenario;
    std::mt19937 m_noise; // garbage and split points, apart from the readings
    QTimer m_frameTimer;
    QTimer m_splitTimer;
    QTimer m_dumpQuietTimer;
    QTimer m_pointTimer; // traverse: the probe moves on by itself
    QByteArray m_splitRest;
    QString m_pointAnswer; // the answer to "next", given with the new point's first frame

    bool m_paused = false;
    bool m_splitNext = false;
    bool m_dumping = false;
    bool m_waitingForDrain = false;
    bool m_dropping = false;
};

} // namespace quorvane::sim
