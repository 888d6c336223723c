/*
 * Turns the command line, the stored settings and the screen's measures into plain results that
 * the caller applies. ChooseStartFile lets a usable argument win over the last file and hands back
 * a path as either a MIDI file or an arrangement. The window and caption functions touch no state
 * and depend on their arguments alone.
 */
#include "app/startup/start_file.h"

#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace tv {

namespace {

// Only the file name is searched, so a dot in a folder name does not count: "a.b/Song.MID" gives
// ".mid" and "a.b/Song" gives an empty string.
std::string LowerExt(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

int ToIntOrZero(const std::string& text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

} // namespace

StartFileResult ChooseStartFile(const StartFileInput& in, MemIniFile& ini) {
    StartFileResult r;
    std::string candidate;
    bool lookForLast = true;
    if (!in.FirstArgument.empty()) {
        ods("Command line: " + in.FirstArgument);
        const std::string argument = AbsoluteFileName(in.FirstArgument);
        if (IsGoodFileExt(argument)) {
            // Set before the existence test, so a missing argument does not fall back to the last
            // file. An argument with another extension, ".sf2ovr" included, leaves the search for
            // the last file on.
            lookForLast = false;
            candidate = argument;
            if (FileExists(candidate)) {
                r.StartedWithFile = true;
            } else {
                // One box; the program starts without a song rather than with a missing one.
                MessageDlg("MIDI file not found: " + candidate, DlgType::Error, mbOK);
                candidate.clear();
            }
        } else if (LowerExt(in.FirstArgument) == ".sf2ovr") {
            r.OverrideFile = in.FirstArgument;
        }
    }
    if (lookForLast && in.OpenLastOption && !in.ShiftHeld) {
        candidate = ini.ReadString("Files", "Last 2", in.MidiFileName);
        // A stored "-" means no last file, and it is dropped without a message and without
        // deleting the key.
        if (candidate == "-") candidate.clear();
        // Only a bare name is looked up in ArrFolder. The two are joined as they stand, so
        // ArrFolder must end with a slash.
        if (!candidate.empty() && !FileExists(candidate) && ExtractFilePath(candidate).empty())
            candidate = in.ArrFolder + candidate;
        candidate = AbsoluteFileName(candidate);
        if (!candidate.empty() && !FileExists(candidate)) {
            MessageDlg(Format("Last used file \"%s\" does not exist!", candidate.c_str()),
                       DlgType::Error, mbOK);
            ini.DeleteKey("Files", "Last 2");
            candidate.clear();
        }
    }
    if (!candidate.empty()) {
        const std::string ext = LowerExt(candidate);
        if (ext == ".tvarr" || ext == ".t2arr")
            r.ArrFileName = candidate;
        else
            r.MidiFileName = candidate;
    }
    return r;
}

WindowPlacement PlaceSavedWindow(const std::string& windowCoords, int screenWidth,
                                 int workAreaHeight, float screenScale) {
    WindowPlacement p;
    if (std::count(windowCoords.begin(), windowCoords.end(), ',') != 3) return p;
    std::vector<int> v;
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = windowCoords.find(',', start);
        // In the last round comma is npos, and the huge length makes substr take everything up to
        // the end of the text.
        v.push_back(ToIntOrZero(windowCoords.substr(start, comma - start)));
        start = comma + 1;
    }
    int top = v[0], left = v[1], width = v[2], height = v[3];
    if (screenWidth < width) {
        p.kind = WindowPlacement::Maximize;
        return p;
    }
    // "50,100,1200,900" on a work area 860 high becomes height 860 at top 0, while left and width
    // stay 100 and 1200 before scaling.
    if (workAreaHeight < height) {
        height = workAreaHeight;
        top = 0;
    }
    // Stored numbers are outside bytes: keep them to sizes a screen can have before scaling.
    auto scaled = [screenScale](int n) {
        const double v = std::clamp(static_cast<double>(n), -1e6, 1e6) * screenScale;
        // The second clamp keeps the cast within int, since converting a larger double is
        // undefined. Halves round to the even number by default: 35 at scale 1.5 is 52.5 and gives
        // 52.
        return static_cast<int>(std::nearbyint(std::clamp(v, -1e8, 1e8)));
    };
    p.kind = WindowPlacement::Place;
    p.Top = scaled(top);
    p.Left = scaled(left);
    p.Width = scaled(width);
    p.Height = scaled(height);
    return p;
}

ToolbarCaptions GridPanelCaptions(int panelWidth, float screenScale) {
    // At scale 1.5 the limit is 1125, so a panel 1124 wide gets the short captions and one 1125
    // wide the long ones.
    if (static_cast<float>(panelWidth) < 750.0f * screenScale)
        return {"Save &Arr.", "&Open\nMidi/Arr.", "Play\n&Speakers"};
    return {"Save\n&Arrangement", "&Open Midi or\nArrangement", "Play to\n&Speakers"};
}

} // namespace tv
