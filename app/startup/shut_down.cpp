/*
 * Runs the close of the program in a fixed order, with the work itself done by ShutDownHost.
 * FormCloseQuery settles unsaved work and stops the engines, and may refuse; FormClose then saves
 * the settings and releases everything. Failures in the guarded groups are logged, so one broken
 * step does not block the later groups.
 */
#include "app/startup/shut_down.h"

#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <exception>
#include <stdexcept>

namespace tv {
namespace {

// Runs one guarded group of the close; a failure is logged and the close goes on.
template <typename Steps> void Guarded(const char* debugText, Steps steps) {
    try {
        steps();
    } catch (const std::exception& e) {
        ods(debugText);
        ods(e.what());
    } catch (...) {
        ods(debugText);
    }
}

} // namespace

bool FormCloseQuery(bool& cannotClose, ShutDownHost& host) {
    // The flag refuses one close only: it is reset here, so the next attempt goes through the
    // normal questions.
    if (cannotClose) {
        cannotClose = false;
        return false;
    }
    if (!host.Terminating()) {
        // Each of these steps can call the close off, and the engines are still untouched then.
        // SaveArr is reached only for a song with tracks whose arrangement changed.
        if (!host.SoundFontEditorFreed()) return false;
        if (!host.SaveMidiFileIfChanged()) return false;
        if (host.HasSongWithTracks() && host.ArrangementChanged() && !host.SaveArr()) return false;
        if (!host.ArrangementInUse()) host.SaveDefaultOptions();
    }
    StopEnginesForClose(host);
    return true;
}

void StopEnginesForClose(ShutDownHost& host) {
    try {
        host.StopEngines();
    } catch (...) {
        // Engines that fail to stop do not keep the program open.
    }
}

void FormClose(bool& terminating, const std::string& iniFileName, ShutDownHost& host) {
    if (terminating) return;
    // Set before any work, so a second call made while the close is under way returns at once.
    terminating = true;
    ods(">> FormClose");
    host.FreeTrackInfoPlay();
    host.SetBusy(true);
    host.SaveKnowSf2FolderFiles();
    try {
        host.FocusTrackGrid();
    } catch (...) {
        // Focus is cosmetic.
    }
    // An exception skips the rest of its own group only: if StopDdeServer throws, the marker and
    // playlist steps are left out, but the settings below are still written.
    Guarded("FormClose 1 X", [&] {
        host.StopDdeServer();
        host.RemoveInstanceMarker();
        if (host.PlaylistChanged() &&
            MessageDlg("Save the playlist?", DlgType::Confirmation, mbYes | mbNo) == mrYes)
            host.SavePlaylist();
        host.RemoveExtractedFiles();
    });
    host.FreeComPorts();
    Guarded("FormClose 2 X!", [&] {
        MemIniFile ini(iniFileName);
        // Stopping here keeps the close settings from being written over a file whose contents
        // could not be read; Guarded logs the message.
        if (!ini.Loaded()) throw std::runtime_error("cannot read " + iniFileName);
        WriteCloseSettings(ini, host.CollectSettings());
        if (!ini.UpdateFile()) throw std::runtime_error("cannot write " + iniFileName);
    });
    host.ClearEventIndex();
    Guarded("FormClose 3 X!", [&] { host.ReleaseTracks(); });
    Guarded("FormClose 4 X!", [&] {
        host.FreeBanks();
        host.SaveBrowserSetup();
        host.FreeSong();
    });
    // Reached even after a failed group, since Guarded catches what its steps throw.
    host.SetBusy(false);
    host.FreeMarkers();
    ods("<< FormClose");
}

} // namespace tv
