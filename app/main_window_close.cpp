// Shut-down on the main road: FormCloseQuery (unsaved song, running render) and FormClose
// (the main window's settings, then the song, the banks and the markers are freed).
#include "app/app_globals.h"
#include "app/main_window.h"
#include "banks/sf2_pool.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song.h"
#include "core/track_reset.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"

#include <exception>

namespace tv {

bool TMainForm::FormCloseQuery() {
    if (CannotClose) {
        CannotClose = false;
        return false;
    }
    if (!SaveMidiFileIfChanged()) return false;
    const bool changed = Doc.ArrChanged || DocHost->VSTHasChanged();
    if (!Doc.MidiFileName.empty() && Song().NumTracks > 0 && changed &&
        !SaveArr(SaveSender::None, Doc, Settings, *DocHost))
        return false;
    if (!Doc.HasArrangement) DocHost->SaveDefaultOptions();
    try {
        PlayStop();
    } catch (const std::exception& e) {
        ods(std::string("FormCloseQuery: ") + e.what());
    }
    return true;
}

void TMainForm::WriteCloseSettings() {
    DirectIniFile ini(Common().IniFileName);
    ini.WriteString("Files", "MidiPath", App().MidiPath);
    if (!Doc.ArrFileName.empty())
        ini.WriteString("Files", "Last 2", Doc.ArrFileName);
    else if (FileExists(Doc.MidiFileName) && !DocHost->PreviewPlaying(Doc.MidiFileName))
        ini.WriteString("Files", "Last 2", Doc.MidiFileName);
    if (const int track = GetFocusedTrack(); track > 0) ini.WriteInteger("Files", "Track", track);
}

void TMainForm::FormClose() {
    AppGlobals& app = App();
    if (app.Terminating) return;
    app.Terminating = true;
    ods(">> FormClose");
    try {
        WriteCloseSettings();
    } catch (const std::exception&) {
        ods("FormClose 2 X!");
    }
    try {
        FreeTracks(*DocHost);
        Sf2Pool().Clear();
        Song().MidiIO.reset();
    } catch (const std::exception&) {
        ods("FormClose 4 X!");
    }
    EmptyMarkerList();
    ods("<< FormClose");
}

} // namespace tv
