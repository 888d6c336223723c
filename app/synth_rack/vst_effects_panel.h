// The Synth Rack's effects panel: one of the 18 effect chains ("Main X", "Main", "Bus 1" ..
// "Bus 16") as a check list of "name (program)" lines, with the commands that add, drop,
// reorder and switch effects, "Bypass all", the use mode of the Main X chain, "Assign Bus",
// the default chains of the settings file and the editors' idle calls. The panel owns the
// chains of open plug-ins; the song settings keep their stored form, which the arrangement
// writer and the render read.
#pragma once
#include "vst/chains/effect_chain_set.h"

#include <QGroupBox>

#include <map>
#include <string>
#include <utility>

class QAction;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTimer;

namespace tv {

class TMainForm;
class TPluginRegistry;
class TSynthForm;
class TfVSTEffects;
class TVSTPlugin;
class Workspace;

class TVstEffectsPanel : public QGroupBox {
    Q_OBJECT
public:
    TVstEffectsPanel(Workspace& ws, TMainForm& main, TSynthForm& rack);
    ~TVstEffectsPanel() override;

    TEffectChainSet& Chains() { return chains_; }
    int VstBusChain = 0; // the chain shown

    // Chain management.
    void mAnyVSTBus(QAction* item); // null: the ticked item
    void SelectVSTBus(int bus);
    TVSTPlugin* GetVSTEffect(const std::string& filename, int xpos, int ypos, int progNum);
    void AddVSTEffect(int bus, const std::string& name, TVSTPlugin* fx, bool replacemode,
                      bool checked, int progNum, int x, int y, bool addToCheckList, bool isVisible,
                      int mixVal);
    void CreateVSTEditor(TVSTPlugin* fx, int xpos, int ypos, int progNum);
    void ShowVSTEditor(int bus, int index);
    void CheckVSTEffectsBusStatus(int bus);
    void ClearVSTUsage();
    void ClearAllBuses();
    void DropEffectFromAllBuses(TVSTPlugin* fx);
    bool VSTHasChanged() const;
    void BringVSTEditorsFront();
    // An editor's program changed: the plug-in's line in the shown chain reads line.
    void ChainLineChanged(const TVSTPlugin& fx, const std::string& line);
    // The running engines rebuild their effects; the stored chains follow the open ones.
    void NewEffects();

    // The song's chains: cleared before a song opens; an arrangement's entries re-created one
    // by one; then taken over when the song is open.
    bool RecreateEffect(const EffectEntry& entry);
    void SongOpened();

    // Commands of the panel.
    void btnAddEffectClick();
    void btnDropEffectClick();
    void btnDropALLEffectsClick();
    void btnVSTEffUpClick();
    void btnVSTEffDnClick();
    void cklVSTEffectsClick();
    void cklVSTEffectsClickCheck(QListWidgetItem* item);
    void cbBypassAllEffectsClick(bool byUser);
    void btnVSTBusClick();
    void UseModeClick(int tag);
    void VSTIdleTimerTimer();

    // Default chains in the settings file (vst_effect_defaults.cpp). which: 0 all, 1 Main,
    // 2 Main X, 3 all buses, 4 the shown bus.
    void SaveFxDefaultClick(int which);
    void ReadVSTDefaults(bool fromChooser);
    void EraseAllDefVSTFx();

    // The chooser as last created (null before the first "Add Fx").
    TfVSTEffects* Chooser() const { return chooser_; }
    // The editor idle timer; the registry pauses it while plug-ins open.
    QTimer* VSTIdleTimer;

    QPushButton* btnBusChain;
    QPushButton* btnPreProc;
    QCheckBox* cbBypassAllEffects;
    QListWidget* cklVSTEffects;
    QPushButton* btnAddEffect;
    QPushButton* btnDropEffect;
    QPushButton* btnDropALLEffects;
    QPushButton* btnVSTEffUp;
    QPushButton* btnVSTEffDn;
    QPushButton* btnVSTBus;
    QPushButton* btnVSTSetAsDefault;
    QMenu* pmVSTBus;
    QMenu* pmUseMode;
    QMenu* pmSaveDefault;
    QAction* SaveCurrAuxBus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void RebuildList();
    void AddListLine(TVSTPlugin* fx, const std::string& name);
    void EnableUpDown();
    void SwapSelected(int step);
    // Marks the arrangement changed when the song has one.
    void MarkChanged();
    bool Bypassed() const;
    TPluginRegistry* Registry() const;
    std::string ShownName(const TVSTPlugin& fx) const;
    void ApplyToEditor(TVSTPlugin& fx);
    void HideEditor(TVSTPlugin& fx);

    Workspace& ws_;
    TMainForm& main_;
    TSynthForm& rack_;
    TEffectChainSet chains_;
    TfVSTEffects* chooser_ = nullptr;
    bool checkChanged_ = false; // the list's Tag: the click after a check change is not one
    bool settingControls_ = false;
    // Objects an arrangement's entries were re-created with, by stored library and instance.
    std::map<std::pair<std::string, int>, TVSTPlugin*> recreated_;
};

// The rack's effects panel, or null while there is none.
TVstEffectsPanel* EffectsPanelOf(TMainForm& main);

} // namespace tv
