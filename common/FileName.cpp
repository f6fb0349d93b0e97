#include "common/FileName.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr char16_t RawBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0.
qsizetype sequenceLength(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t code = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (end - at < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

// A run of valid UTF-8 as it stands: a byte order mark in a name is part of
// it, where QString::fromUtf8 would drop one at the run's start.
QString fromUtf8(const unsigned char *begin, const unsigned char *end)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(begin, end - begin));
}

} // namespace

QString FileName::decoded(QByteArrayView bytes)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    QString name;
    name.reserve(bytes.size());
    const unsigned char *run = begin; // the start of valid UTF-8 not yet decoded
    for (const unsigned char *at = begin; at < end;) {
        const qsizetype length = sequenceLength(at, end);
        if (length > 0) {
            at += length;
            continue;
        }
        name += fromUtf8(run, at);
        name += QChar(char16_t(RawBase + *at));
        run = ++at;
    }
    name += fromUtf8(run, end);
    return name;
}

int FileName::rawByte(QStringView name, qsizetype at)
{
    const char16_t u = name[at].unicode();
    // A low surrogate after a high one is half of a character, not a byte.
    if (u < RawBase + 0x80 || u > RawBase + 0xFF || (at > 0 && name[at - 1].isHighSurrogate()))
        return -1;
    return int(u - RawBase);
}

QByteArray FileName::encoded(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0; // the start of ordinary characters not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const int raw = rawByte(name, i);
        if (raw < 0)
            continue;
        bytes += QStringView(name).sliced(run, i - run).toUtf8();
        bytes += char(raw);
        run = i + 1;
    }
    bytes += QStringView(name).sliced(run).toUtf8();
    return bytes;
}

bool FileName::exists(const QString &name)
{
    struct stat info {};
    return !name.isEmpty() && ::stat(encoded(name).constData(), &info) == 0;
}

bool FileName::isFile(const QString &name)
{
    struct stat info {};
    return !name.isEmpty() && ::stat(encoded(name).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileName::isDir(const QString &name)
{
    struct stat info {};
    return !name.isEmpty() && ::stat(encoded(name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileName::isSymLink(const QString &name)
{
    struct stat info {};
    return !name.isEmpty() && ::lstat(encoded(name).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool FileName::openToRead(QFile &file, const QString &name, QString &problem)
{
    int fd;
    do
        fd = ::open(encoded(name).constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem = qt_error_string(errno);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        problem = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace quorvane
