#pragma once
// A file a command writes whole: an export, an image, a table of points, a raw
// image. A regular file, or a new one, is written beside and renamed into place
// once everything is on the disk, so a failure leaves the old one as it was; a
// target that exists and is not a regular file (a device, a named pipe, a
// socket) is written into where it is, never replaced; a symbolic link is
// followed, so its target is written and the link stays. Every failure keeps
// the system's reason from the call that failed ("No space left on device").

#include <QIODevice>
#include <QString>

namespace quorvane {

class OutputFile {
public:
    explicit OutputFile(const QString &path);
    // Unless committed, the file written beside is removed.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Whether the two names are one file: the same device and inode, links
    // followed. False when either cannot be found.
    static bool sameFile(const QString &path, const QString &other);
    // Whether `path` is the file open on the descriptor (standard input: 0).
    static bool isOpenOn(const QString &path, int descriptor);

    // A file name as a message shows it: control characters (a newline, an
    // escape) written as \n, \e, \x01, a byte that is no UTF-8 as \xe9, a
    // backslash as \\.
    static QString shown(const QString &path);

    // Opens the target (in place) or a new file beside it; false with errorString().
    bool open();
    // Writes go here; a failed write leaves its reason in errorString().
    QIODevice &device() { return m_device; }
    bool write(QByteArrayView bytes);

    // Everything written is flushed and on the disk; still beside the target.
    bool finish();
    // Puts the finished file in place (a rename); nothing to do for a target
    // written in place. finish() first when it has not been called.
    bool commit();
    // Drops what was written beside; a target written in place keeps what it got.
    void cancel();

    bool writesInPlace() const { return m_inPlace; }
    // The path written in the end: the target of a symbolic link.
    QString target() const { return m_target; }
    QString errorString() const;

private:
    // Writes straight to the descriptor and keeps the error number of a failed write.
    class Descriptor : public QIODevice {
    public:
        int fd = -1;
        int error = 0;

    protected:
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *data, qint64 size) override;
    };

    bool fail(const QString &reason);

    QString m_path;
    QString m_target;
    QString m_temporary; // beside the target, until renamed
    Descriptor m_device;
    int m_descriptor = -1;
    bool m_inPlace = false;
    bool m_finished = false;
    QString m_error;
};

} // namespace quorvane
