// The three programs' own options, run as programs: --version tells the build's
// version, the window program's --help and --version need no display, and
// --data-folder (what the desktop menu starts it with) moves the working folder
// into the per-user data folder while a start from a terminal stays where it is;
// quorvane-cli links the graphics libraries only in its drawing module.

#include "common/Version.h"
#include "platform/WindowStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

struct Output {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Output runToEnd(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Output o;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return o;
    }
    o.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    o.out = process.readAllStandardOutput();
    o.err = process.readAllStandardError();
    return o;
}

// The working folder of a running process, as the system sees it.
QString workingFolderOf(qint64 pid)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
}

} // namespace

class ProgramsTest : public QObject {
    Q_OBJECT

private slots:
    void versionIsTheProjectVersion()
    {
        QCOMPARE(QByteArray(VersionText), QByteArray(QUORVANE_PROJECT_VERSION));
    }

    void everyProgramAnswersVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::newRow("window") << QStringLiteral(QUORVANE_WINDOW) << QStringLiteral("quorvane");
        QTest::newRow("cli") << QStringLiteral(QUORVANE_CLI) << QStringLiteral("quorvane-cli");
        QTest::newRow("simulator") << QStringLiteral(QUORVANE_METER_SIM)
                                   << QStringLiteral("quorvane-meter-sim");
    }

    void everyProgramAnswersVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        // No display at all: the window program must answer before it needs one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const Output o = runToEnd(program, {QStringLiteral("--version")}, environment);
        QCOMPARE(o.status, 0);
        QCOMPARE(QString::fromLatin1(o.out),
                 name + u' ' + QLatin1StringView(QUORVANE_PROJECT_VERSION) + u'\n');
        QCOMPARE(o.err, QByteArray());
    }

    // The help of a command that draws is text only: no display, no platform
    // plugin, nothing on standard error.
    void cliHelpOfDrawingCommandsWithoutDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        for (const QStringList &arguments : {QStringList{"plot", "--help"}, QStringList{"help", "plot"},
                                             QStringList{"plot", "--no-such-option"}}) {
            const Output o = runToEnd(QStringLiteral(QUORVANE_CLI), arguments, environment);
            QCOMPARE(o.status, arguments.contains(u"--no-such-option") ? 1 : 0);
            QVERIFY2(o.out.isEmpty() == (o.status != 0), o.out.constData());
            QVERIFY2(o.status != 0 || o.err.isEmpty(), o.err.constData());
            QVERIFY2(o.status == 0 || !o.err.contains("QStandardPaths"), o.err.constData());
        }
    }

    // quorvane-cli loads the graphics libraries only with its drawing module, for
    // plot and report: every other command starts without them.
    void cliNeedsGraphicsLibrariesOnlyInItsDrawingModule()
    {
        const QString cli = QStringLiteral(QUORVANE_CLI);
        const QString module = QFileInfo(cli).dir().filePath(QStringLiteral("quorvane-cli-drawing.so"));
        const auto needed = [](const QString &file) {
            const Output o = runToEnd(QStringLiteral("readelf"), {QStringLiteral("-d"), file},
                                      QProcessEnvironment::systemEnvironment());
            return o.status == 0 ? o.out : QByteArray("readelf failed");
        };
        const QByteArray tool = needed(cli), drawing = needed(module);
        QVERIFY2(tool.contains("libQt6Core"), tool.constData());
        for (const char *library : {"libQt6Gui", "libQt6Widgets", "libQt6Charts"})
            QVERIFY2(!tool.contains(library), library);
        QVERIFY2(drawing.contains("libQt6Widgets"), drawing.constData());
    }

    void windowHelpWithoutDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const Output o = runToEnd(QStringLiteral(QUORVANE_WINDOW), {QStringLiteral("--help")}, environment);
        QCOMPARE(o.status, 0);
        QVERIFY(o.out.startsWith("Usage: quorvane [--data-folder]\n"));
        QVERIFY(o.out.contains("--version"));
    }

    void windowStartOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("parsed"); // version, help, data folder
        QTest::newRow("none") << QStringList{} << "000";
        QTest::newRow("data folder") << QStringList{"--data-folder"} << "001";
        QTest::newRow("Qt's own options pass")
            << QStringList{"-platform", "offscreen", "--data-folder"} << "001";
        QTest::newRow("version") << QStringList{"--version"} << "100";
        QTest::newRow("help") << QStringList{"-h"} << "010";
        QTest::newRow("after --") << QStringList{"--", "--version"} << "000";
    }

    void windowStartOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, parsed);
        const WindowStart start = WindowStart::parse(arguments);
        QCOMPARE(QStringLiteral("%1%2%3").arg(start.version).arg(start.help).arg(start.dataFolder), parsed);
    }

    void enteringAFolder()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        const QString nested = dir.filePath(QStringLiteral("share/Quorvane"));
        QString error;
        QVERIFY(WindowStart::enterFolder(nested, &error));
        QCOMPARE(QDir::currentPath(), nested);

        // A file where the folder should be: the working folder stays, the reason is told.
        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!WindowStart::enterFolder(dir.filePath(QStringLiteral("blocked/Quorvane")), &error));
        QVERIFY2(error.contains(QStringLiteral("blocked/Quorvane cannot be created")), qPrintable(error));
        QCOMPARE(QDir::currentPath(), nested);
        QVERIFY(QDir::setCurrent(before));
    }

    // The window program started as the desktop menu starts it works in the data
    // folder; started without the option it works where it was started.
    void windowWorkingFolder_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("desktop menu") << true;
        QTest::newRow("terminal") << false;
    }

    void windowWorkingFolder()
    {
        QFETCH(bool, fromMenu);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("started-here")));
        const QString startFolder = home.filePath(QStringLiteral("started-here"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess window;
        window.setProcessEnvironment(environment);
        window.setWorkingDirectory(startFolder);
        window.start(QStringLiteral(QUORVANE_WINDOW),
                     fromMenu ? QStringList{QStringLiteral("--data-folder")} : QStringList{});
        QVERIFY(window.waitForStarted());
        const QString expected = fromMenu ? home.filePath(QStringLiteral("data/Quorvane")) : startFolder;
        // Without commport.dat the program waits in its first message box: it is up.
        QTRY_COMPARE_WITH_TIMEOUT(workingFolderOf(window.processId()), expected, 10000);
        QCOMPARE(QFileInfo(expected).isDir(), true);
        window.kill();
        window.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(ProgramsTest)
#include "tst_programs.moc"
