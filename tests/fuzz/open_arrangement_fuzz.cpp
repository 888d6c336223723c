// Any bytes as an arrangement opened without messages: names, MIDI data, track counts,
// layer and audio tracks, alternatives and every song-level key.
#include "core/common.h"
#include "core/document_host.h"
#include "core/drive_paths.h"
#include "core/song.h"
#include "core/song_document.h"
#include "core/song_settings.h"
#include "core/track_reset.h"
#include "platform/file_util.h"
#include "platform/folders.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

class FuzzHost : public tv::SongSoundHost, public tv::DocumentPlaybackHost {
public:
    operator tv::DocumentHost() {
        tv::DocumentHost h;
        h.Sounds = this;
        h.Playback = this;
        return h;
    }
    std::string DefSf2FileName() override { return sf2; }
    bool PlayListRunning() override { return true; } // no dialogs
    std::string sf2;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = tv::SystemTempFolder() + "tv_open_fuzz/";
    static FuzzHost host;
    static bool ready = false;
    if (!ready) {
        tv::ForceDirectories(folder);
        // The folder goes at exit, so nothing stays in the temporary folder.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(tv::SystemTempFolder() + "tv_open_fuzz/", ec);
        });
        host.sf2 = folder + "default.sf2";
        tv::WriteFileAtomic(host.sf2, "x");
        tv::SetMountedDrives({"/"});
        tv::Common().ArrFolder = folder;
        tv::Common().IniFileName = folder + "settings.ini";
        ready = true;
    }
    const std::string arr = folder + "song.t2arr";
    if (!tv::WriteFileAtomic(arr, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    tv::SongDocument doc;
    tv::SongSettings settings;
    doc.MidiFileName = arr;
    doc.OpenFile(true, false, settings, host);
    tv::FreeTracks(host);
    return 0;
}
