// The windows the main window opens beside the live loop: the viewer, the plot
// window and the datalogger, made at first use and kept; the plot window pauses
// polling without costing a running recording its lines.

#include "logger/ui/LoggerWindow.h"
#include "plot/ui/PlotWindow.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"
#include "viewer/ui/FileViewer.h"

#include <QtTest>

using namespace quorvane;

class TestFileWindows : public QObject {
    Q_OBJECT

private slots:
    void eachWindowOpensOnceAndStays()
    {
        MainWindowFixture w;
        w.action(QStringLiteral("ViewFile"))->trigger();
        w.action(QStringLiteral("PlotDataFromFile"))->trigger();
        w.action(QStringLiteral("logger_DMM"))->trigger();
        const auto shown = [&](const QString &title) {
            QList<QWidget *> found;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->windowTitle() == title && window->isVisible())
                    found << window;
            return found.size();
        };
        QCOMPARE(shown(QStringLiteral("View")), 1);
        QCOMPARE(shown(QStringLiteral("Quorvane  --  Plot Data ")), 1);
        QCOMPARE(shown(QStringLiteral("Datalogger Anemometer")), 1);

        // Opened again: the same windows, no second one.
        w.action(QStringLiteral("ViewFile"))->trigger();
        w.action(QStringLiteral("logger_DMM"))->trigger();
        QCOMPARE(w.window.findChildren<FileViewer *>().size(), 1);
        QCOMPARE(w.window.findChildren<LoggerWindow *>().size(), 1);
    }

    void plotWindowPausesPollingButNotARecording()
    {
        MainWindowFixture w;
        w.openMemoryPort();
        w.session().SetPolling(1);
        w.action(QStringLiteral("PlotDataFromFile"))->trigger();
        QVERIFY(!w.session().isPolling());
        PlotWindow *plot = w.window.findChild<PlotWindow *>();
        QVERIFY(plot);
        plot->close();
        QVERIFY(w.session().isPolling());

        // With a recording running, opening the plot window leaves the ticks on
        // and the next sample is written.
        const QString file = w.folder.filePath(QStringLiteral("run.txt"));
        w.dialogs.inputAnswers << file;
        w.window.askRecordingFile();
        w.window.startRecording();
        w.action(QStringLiteral("PlotDataFromFile"))->trigger();
        QVERIFY(w.session().isPolling());
        w.receive(velocityFrame({0, 1, 2, 3}));
        w.sampleAt(9 * 3600 + 5 * 60 + 7.0);
        QCOMPARE(readAll(file).count('\n'), 1);
    }
};

QTEST_MAIN(TestFileWindows)
#include "tst_file_windows.moc"
