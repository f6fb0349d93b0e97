#pragma once
// A program run to its end by a test, with nothing on its standard input.

#include <QProcess>
#include <QtTest>

#include <functional>

namespace quorvane {

struct ProcessRun {
    int status = -1; // -1: it did not start, did not end within a minute, or crashed
    QByteArray out;  // empty when the caller sent standard output elsewhere
    QByteArray err;
};

// Starts `program` in `process`, set up by the caller (environment, files, a
// child modifier), and waits for its end; `meanwhile` gets its standard error
// so far each time some arrives.
inline ProcessRun runToEnd(QProcess &process, const QString &program, const QStringList &arguments,
                           const std::function<void(const QByteArray &err)> &meanwhile = {})
{
    ProcessRun run;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        run.err += process.readAllStandardError();
        if (meanwhile)
            meanwhile(run.err);
    });
    process.start(program, arguments);
    if (!process.waitForStarted())
        return run;
    process.closeWriteChannel();
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.err += process.readAllStandardError();
    run.out = process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    return run;
}

} // namespace quorvane
