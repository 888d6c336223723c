// Plug-ins may leave floating-point exceptions unmasked; the host masks all six x87 and SSE
// exceptions again before it calls into a plug-in or runs callback code for one.
#pragma once

namespace tv {

void SecureFpu();

} // namespace tv
