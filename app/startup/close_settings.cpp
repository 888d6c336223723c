/*
 * Copies the window's closing state into the INI object, one group after another. An optional
 * group that is empty is skipped, so its keys keep what an earlier run wrote. Sizes held in scaled
 * pixels are divided by the screen scale first, which makes the stored numbers independent of the
 * display.
 */
#include "app/startup/close_settings.h"

#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <cmath>

namespace tv {
namespace {

// Rounds to the nearest whole pixel, with halves going to the even number: 301 at scale 1.5 gives
// 201, and 125 at scale 2 gives 62. The scale must not be 0.
int Unscaled(int pixels, float scale) {
    return static_cast<int>(std::nearbyint(pixels / static_cast<double>(scale)));
}

// Hexadecimal without prefix, separated by commas: the values 255 and 16 become "ff,10". Entries
// after the first 255 are dropped, and an empty list gives an empty text.
std::string ColourList(const std::vector<uint32_t>& colours) {
    std::string text;
    for (size_t i = 0; i < colours.size() && i < 255; ++i)
        text += Format(i == 0 ? "%x" : ",%x", colours[i]);
    return text;
}

} // namespace

void WriteCloseSettings(MemIniFile& ini, const CloseSettings& s) {
    if (s.Mixer) {
        ini.WriteBool("Options", "Hide Mixer Panel", s.Mixer->Hidden);
        ini.WriteInteger("Options", "Mixer Panel Width", s.Mixer->Width);
    }
    ini.WriteString("Files", "MidiPath", s.MidiPath);
    if (s.MiniPianoroll) ini.WriteBool("Options", "Show mini pianoroll", s.MiniPianoroll->Shown);
    if (s.SynthRack) {
        ini.WriteBool("Options", "Freeze Volumes", s.SynthRack->FreezeVolumes);
        ini.WriteFloat("Options", "Left Volume 2", s.SynthRack->LeftVolume);
        ini.WriteFloat("Options", "Right Volume 2", s.SynthRack->RightVolume);
        // The volumes are also stored as whole hundredths. Rounding matters, as 0.29 * 100 comes
        // out just below 29 and a plain cast would store 28.
        ini.WriteInteger("Options", "Left Volume",
                         static_cast<int64_t>(std::nearbyint(s.SynthRack->LeftVolume * 100)));
        ini.WriteInteger("Options", "Right Volume",
                         static_cast<int64_t>(std::nearbyint(s.SynthRack->RightVolume * 100)));
    }
    // The order must match the entries of s.Floating, as the same index picks both the key and the
    // place.
    const char* floatingKeys[4] = {"Synth", "Track edit", "VU meters", "More options"};
    for (size_t i = 0; i < 4; ++i) {
        if (!s.Floating[i]) continue;
        const ToolWindowPlace& place = *s.Floating[i];
        // The first field is 0 for docked and 1 for floating, then left and top follow: a window
        // floating at 40, 60 is stored as "1;40;60".
        ini.WriteString("Floating tabs", floatingKeys[i],
                        (place.Docked ? "0;" : "1;") + Format("%d;%d", place.Left, place.Top));
    }
    if (s.MutedCCs) {
        ini.WriteBool("Options", "No Piano Hold", s.MutedCCs->NoPianoHold);
        ini.WriteBool("Options", "No Legato", s.MutedCCs->NoLegato);
    }
    // The test asks whether a value exists, not whether it is true, so an existing false is
    // written too.
    if (s.ShowDarkKeys) ini.WriteBool("Pianoroll", "Show dark keys", *s.ShowDarkKeys);
    // Stored from the root, so that a start from any folder finds it.
    if (!s.ArrFileName.empty())
        ini.WriteString("Files", "Last 2", AbsoluteFileName(s.ArrFileName));
    else if (!s.MidiFileName.empty() && !s.PreviewPlaying && FileExists(s.MidiFileName))
        ini.WriteString("Files", "Last 2", AbsoluteFileName(s.MidiFileName));
    // With no focused track the number stored earlier stays.
    if (s.FocusedTrack > 0) ini.WriteInteger("Files", "Track", s.FocusedTrack);
    if (s.AssignToAll) ini.WriteBool("Options", "Assign To All", *s.AssignToAll);
    if (s.LyricsVisible) ini.WriteBool("Karaoke", "Show lyrics", *s.LyricsVisible);
    // A minimized window is stored as normal, so state 1 does not reach the file.
    ini.WriteInteger("Options", "Window state", s.WindowState == 1 ? 0 : s.WindowState);
    // Only a normal window has its place stored; otherwise the last normal one is kept. The order
    // is top, left, width, height: 150, 300, 1200, 900 at scale 1.5 becomes "100,200,800,600".
    if (s.WindowState == 0)
        ini.WriteString("Options", "Window coords",
                        Format("%d,%d,%d,%d", Unscaled(s.Top, s.ScreenScale),
                               Unscaled(s.Left, s.ScreenScale), Unscaled(s.Width, s.ScreenScale),
                               Unscaled(s.Height, s.ScreenScale)));
    if (s.CurrentPage) ini.WriteInteger("Options", "Current page", *s.CurrentPage);
    if (s.SynthRack)
        ini.WriteInteger("Options", "Current synth page", s.SynthRack->CurrentSynthPage);
    if (s.PlayList) {
        ini.WriteBool("Playlist", "Remember FileSource", s.PlayList->RememberFileSource);
        ini.WriteInteger("Playlist", "File Source", s.PlayList->FileSource);
        ini.WriteInteger("Playlist", "Favorites Height", s.PlayList->FavoritesHeight);
    }
    if (s.EventsListWidth) ini.WriteInteger("Events list", "List width", *s.EventsListWidth);
    if (s.MostRecentItems) {
        const std::vector<std::string>& items = *s.MostRecentItems;
        // Cleared first, because a shorter list would leave old entries with higher numbers
        // behind.
        ini.EraseSection("Most recent files");
        // The two leading commands are not files: five items give a count of 3, and items 2 to 4
        // are stored under keys "0" to "2".
        const int count = static_cast<int>(items.size()) - 2;
        ini.WriteInteger("Most recent files", "Count", count);
        for (int i = 0; i < count; ++i)
            ini.WriteString("Most recent files", std::to_string(i),
                            items[static_cast<size_t>(i) + 2]);
    }
    // The question is asked only when colours changed, as && stops at a false NewColors. Any
    // answer but Yes keeps the stored set.
    if (s.NewColors && MessageDlg("Do you want to save this color set?", DlgType::Confirmation,
                                  mbYes | mbNo) == mrYes)
        ini.WriteString("Track Colors", "All new", ColourList(s.TrackColors));
    if (s.MiniPianoroll) {
        // This height is held in scaled pixels, unlike the mixer panel's width above, which is
        // written as it is.
        ini.WriteInteger("Options", "Mini Pianoroll Height",
                         Unscaled(s.MiniPianoroll->Height, s.ScreenScale));
        ini.WriteBool("Options", "Mini Pianoroll range", s.MiniPianoroll->RangeOnly);
    }
    if (s.UserMixerValues) {
        const auto& u = *s.UserMixerValues;
        ini.WriteString("Options", "User mixer values",
                        Format("%d|%d|%d|%d|%d", u[0], u[1], u[2], u[3], u[4]));
    }
}

} // namespace tv
