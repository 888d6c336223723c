// Any bytes as the settings file's [Pan spread] section, and as a "Defaults" value itself.
#include "platform/ini_file.h"
#include "player/pan_spread_rules.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tv::PanSpreadValues values;
    if (tv::ParsePanSpreadDefaults(text, values))
        (void)tv::AmountPosition(values.AmountLeft), (void)tv::PanSpreadDefaultsText(values);
    static const std::filesystem::path file = [] {
        // Removed at exit, so nothing stays in the temporary folder.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove(
                std::filesystem::temp_directory_path(ec) / "tonvale_fuzz_pan_spread.ini", ec);
        });
        return std::filesystem::temp_directory_path() / "tonvale_fuzz_pan_spread.ini";
    }();
    std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    tv::PanSpreadSettings settings;
    tv::ReadPanSpreadSettings(tv::DirectIniFile(file.string()), settings);
    (void)tv::AmountPosition(settings.Values.AmountRight);
    return 0;
}
