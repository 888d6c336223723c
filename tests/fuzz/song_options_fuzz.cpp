// The song options' loader on arbitrary arrangement and settings text, then the saver and a
// second load of what it wrote, which must give the same options.
#include "options/song_options_ini.h"
#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tv::MemIniFile arr, settings;
    arr.SetText(text);
    settings.SetText(text);
    tv::SongOptions o;
    tv::InitSampleRates(settings, o);
    tv::LoadSongOptions(&arr, settings, "", o);
    tv::MemIniFile saved;
    tv::SaveSongOptions(saved, true, o);
    tv::SongOptions again = o;
    tv::LoadSongOptions(&saved, settings, "", again);
    if (!(again == o)) std::abort();
    return 0;
}
