// The standard-input line source of quorvane-cli traverse and the simulator's
// console, on a pipe that does not block: the test writes in pieces and has the
// source read between them, when the pipe is empty too (EAGAIN), and only the
// closed pipe ends the input.

#include "common/InputLines.h"
#include "tests/support/TestSeed.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace quorvane;

namespace {

struct Pipe {
    Pipe()
    {
        if (::pipe(fds) == 0)
            ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    }
    ~Pipe()
    {
        closeWriter();
        if (fds[0] >= 0)
            ::close(fds[0]);
    }
    bool write(const QByteArray &bytes) const
    {
        return ::write(fds[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    void closeWriter()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};

QStringList linesOf(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &arguments : spy)
        lines << arguments.at(0).toString();
    return lines;
}

} // namespace

class TestInputLines : public QObject {
    Q_OBJECT
private slots:
    void emptyPipeIsNoEnd();
    void randomPiecesLoseNothing();
    void notifierReadsAsDataComes();
};

// Reads of an empty pipe between the pieces end nothing; a line split over
// pieces comes whole; the last line without its end comes at the end.
void TestInputLines::emptyPipeIsNoEnd()
{
    Pipe pipe;
    QVERIFY(pipe.fds[0] >= 0);
    InputLines input(pipe.fds[0]);
    QSignalSpy lines(&input, &InputLines::lineRead);
    QSignalSpy ended(&input, &InputLines::ended);

    input.readAvailable(); // nothing written yet: EAGAIN
    QVERIFY(ended.isEmpty());
    QVERIFY(pipe.write("one\ntw"));
    input.readAvailable();
    QCOMPARE(linesOf(lines), QStringList{QStringLiteral("one")});
    input.readAvailable();
    input.readAvailable();
    QVERIFY(ended.isEmpty());
    QVERIFY(!input.atEnd());
    QVERIFY(pipe.write("o\n\nthree"));
    input.readAvailable();
    QCOMPARE(linesOf(lines), (QStringList{"one", "two", ""}));
    QVERIFY(ended.isEmpty());
    pipe.closeWriter();
    input.readAvailable();
    QCOMPARE(linesOf(lines), (QStringList{"one", "two", "", "three"}));
    QCOMPARE(ended.size(), 1);
    QVERIFY(input.atEnd());
    // Once ended, it stays so.
    input.readAvailable();
    QCOMPARE(ended.size(), 1);
}

// Lines written in random pieces, with empty reads between them: every line
// arrives once, in order, and the end only after the last.
void TestInputLines::randomPiecesLoseNothing()
{
    QRandomGenerator random(testSeed("randomPiecesLoseNothing"));
    QByteArray all;
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        const QByteArray line = QByteArray::number(i) + QByteArray(int(random.bounded(0, 40)), 'x');
        expected << QString::fromLatin1(line);
        all += line + '\n';
    }
    Pipe pipe;
    InputLines input(pipe.fds[0]);
    QSignalSpy lines(&input, &InputLines::lineRead);
    QSignalSpy ended(&input, &InputLines::ended);
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype piece = std::min<qsizetype>(all.size() - at, random.bounded(1, 700));
        QVERIFY(pipe.write(all.mid(at, piece)));
        at += piece;
        // Reads until the pipe is empty, then once more on nothing.
        for (int reads = int(random.bounded(1, 4)); reads > 0; --reads)
            input.readAvailable();
        input.readAvailable();
        QVERIFY(ended.isEmpty());
    }
    pipe.closeWriter();
    input.readAvailable();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(linesOf(lines), expected);
}

// In the event loop the notifier reads as data comes; an empty pipe waits.
void TestInputLines::notifierReadsAsDataComes()
{
    Pipe pipe;
    InputLines input(pipe.fds[0]);
    QSignalSpy lines(&input, &InputLines::lineRead);
    QSignalSpy ended(&input, &InputLines::ended);
    QVERIFY(pipe.write("pause\n"));
    QTRY_COMPARE(lines.size(), 1);
    QVERIFY(pipe.write("res"));
    QVERIFY(pipe.write("ume\n"));
    QTRY_COMPARE(lines.size(), 2);
    QCOMPARE(linesOf(lines), (QStringList{"pause", "resume"}));
    QVERIFY(ended.isEmpty());
    pipe.closeWriter();
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(lines.size(), 2);
}

QTEST_GUILESS_MAIN(TestInputLines)
#include "tst_input_lines.moc"
