#pragma once
// File names as the system has them (bytes) and as the program holds them
// (QString), both ways without loss. Names are UTF-8; a byte that is not part
// of a valid UTF-8 sequence (a name written in Latin-1, say) is held as the
// lone surrogate U+DC80 + byte and written back as that byte, so a name given
// on the command line opens the very file the user named. QFile::encodeName
// would turn such a byte into U+FFFD and name another file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFile;

namespace quorvane {

class FileName {
public:
    // The name's bytes for the system calls.
    static QByteArray encoded(const QString &name);
    // The bytes of a name (an argument, a link's target) as a QString.
    static QString decoded(QByteArrayView bytes);
    // The byte that the character at `at` of a decoded() name stands for, or -1
    // when it is an ordinary character (or half of one).
    static int rawByte(QStringView name, qsizetype at);

    // QFileInfo's questions asked of the name's own bytes (links followed).
    static bool exists(const QString &name);
    static bool isFile(const QString &name);
    static bool isDir(const QString &name);
    // Whether the name itself is a symbolic link (a dangling one included).
    static bool isSymLink(const QString &name);
    // Opens `file` on the named file for reading; false with the system's reason in `problem`.
    static bool openToRead(QFile &file, const QString &name, QString &problem);
};

} // namespace quorvane
