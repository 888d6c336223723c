// The dialogs and the clock behind the editor's file and snapshot commands. The defaults show
// the program's dialogs; tests give scripted answers instead.
#pragma once
#include "editors/soundfont/snapshot_names.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tv {

class TSaveDialog;
class TSf2Riff;

struct BrelundFileDialogs {
    // The name of a new bank (TfNewSF2Name at a screen position, starting with name).
    std::function<std::optional<std::string>(QWidget* parent, QPoint at, const std::string& name)>
        NewName;
    // "Open SoundFont", starting at file.
    std::function<std::optional<std::string>(QWidget* parent, const std::string& file)> OpenFile;
    // "Save SoundFont" in folder with name; snapshot: snapshot files are listed this time.
    std::function<std::optional<std::string>(QWidget* parent, const std::string& folder,
                                             const std::string& name, bool snapshot)>
        SaveFile;
    // The snapshot list of sf2 below a button; fromOpen: offered while the bank opens.
    std::function<std::optional<std::string>(QWidget* parent, QPoint at, const std::string& sf2,
                                             const std::vector<std::string>& files, bool fromOpen)>
        ChooseSnapshot;
    // "Open SoundFont" with several files selectable, starting in folder; empty: cancelled.
    std::function<std::vector<std::string>(QWidget* parent, const std::string& folder)> OpenFiles;
    // The system's save dialog for a text file (asks before overwriting), starting at file.
    std::function<std::optional<std::string>(QWidget* parent, const std::string& title,
                                             const std::string& file)>
        SaveTextFile;
    // "Export" of a sample as a WAV file in folder with name (asks before overwriting).
    std::function<std::optional<std::string>(QWidget* parent, const std::string& folder,
                                             const std::string& name)>
        ExportWav;
    // Opens a document with the desktop's program; false when it could not.
    std::function<bool(const std::string& path)> OpenDocument;
    // Reads a bank file that was just written (FileType 255 when it cannot be read).
    std::function<std::unique_ptr<TSf2Riff>(const std::string& path)> ReadBank;
    SnapshotClock Clock = SystemSnapshotClock();
};

// The program's dialogs; xpMode chooses the file dialogs' variant. The save dialog is created
// on first use and shared by every later call.
BrelundFileDialogs ProgramFileDialogs(bool xpMode);

} // namespace tv
