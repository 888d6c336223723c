// The program's main window for the window benchmarks that need all of it: a fresh home and
// settings folder under the temporary folder (so the user's own settings are never touched),
// a Debian bank (TimGM6mb unless told) as the default SoundFont when installed, and the start
// the entry does.
#pragma once
#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tv::bench {

inline const char* kTimGm6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline const char* kFluidR3Gm = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A copy of the example song in a folder of its own, so that what the program writes beside a
// song (its arrangement) never lands in the source tree.
inline std::string ExampleSongCopy() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "tv_app_bench_songs";
    std::filesystem::create_directories(folder);
    const std::filesystem::path song = folder / "example.mid";
    std::filesystem::remove(folder / "example.t2arr");
    std::filesystem::copy_file(TONVALE_SOURCE_DIR "/examples/example.mid", song,
                               std::filesystem::copy_options::overwrite_existing);
    return song.string();
}

class BenchMainWindow {
public:
    explicit BenchMainWindow(std::vector<std::string> arguments = {},
                             const std::string& defaultSoundFont = kTimGm6mb) {
        const std::filesystem::path home =
            std::filesystem::temp_directory_path() / "tv_app_bench_home";
        std::filesystem::remove_all(home);
        for (const char* sub : {"home", "config", "data", "program"})
            std::filesystem::create_directories(home / sub);
        setenv("HOME", (home / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ForceDirectories(UserDataFolder());
        DirectIniFile settings(UserDataFolder() + "Tonvale.ini");
        if (FileExists(defaultSoundFont))
            settings.WriteString("Files", "Default SoundFont", defaultSoundFont);
        settings.WriteBool("Options", "Start with parameter", false);

        ws = std::make_unique<Workspace>();
        ws->Program.ProgramFolder = (home / "program").string() + "/";
        ws->AudioOutputProbe = [] { return true; };
        ws->Program.Arguments = std::move(arguments);
        main = std::make_unique<TMainForm>(*ws);
        main->FormCreate();
        main->Windows.CreateAll(*ws, *main);
        main->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    ~BenchMainWindow() {
        main->close();
        main.reset();
        ws.reset();
    }

    std::unique_ptr<Workspace> ws;
    std::unique_ptr<TMainForm> main;
};

} // namespace tv::bench
