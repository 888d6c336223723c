// The mount roots of the running system, read from the mount table. They stand for the drive
// letters of paths written on other systems.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Mount points of a mount-table text (/proc/self/mounts format: octal escapes decoded), each
// with a trailing "/", without duplicates, in table order.
std::vector<std::string> ParseMountRoots(std::string_view mountsText);
// The mount roots of /proc/self/mounts; just "/" when the table cannot be read.
std::vector<std::string> ReadMountRoots();

} // namespace tv
