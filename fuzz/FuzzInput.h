#pragma once
// What the fuzz targets share: a check that stops the run as a finding, and the
// input as a regular file in memory, made once per process (writing a file on
// disk anew for every input would cost more than reading it). Readers open it
// by its path like any other file.

#include <QByteArrayView>
#include <QString>

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace quorvane::fuzz {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

inline int inputFile()
{
    static const int fd = ::memfd_create("quorvane-fuzz-input", MFD_CLOEXEC);
    check(fd >= 0);
    return fd;
}

inline const QString &inputPath()
{
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(inputFile());
    return path;
}

// The file becomes `body` written `times` times over.
inline void writeInput(QByteArrayView body, int times = 1)
{
    check(::ftruncate(inputFile(), 0) == 0);
    for (int i = 0; i < times; ++i)
        check(::pwrite(inputFile(), body.data(), size_t(body.size()), off_t(i) * body.size()) == body.size());
}

} // namespace quorvane::fuzz
