#pragma once
// What the fuzz targets share: a check that stops the run as a finding, and the
// input as a regular file in memory, made once per process (writing a file on
// disk anew for every input would cost more than reading it). Readers open it
// by its path like any other file.

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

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

// The file becomes `body` written `times` times over. It is written over the
// last input and then cut to size, so that the pages both use are not given
// back and taken again, and in as few calls as the system takes pieces.
inline void writeInput(QByteArrayView body, int times = 1)
{
    const qsizetype total = body.size() * times;
    if (body.size() > 0) {
        std::vector<iovec> pieces(size_t(std::min(times, IOV_MAX)),
                                  iovec{const_cast<char *>(body.data()), size_t(body.size())});
        qsizetype at = 0;
        while (at < total) {
            // Whole copies from a copy's start, else the rest of a copy a short
            // write stopped in.
            ssize_t n;
            if (at % body.size() == 0) {
                const qsizetype copies =
                    std::min<qsizetype>((total - at) / body.size(), qsizetype(pieces.size()));
                n = ::pwritev(inputFile(), pieces.data(), int(copies), off_t(at));
            } else {
                const qsizetype from = at % body.size();
                n = ::pwrite(inputFile(), body.data() + from, size_t(body.size() - from), off_t(at));
            }
            check(n > 0);
            at += n;
        }
    }
    check(::ftruncate(inputFile(), off_t(total)) == 0);
}

// The input file's bytes as the readers find them, mapped for the checks'
// own reading of the file without another copy.
class MappedInput {
public:
    MappedInput()
    {
        struct stat info {};
        check(::fstat(inputFile(), &info) == 0);
        m_size = qsizetype(info.st_size);
        if (m_size > 0) {
            m_data = ::mmap(nullptr, size_t(m_size), PROT_READ, MAP_SHARED, inputFile(), 0);
            check(m_data != MAP_FAILED);
        }
    }
    ~MappedInput()
    {
        if (m_size > 0)
            ::munmap(m_data, size_t(m_size));
    }
    MappedInput(const MappedInput &) = delete;
    MappedInput &operator=(const MappedInput &) = delete;

    QByteArrayView bytes() const { return {static_cast<const char *>(m_data), m_size}; }

private:
    void *m_data = nullptr;
    qsizetype m_size = 0;
};

} // namespace quorvane::fuzz
