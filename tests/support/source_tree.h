// A file of the source tree (example song, scripts, test data), whatever folder the test
// runs in: the build passes the tree's path to every test program.
#pragma once
#include <string>

namespace tv::test {

inline std::string SourcePath(const std::string& relative) {
    return std::string(TONVALE_SOURCE_DIR) + "/" + relative;
}

} // namespace tv::test
