#include "meter/FrameCheck.h"

namespace quorvane {

namespace {

bool digitsValid(const MeterFrame &frame, int firstByte)
{
    for (int n = firstByte; n < firstByte + 4; ++n)
        if (frame.dataByte(n) > 9)
            return false;
    return true;
}

bool isRangeCode(quint8 code)
{
    return code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32;
}

} // namespace

bool isMeterFrame(const MeterFrame &frame)
{
    const quint8 flags1 = frame.dataByte(1);
    const quint8 unitCode = frame.dataByte(2);
    const quint8 flags3 = frame.dataByte(3);
    const quint8 flags4 = frame.dataByte(4);
    const quint8 rangeCode = frame.dataByte(5);
    const quint8 tempAreaCode = frame.dataByte(6);

    const bool flow = flags3 & 0x10;
    const bool held = flags3 & 0x01;
    const bool imperial = flags4 & 0x01;
    // The value reads "OL" whatever the range code and the value digits say.
    const bool valueOverload = (flags1 & 0x10) || (imperial && ((flags1 & 0x20) || rangeCode == 0));
    // The temperature reads "OL" or "-OL" whatever its code and digits say.
    const bool temperatureOverload = !flow && ((flags4 & 0x10) || (flags1 & 0x40));

    if (!valueOverload && (!isRangeCode(rangeCode) || !digitsValid(frame, 11)))
        return false;
    if (!flow && !held && unitCode > 4)
        return false;
    if (!temperatureOverload) {
        if (!digitsValid(frame, 7))
            return false;
        if (!flow && tempAreaCode != 8 && tempAreaCode != 16)
            return false;
    }
    return true;
}

} // namespace quorvane
