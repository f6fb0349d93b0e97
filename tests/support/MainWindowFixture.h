#pragma once
// The main window on the doubles (a scripted dialog, a recording printer, a fake
// clock, no system ports), in a folder of its own, with a way to reach its
// widgets by their control names. The port is an in-memory double unless a test
// hands in a real one.

#include "app/MainWindow.h"
#include "app/StatusWindow.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/NamedChild.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace quorvane {

struct MainWindowFixture {
    // `port`: a real port to use instead of the in-memory one; `printer`: a
    // printer to use instead of the recording one.
    explicit MainWindowFixture(SerialComm *port = nullptr, Printer *printerToUse = nullptr)
        : comm(port ? *port : memoryComm),
          window(globals, Services{comm, clock, dialogs, printerToUse ? *printerToUse : printer,
                                   [] { return PortNames({}, {}); }, folder.path()})
    {
        window.setStatusWindow(&status);
        window.setExitHandler([this] { ++exits; });
    }

    LiveSession &session() { return window.session(); }

    // The in-memory port, opened as COM 1 (start-up without a saved port leaves it closed).
    void openMemoryPort()
    {
        memoryComm.setPortNumber(1);
        memoryComm.open();
    }

    // One frame through the reception, as a reception tick takes it.
    void receive(const QByteArray &frame)
    {
        memoryComm.feed(frame);
        session().receptionTick();
    }

    // The sample tick at the given time of day, then the next reception tick.
    void sampleAt(double seconds)
    {
        clock.seconds = seconds;
        session().sampleTick();
        session().receptionTick();
    }

    template <typename T = QWidget> T *widget(const QString &name) const
    {
        return namedChild<T>(window, name);
    }
    QAction *action(const QString &name) const { return widget<QAction>(name); }
    QMenu *menu(const QString &name) const { return widget<QMenu>(name); }
    // The text a box shows (index as in Label1(index)).
    QString box(int index) const { return widget<QLabel>(indexedName("Label1", index))->text(); }

    QTemporaryDir folder;
    MemorySerialComm memoryComm;
    SerialComm &comm;
    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    Globals globals;
    StatusWindow status;
    MainWindow window;
    int exits = 0;
};

} // namespace quorvane
