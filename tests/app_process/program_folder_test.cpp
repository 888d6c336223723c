// The program folder as the build leaves it and as an install lays it out: the program, the
// bridge programs, the sfArk shim and decoder side by side. The installed program opens a default
// SoundFont that is an sfArk archive through the system's sfArk library, with nothing in the
// environment telling it where its files are.
#include "platform/audio_rtaudio.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "tests/app_process/program_run.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/jack_server.h"
#include "tests/support/sfark_writer.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Installs the program component of this build under a fresh prefix; its program folder.
std::string InstallProgram() {
    const std::string prefix = TempPath("prefix");
    const std::string out = Run("cmake --install '" TONVALE_BINARY_DIR "' --component program "
                                "--prefix '" +
                                prefix + "' 2>&1");
    if (!fs::exists(prefix + "/lib/tonvale/Tonvale2x64")) ADD_FAILURE() << out;
    return prefix + "/lib/tonvale/";
}

void ExpectProgramFolder(const std::string& folder) {
    for (const char* file :
         {"Tonvale2x64", "TVXBR64TO32", "libtonvale_sfark_shim.so", "tonvale_sfark_decode",
          "tonvale_ogg_decode", "Tonvale.html", "tonvale-batch-worker"})
        EXPECT_TRUE(fs::exists(folder + file)) << folder + file;
    // The 32-bit bridge comes from the other tree once that is built: a file of its own, never
    // a link that dangles when that tree is gone.
    const fs::path other = folder + "TVXBR32TO64";
    EXPECT_FALSE(fs::is_symlink(other)) << other;
    EXPECT_EQ(fs::exists(other), fs::exists(TONVALE_OTHER_BRIDGE)) << other;
}

TEST(ProgramFolder, BuildAndInstallLayOutTheSameFolder) {
    ExpectProgramFolder(fs::path(TONVALE_PROGRAM).parent_path().string() + "/");
    const std::string installed = InstallProgram();
    ExpectProgramFolder(installed);
    const fs::path link = fs::path(installed) / "../../bin/Tonvale2x64";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::canonical(link), fs::canonical(installed + "Tonvale2x64"));
}

TEST(ProgramFolder, InstalledProgramOpensAnSfArkDefaultSoundFont) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    // The library needs the host callbacks of the shim loaded before it.
    const std::string shim = fs::path(TONVALE_PROGRAM).parent_path() / "libtonvale_sfark_shim.so";
    void* callbacks = dlopen(shim.c_str(), RTLD_NOW | RTLD_GLOBAL);
    void* library = callbacks ? dlopen("libsfark.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (library) dlclose(library);
    if (callbacks) dlclose(callbacks);
    if (!library) GTEST_SKIP() << "libsfark.so.0 cannot be loaded here";
    // An audio device (JACK's dummy), so the start shows no box of a machine without one.
    JackServer jack;
    if (!WaitUntil([&] { return !jack.Running() || RtAudioDevice::AnyDevice(); }, 10s) ||
        !jack.Running())
        GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    const std::string program = InstallProgram() + "Tonvale2x64";

    const std::vector<uint8_t> bank = ReadBytes(TimGm6mbPath());
    const std::string archive = TempPath("GM.sfArk");
    const Bytes packed = SfArkArchive(bank, "GM.sf2");
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
    ForceDirectories(UserDataFolder());
    {
        DirectIniFile ini(UserDataFolder() + "Tonvale.ini");
        ini.WriteString("Files", "Default SoundFont", archive);
        ini.WriteBool("Options", "Start with parameter", false);
    }
    const std::string song = WriteSong("Piano", 0);
    setenv("TONVALE_DEBUG", "1", 1);
    const std::string log = TempPath("program.log");
    TestChild running;
    ASSERT_TRUE(StartProgramLogged(running, program, {song}, log));
    const bool opened = WaitUntil(
        [&] { return ReadText(log).find("<< Open file DONE!") != std::string::npos; }, 120s);
    unsetenv("TONVALE_DEBUG");
    ASSERT_TRUE(opened) << ReadText(log);
    // The archive was decoded beside itself, to the very bytes it holds.
    EXPECT_EQ(ReadBytes(TempPath("GM.sf2")), bank);
    EXPECT_EQ(ReadText(log).find("not found"), std::string::npos) << ReadText(log);
}

} // namespace
} // namespace tv::test
