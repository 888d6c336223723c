// TSaveDialog ("Save SoundFont"): the program's file dialog in save mode for SoundFont files,
// shared by the bank writer's Save As and the editor's snapshots (which switch its file type
// to snapshot files for one showing).
#pragma once
#include "browser/ui/open_save_dialog.h"

#include <optional>
#include <string>

namespace tv {

class TSaveDialog : public browser::TfOpenSaveDialog {
    Q_OBJECT
public:
    explicit TSaveDialog(bool xpMode, QWidget* parent = nullptr);

    // The folder to start in; after Save the folder chosen.
    std::string Folder;

    // Snapshot files ("*.snap") instead of SoundFont files ("*.sf2").
    void ShowSnapshotTypes(bool snapshot);

public slots:
    void done(int result) override;

protected:
    void FormShow() override;
    void ListDblClick() override;
    void ListSelectItem(const std::string& path) override;
};

// One showing in folder with the name (its name part is shown); the chosen path, or nothing
// when cancelled. With snapshot the dialog lists snapshot files and is put back afterwards.
std::optional<std::string> RunSaveDialog(TSaveDialog& dialog, const std::string& folder,
                                         const std::string& name, bool snapshot);

} // namespace tv
