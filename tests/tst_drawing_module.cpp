// quorvane-cli finds its drawing module (plot and report) beside itself, as a
// Qt plugin, and says what is missing when it is not there.

#include "tests/support/TestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

class TestDrawingModule : public QObject {
    Q_OBJECT

private slots:
    void loadedFromBesideTheTool()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tool = dir.filePath(QStringLiteral("quorvane-cli"));
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_CLI), tool));
        const QString recording = dir.filePath(QStringLiteral("run.txt"));
        writeFile(recording, "12:00:00.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt O.K.,\r\n"
                             "12:00:01.0,    m/s,     45.00,     01.50,   25.3 C,   Normal,Batt O.K.,\r\n");
        const QString image = dir.filePath(QStringLiteral("run.png"));

        // Without the module: the reason, with the places looked in, and no image.
        QProcess plot;
        plot.start(tool, {QStringLiteral("plot"), recording, QStringLiteral("-o"), image});
        QVERIFY(plot.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(plot.readAllStandardError());
        QCOMPARE(plot.exitCode(), 3);
        const QString module = QFileInfo(QStringLiteral(QUORVANE_DRAWING_MODULE)).fileName();
        QVERIFY2(said.contains(QStringLiteral("quorvane-cli: plot cannot draw: %1 is missing (looked for %2")
                                   .arg(module, dir.filePath(module))),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("reinstall quorvane")), qPrintable(said));
        QVERIFY(!QFile::exists(image));

        // With it beside the tool, the plot is drawn.
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_DRAWING_MODULE), dir.filePath(module)));
        plot.start(tool, {QStringLiteral("plot"), recording, QStringLiteral("-o"), image});
        QVERIFY(plot.waitForFinished(60000));
        QVERIFY2(plot.exitCode() == 0, plot.readAllStandardError().constData());
        QVERIFY(QFileInfo(image).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestDrawingModule)
#include "tst_drawing_module.moc"
