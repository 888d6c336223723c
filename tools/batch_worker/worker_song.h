// The worker's song: the program's settings read from a private copy (the program's file is
// never written), the song opened with its arrangement through the program's open and
// sound-assignment path, and a variation's Play and NewVol put onto its tracks.
#pragma once
#include "banks/sound_assignment.h"
#include "browser/batch_worker_protocol.h"
#include "browser/output_file_choice.h"
#include "core/song_document.h"
#include "core/song_settings.h"
#include "engine/effects/effect_sections.h"
#include "engine/tuning/scale_tuning.h"
#include "options/program_options.h"
#include "options/song_options.h"

#include <string>

namespace tv {

struct WorkerSetup {
    std::string SettingsFile;  // the program's settings file (read only)
    std::string DefSf2File;    // the program's default SoundFont
    std::string ScratchFolder; // the worker's own folder for its settings copy
    int Cores = 1;
};

class WorkerSong {
public:
    // Empty Error() when the settings could be read.
    explicit WorkerSong(const WorkerSetup& setup);
    ~WorkerSong();
    WorkerSong(const WorkerSong&) = delete;
    WorkerSong& operator=(const WorkerSong&) = delete;

    const std::string& Error() const { return error_; }

    // Opens the item's song unless it is open already; an error text, or empty.
    std::string Open(const BatchWorkItem& item);
    // The variation's Play and NewVol, and its output settings, tags and ISRC number.
    void ApplyVariation(const BatchWorkItem& item);

    const WorkerSetup& Setup() const { return setup_; }
    const ProgramOptions& Options() const { return options_; }
    const SongOptions& SongOpts() const { return songOpts_; }
    AudioOutputChoice& Output() { return output_; }
    const SongSettings& Settings() const { return settings_; }

private:
    WorkerSetup setup_;
    std::string error_;
    std::string openPath_;
    ProgramOptions options_;
    SongOptions songOpts_;
    AudioOutputChoice output_;
    SongDocument doc_;
    SongSettings settings_;
    TSoundAssignment assignment_;
    engine::ScaleTuning tuning_;
    engine::EffectSections effects_;
};

} // namespace tv
