/*
 * Runs the startup settings readers on arbitrary INI text. The bytes become a file, read once by
 * path and then through one MemIniFile that the window, port, voice limit and folder lookups
 * share. No result is checked, so only a crash or sanitizer report fails a run.
 */
#include "app/startup/program_settings.h"
#include "app/startup/settings_file_choice.h"
#include "app/startup/start_file.h"
#include "app/startup/start_folders.h"
#include "app/startup/system_probes.h"
#include "platform/ini_file.h"
#include "tests/support/fuzz_input.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = tv::test::FuzzInputFile("startup-ini-", data, size);
    if (file.empty()) return 0;
    tv::GetLastVisitX(file, 46000);
    tv::MemIniFile ini(file);
    tv::StartupState state;
    tv::AudioOutputChoice out;
    tv::ReadMainWindowSettings(ini, state, out);
    tv::PlaceSavedWindow(ini.ReadString("Options", "Window coords"), 1920, 1040, 1.5f);
    tv::GetComPorts({"COM1", "COM2", "COM300"}, ini);
    int32_t tag = 0;
    tv::VoiceLimitValues(ini.ReadSection("Options"), tag);
    // Relative folders only: nothing is created outside the test's own folder.
    ini.WriteBool("Files", "Use relative TvArr folder", true);
    // The write above must come first, as it overrides whatever the input set for that key.
    tv::FindArrFolder(ini, "", {"/nonexistent-root/"});
    return 0;
}
