// The rules behind the track grid's header menus without windows: the channel menu's items,
// the bank menu's items and the tracks a bank choice reaches, and the controllers a running
// engine reports back into the grid.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace tv {

// The channel menu of a track: items of channels 0..31, "None", the marked channel (-1 for
// "None", -2 for nothing marked).
struct ChannelMenuState {
    std::array<bool, 32> Enabled{};
    bool NoneEnabled = false;
    int Marked = -2;
};
ChannelMenuState ChannelMenuFor(int track);
// A channel's caption: as stored, or plus 1 with 1-based numbers.
std::string ChannelCaption(int chnl, bool oneBased);
// The percussion / melodic question of a channel change; empty when both are alike.
std::string PercussionChangeQuestion(int oldChnl, int newChnl, bool oneBased);

// "Disable banks ..." and "Enable banks ..." of the bank menu.
struct BankMenuState {
    bool DisableEnabled = false;
    bool EnableEnabled = false;
};
BankMenuState BankMenuFor(bool liveRunning);
// The tracks a bank choice changes: on no percussion channel, selected or on the channel of the
// first selected track, with IgnoreBanks other than ignore. None when that channel is a
// percussion channel.
std::vector<int> TracksForBankChoice(bool ignore);

// Which grid column a reported controller repaints.
enum class ReportedCell { None, Bank, Volume, Pan };
struct ReportedChange {
    ReportedCell Cell = ReportedCell::None;
    std::vector<int> Tracks; // the rows to repaint
};
// A controller the running engine reports for a track: the bank select the engine applies (0 or
// 32, bankController) sets DefBank of every track on the channel that plays a bank; 7 sets
// DefVol; 8 and 10 set DefPan = value - 64.
ReportedChange ApplyReportedController(int track, int controller, int value, int bankController);

} // namespace tv
