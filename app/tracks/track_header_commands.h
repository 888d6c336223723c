// The track grid's header-button commands: the channel menu ("CHN"), the bank menu ("BANK"),
// "MIDI Program", the MIDI-output menu with "Send GM2 SysEx", the shortcuts to the volume,
// pan and track-order dialogs, and the bank, volume and pan values a running engine reports.
// Menus open at their button's bottom-left corner.
#pragma once
#include <QObject>

#include <functional>
#include <optional>

class QMenu;
class QToolButton;

namespace tv {

class TMainForm;

struct TrackHeaderHooks {
    // The GM program chooser and the drum-kit chooser on a program; nothing on Cancel.
    std::function<std::optional<int>(int program)> ChooseGmProgram;
    std::function<std::optional<int>(int program)> ChooseDrumKit;
    // Dialogs of other windows; their buttons rest while absent.
    std::function<void(int track)> VolumeDialog;
    std::function<void(int track)> PanDialog;
    std::function<void()> TrackOrderDialog;
};

class TrackHeaderCommands : public QObject {
public:
    explicit TrackHeaderCommands(TMainForm& main);

    void btnMidiChannelMouseDown();
    void pmMidiChnlPopup();
    // chnl -1 is "None".
    void SetMidiChnl(int chnl);
    void pmBanksOnOffPopup();
    void Disablebanks1Click(bool disable);
    void ResetAllbanksClick();
    void btnMidiProgClick();
    void pmMidiOutPopup();
    void SetMidiOutPort(int tag);
    void MidiOutSendGM2SysEx();
    // The dialog buttons follow their hooks (after a dialog's window installs its hook).
    void EnableDialogButtons();
    // A controller the running engine reports for a track.
    void WMBankSelect(int track, int controller, int value);

    TrackHeaderHooks hooks;
    QMenu* pmMidiChnl = nullptr;
    QMenu* pmBanksOnOff = nullptr;

private:
    void BuildMenus();
    void ConnectButtons();
    void PopupBelow(QMenu& menu, const char* button);
    bool EnginesIdle() const;
    bool LiveRunning() const;
    // The selected MIDI tracks a channel change reaches, with the focused one.
    std::vector<int> ChannelTargets(int focused);
    void ChangeChannel(int track, int chnl, bool oneBased);

    TMainForm& main_;
};

void InstallTrackHeaderCommands(TMainForm& main);
TrackHeaderCommands& TrackHeaderCommandsOf(TMainForm& main);

} // namespace tv
