// Makes a waiting child ready to work at full speed: in a virtual machine each first touch of a
// page costs more than the work done on it, so a child started ahead of its job touches now
// what the job will touch (its code, a heap of the given size, some stack).
#pragma once
#include <cstddef>

namespace tv {

void WarmUpChild(std::size_t heapBytes);

} // namespace tv
