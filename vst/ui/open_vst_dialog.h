// TfOpenVSTDialog, "Open VST file": the file dialog for adding one plug-in library. Each
// selected file is opened and checked at once: the list box tells whether it is an effect or
// an instrument or already installed, and lists its programs; "Open" is enabled only for a
// plug-in of the kind being added (VSTtype). The opened object (NewPlugin) stays with the
// dialog until the caller takes it, another file is selected or the dialog is cancelled.
// Built on the classic base dialog, or in XP mode on its twin (TfOpenVSTDlgXP).
#pragma once
#include "browser/ui/open_save_dialog.h"

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QListWidget;

namespace tv {

class TPluginRegistry;
class TVSTPlugin;

class TfOpenVSTDialog : public browser::TfOpenSaveDialog {
    Q_OBJECT
public:
    // effectFolders: the options' effect-folder list (entries may end in the subfolder mark),
    // offered as favourites.
    TfOpenVSTDialog(bool xpMode, TPluginRegistry& registry,
                    const std::vector<std::string>& effectFolders, QWidget* parent = nullptr);
    ~TfOpenVSTDialog() override;

    QListWidget* ListBox;
    QCheckBox* cbShowOnlyNew;
    int VSTtype = 0; // 0 effect, 1 instrument
    std::unique_ptr<TVSTPlugin> NewPlugin;

    // The check of one file, as selecting it in the list does.
    void CheckFile(const std::string& path);

public slots:
    void reject() override; // NewPlugin is freed

protected:
    void ListSelectItem(const std::string& path) override;

private:
    void cbFileTypeChange(int index);
    void RefreshList();
    bool Shown(const QFileInfo& item) const;

    TPluginRegistry& registry_;
};

// The XP twin: the same dialog on the base's XP controls.
class TfOpenVSTDlgXP : public TfOpenVSTDialog {
    Q_OBJECT
public:
    TfOpenVSTDlgXP(TPluginRegistry& registry, const std::vector<std::string>& effectFolders,
                   QWidget* parent = nullptr)
        : TfOpenVSTDialog(true, registry, effectFolders, parent) {}
};

// Adds one library through the dialog: VSTtype set, shown modally; on OK the chosen file and
// its opened object go to the registry as a single new entry. True when it was added.
bool AddSingleVstFile(TfOpenVSTDialog& dialog, TPluginRegistry& registry, int vstType);

} // namespace tv
