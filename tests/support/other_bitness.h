// Some kernels refuse 32-bit programs ("Exec format error"). The cross-bitness tests ask here
// first: the tree's probe program of the other bitness is run once per test program.
#pragma once
#include <string>

namespace tv::test {

// Empty when programs of the other bitness run on this machine; otherwise the reason they
// do not, for GTEST_SKIP.
const std::string& OtherBitnessSkipReason();

} // namespace tv::test
