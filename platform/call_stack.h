// Call-stack dump into the debug log, for faults that are reported but not thrown.
#pragma once

namespace tv {

// Writes the current call stack to the debug log, one line per frame, without the frames of
// the dump itself.
void Show_Stack();

} // namespace tv
