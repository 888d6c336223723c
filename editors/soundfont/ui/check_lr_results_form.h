// TfCheckLRResults ("Stereo pair analysis"): repairs the left/right links of a bank's stereo
// samples, lists the samples whose partner cannot be found, saves that list as text and can
// turn those samples into mono ones.
#pragma once
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace tv {

class TSf2Riff;
struct RSampleData;

class TfCheckLRResults : public QDialog {
    Q_OBJECT
public:
    explicit TfCheckLRResults(QWidget* parent = nullptr);

    TSf2Riff* Sf2 = nullptr;
    int fixed = 0;      // links repaired by the last run
    bool saved = false; // the bad list was saved since the last run
    std::string docs;   // folder of the saved list

    // Pushes the undo state of a sample edit; false refuses the edit.
    std::function<bool()> PushUndo = [] { return true; };
    // Runs a write to the bank through the editor's gate.
    std::function<void(const std::function<void()>&)> WriteBank =
        [](const std::function<void()>& write) { write(); };
    // Goes to a sample in the editor's tree (null: the current sample).
    std::function<void(RSampleData*)> GotoSample = [](RSampleData*) {};
    // After the bad links were cleared from the sample records.
    std::function<void()> LinksCleared = [] {};
    // The save dialog: the file chosen in folder starting with name, or none.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& name)>
        ChooseSaveFile;

    void Run();
    void SaveList();
    void ClearBadLinks();

    QLabel* laExplanation;
    QListWidget* lbBadSamples;
    QListWidget* lbFixed;
    QListWidget* lbMessages;
    QPushButton* btnRun;
    QPushButton* btnSave;
    QPushButton* btnClear;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ClearLists();
    void SetListButtons(bool enabled);

    // The samples of the bad list, one per line of lbBadSamples.
    std::vector<RSampleData*> badLinks_;
};

} // namespace tv
