// The reading-message parser behind quorvane-cli subscribe: any payload a
// broker may deliver on a subscribed topic. Checks besides the sanitizers: an
// accepted message carries one whole recording line of the fixed layout, and the
// message built again from what was parsed parses to the same reading.

#include "fuzz/FuzzInput.h"
#include "mqtt/ReadingMessage.h"
#include "recording/RecordingFile.h"

#include <cstdint>

using namespace quorvane;
using namespace quorvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView payload(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ReadingMessage> m = parseReadingMessage(payload);
    if (!m)
        return 0;
    check(m->line.size() == RecordingFile::LineLength + 2 && m->line.endsWith("\r\n"));
    check(m->line.indexOf('\n') == RecordingFile::LineLength + 1);
    check(RecordingFile::splitLine(m->line.chopped(2)).has_value());

    const std::optional<QByteArray> again = buildReadingMessage(m->line, m->date, m->sequence, m->run);
    check(again.has_value());
    const std::optional<ReadingMessage> back = parseReadingMessage(*again);
    check(back && back->line == m->line && back->sequence == m->sequence && back->run == m->run &&
          back->date == m->date && back->status == m->status && back->value == m->value);
    return 0;
}
