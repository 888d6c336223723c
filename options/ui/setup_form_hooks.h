// What the options dialog asks of the windows around it (main window, tray, menus, floating
// play controls, level meters, track grid, piano roll). A window that does not exist leaves
// its hook empty and the dialog goes on without it.
#pragma once
#include "options/port_lists.h"
#include "options/program_options.h"
#include "options/settings_saver.h"
#include "platform/audio_out.h"
#include "platform/device_names.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct SetupFormHooks {
    OptionsSaveHooks Save;
    // Main-window menu captions.
    std::function<void(const std::string&)> HintsMenuCaption;
    std::function<void(const std::string&)> PlayControlsMenuCaption;
    // The channel base changed: level meters renumber, the track grid repaints.
    std::function<void()> ChannelNumbersChanged;
    // Piano roll: its dark-keys value (read when the dialog shows), and the changes.
    std::function<std::optional<bool>()> PianoRollDarkKeys;
    std::function<void(bool dark)> SetPianoRollDarkKeys;
    std::function<void(bool dragAllowed)> MarkerDragMode;
    // The floating play controls: hidden while the dialog shows, shown after when wanted.
    std::function<void(bool shown)> ShowPlayControls;
    // A song render is playing (the play-time settings are then locked).
    std::function<bool()> Playing;
    // The ports page: the system's devices (none when empty), the low-latency drivers and
    // their output channels, and the default output the test tone plays on (the null device
    // when empty).
    std::function<PortDevices()> Devices;
    std::function<std::vector<std::string>()> AsioDrivers;
    std::function<JackChannels(int driver)> AsioChannels;
    std::function<std::unique_ptr<AudioDevice>()> TestOutput;
    // What a rebuild of the port lists tells the program: the main window's MIDI-output menu,
    // whether MIDI input can be turned on, and the chosen audio output (-1 the default device,
    // -2 none).
    std::function<void(const std::vector<MidiOutMenuItem>&)> MidiOutMenu;
    std::function<void(bool enabled)> MidiInputCommands;
    std::function<void(int audioOutputPort)> AudioOutputChosen;
    // "Serial COM Ports": the baud-rate dialog.
    std::function<void()> SetBaudRates;
    // The options changed (load, save or a control): the program takes its copy.
    std::function<void()> OptionsChanged;
    // A folder was chosen on the Files and Folders page: the program's folders follow.
    std::function<void(const ProgramOptions&)> FoldersChanged;
};

} // namespace tv
