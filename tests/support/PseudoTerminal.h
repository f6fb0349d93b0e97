#pragma once
// A pseudo-terminal pair standing in for a serial cable: the program opens the
// slave path as its serial port, the test writes the meter's bytes to the master.

#include <QByteArray>
#include <QString>

namespace quorvane {

class PseudoTerminal {
public:
    // Opens a new pair with the slave in raw mode; isOpen() tells whether it worked.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return m_master >= 0; }
    // The device the program opens, e.g. /dev/pts/3.
    QString slavePath() const { return m_slavePath; }
    // Writes all bytes to the master side; false on failure.
    bool write(const QByteArray &bytes);
    // Everything the program has sent so far, waiting up to `timeoutMs` for the first byte.
    QByteArray read(int timeoutMs = 0);
    // Closes the master: for the program on the slave the device is gone.
    void close();

private:
    int m_master = -1;
    QString m_slavePath;
};

} // namespace quorvane
