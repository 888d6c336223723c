// MSG_SfArk in the bridge: decodes an sfArk archive with the system's sfArk library (and our
// callback shim) into the folder the host made for it, and tells the host the library's
// progress on the way. A crash of the library ends only the bridge.
#pragma once
#include "platform/frame_codec.h"

#include <cstdint>
#include <functional>

namespace tv {

// The request's payload: the archive's path, a zero byte, the folder's path. The answer: 1
// decoded (the folder holds kSfArkOutputName), 0 no archive or no library, negative the
// library's error (or -1 for a refused header or request).
std::int64_t ServeSfArk(const Frame& request, const std::function<void(int)>& progress);

} // namespace tv
