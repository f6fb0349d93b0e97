#pragma once
// Tells a frame the meter can send from line noise that happens to start with a
// CR. The decoders accept any bytes; the live reception asks this first and drops
// a frame that fails, so that noise is never shown or recorded as a reading.

#include "meter/MeterFrame.h"

namespace quorvane {

// False for a frame holding codes the meter never sends where they would decide
// what is shown: a digit byte above 9, a velocity unit code above 4, a range
// code that leaves the value without a text, a temperature decimal-point code
// that leaves the temperature without a text. A code that the decoders turn into
// a display of its own stays valid: a range code with an overload shown as "OL"
// (for example CFM with range code 0), digits under an "OL" they do not reach, a
// held frame's unit code (the unit box shows "HOLD"), any area decimal-point code
// in flow mode ("0000"). Bits the decoders do not evaluate are never checked.
bool isMeterFrame(const MeterFrame &frame);

} // namespace quorvane
