/*
 * Runs TDynamicLibrary against the system loader: opening, symbol lookup, closing, the error for a
 * missing library and the search order. The last test puts a library beside the executable, so the
 * program folder must be writable.
 */
#include "platform/dynamic_library.h"
#include "platform/file_util.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <filesystem>

namespace tv {
namespace {

TEST(DynamicLibrary, SystemLibraryAndSymbols) {
    TDynamicLibrary lib;
    ASSERT_TRUE(lib.Open("libm.so.6")) << lib.Error();
    auto cosine = lib.Function<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(lib.Symbol("no_such_symbol_here"), nullptr);
    lib.Close();
    EXPECT_FALSE(lib.IsOpen());
    // The same symbol was found before Close, so null here comes from the closed state.
    EXPECT_EQ(lib.Symbol("cos"), nullptr);
}

TEST(DynamicLibrary, MissingLibraryIsAnErrorNotACrash) {
    TDynamicLibrary lib;
    EXPECT_FALSE(lib.Open("libtonvale_missing.so.9"));
    EXPECT_FALSE(lib.Error().empty());
    EXPECT_FALSE(lib.IsOpen());
}

TEST(DynamicLibrary, ProgramFolderComesFirst) {
    // A copy of the math library under a name only the program folder holds.
    Dl_info info{};
    // The cast picks the double overload of cos; dladdr returns nonzero on success and fills in
    // the path of the library that holds it.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &info),
              0);
    // The process id keeps parallel runs from sharing one file.
    const std::string name = "libtv_probe_" + std::to_string(::getpid()) + ".so";
    const std::string local = ExecutableFolder() + name;
    ASSERT_TRUE(CopyFile(info.dli_fname, local));
    TDynamicLibrary lib;
    EXPECT_TRUE(lib.Open(name)) << lib.Error();
    EXPECT_EQ(lib.Path(), local);
    lib.Close();
    std::filesystem::remove(local);
}

} // namespace
} // namespace tv
