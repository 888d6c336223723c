// Commands on the focused track: "Rename track" (also the grid's "Name" header), "SoundFont
// Info" and "Remove VST Fx bus", and the "SF2-&Tools" item "Get some more SoundFonts...".
#pragma once
#include <QObject>

#include <functional>

namespace tv {

class TMainForm;
class TfEditTrackName;

// What a renamed track asks of the MIDI editors once they exist; rests until set.
struct TrackNameViews {
    // The piano roll rebuilds its track menu and selects the track; the event list refreshes
    // its track choice and shows the track's list.
    std::function<void(int track)> TrackRenamed = [](int) {};
};

class TrackNameCommands : public QObject {
    Q_OBJECT
public:
    explicit TrackNameCommands(TMainForm& form);

    void RenameTrackClick();
    void SoundFontInfo1Click();
    void RemoveVSTbusClick();
    void GetMoreSoundFontsClick();
    // True while the name dialog is up (the name header's editing state).
    bool NameEditing() const { return nameEditing_; }

    TrackNameViews Views;

private:
    TMainForm& form_;
    bool nameEditing_ = false;
};

// The form's track commands, made on first use.
TrackNameCommands& TrackNameCommandsOf(TMainForm& form);
// Adds the commands to the "&Tracks" and "SF2-&Tools" menus and the name header's click.
void InstallTrackNameCommands(TMainForm& form);

} // namespace tv
