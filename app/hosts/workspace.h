// The workspace: everything the program holds for one run besides its windows. The start-up
// state, the song document and its settings, the sound assignment, the one play state and
// output choice, the song render with its transport and the engine host. The program owns one;
// the main window and the window factories receive it.
#pragma once
#include "app/hosts/app_engine_host.h"
#include "app/hosts/app_midi_edit_host.h"
#include "app/hosts/follow_transport.h"
#include "app/hosts/metronome_sound.h"
#include "app/hosts/song_render.h"
#include "app/hosts/song_transport.h"
#include "app/looks/color_looks.h"
#include "app/startup/play_request.h"
#include "app/startup/program_settings.h"
#include "app/startup/program_state.h"
#include "app/startup/speakers_device.h"
#include "app/startup/startup_state.h"
#include "banks/sound_assignment.h"
#include "browser/output_file_choice.h"
#include "core/song_document.h"
#include "core/song_settings.h"
#include "editors/midi/midi_edit_model.h"
#include "engine/live/render_live.h"
#include "engine/tuning/scale_tuning.h"
#include "options/program_options.h"
#include "options/song_options.h"
#include "player/beat_time_table.h"
#include "player/fade_out_position.h"
#include "player/play_range.h"

#include <functional>
#include <memory>

namespace tv {

class Workspace {
public:
    // Installs its engine host; the render factory starts engine renders.
    Workspace();
    // A render still playing is stopped and waited for before anything else goes.
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    ProgramState Program;
    StartupState Startup;
    MainWindowSettings WindowSettings;
    SongDocument Doc;
    SongSettings Settings;
    PlayState Play;
    AudioOutputChoice Output;
    TSoundAssignment Assignment;
    // The tuning in force; it writes the voice start's per-key table.
    engine::ScaleTuning Tuning;
    // Every beat's tick and time: the Synth Rack's displays and the render's start read it.
    BeatTimeTable BeatTable;
    // The Synth Rack's play range and loop settings over the song and the table.
    PlayRange Range{Song(), BeatTable};
    // The options dialog's settings, read by the rest of the program.
    ProgramOptions Options;
    // The song options ("Other Options") and the metronome's chosen sound.
    SongOptions SongOpts;
    MetronomeSound Metronome;
    // Where the song's fade-out starts and how long it is (FadeOutSec2BBT).
    FadeOutPosition Fade;
    // The colour scheme or style in force; windows join its re-colouring.
    ColorLooks Looks;

    // The render's reports and synchronized calls (declared before the render, which uses
    // them until it is gone).
    SongTransport Transport;
    FollowTransport Follow;
    AppEngineHost EngineHost;
    SongRenderFactory RenderFactory;
    // Whether the machine can play to speakers, asked once at start-up.
    std::function<bool()> AudioOutputProbe = AudioOutputPresent;
    std::unique_ptr<SongRender> Render;
    // The live engine of the keyboards and previews, while one runs.
    std::unique_ptr<engine::TRenderLive> Live;
    // Every change the MIDI editors make to events; refused while a render or the live
    // engine reads the tracks.
    AppMidiEditHost MidiEditHost{*this};
    MidiEditModel MidiEdit{MidiEditHost.Slices()};
};

} // namespace tv
