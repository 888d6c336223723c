// The output-folder dialog of play-list runs to files: where the files go, their format and
// the format's settings. It returns nothing: when it hides (OK and Cancel alike) it leaves its
// choices in the render-to-file settings and stores them in the settings file.
#pragma once
#include "browser/output_file_choice.h"
#include "browser/ui/format_controls.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QFileSystemModel;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace tv::browser {

class TfMetaTags;
class TfFileLoudness;

// What the dialog is made with: the settings it writes, the encoders found, and the play list
// and file browser it asks for the folder to show.
struct OutputFolderSetup {
    AudioOutputChoice* Out = nullptr;
    FormatAvailability Have;
    std::string IniFileName;
    std::string ArrPath;                         // the arrangements' folder
    std::function<bool()> FavouritesChosen;      // "Files in the Favorites List below"
    std::function<std::string()> FirstFavourite; // empty: the favourites list is empty
    std::function<std::string()> BrowserFolder;  // the file browser's folder
    TfMetaTags* MetaTags = nullptr;
    TfFileLoudness* Loudness = nullptr;
};

class TOutputFolderForm : public QDialog {
    Q_OBJECT
public:
    // xpMode: the variant of the whole run (the tree's name differs).
    TOutputFolderForm(bool xpMode, OutputFolderSetup setup, QWidget* parent = nullptr);

    // The click of a format button (also when code checks one).
    void rgAudioFormatClick(int format);
    // 0 16-bit integer, 1 24-bit integer, 2 32-bit float.
    int GetWaveBitDepth() const;
    // The folder the tree has selected.
    std::string SelectedFolder() const;

    std::array<QRadioButton*, 3> rgDestFolder{};
    QTreeView* ShellTree; // JamShellTree, or RzShellTree1 in the XP variant
    FormatControls Fmt;   // the format buttons, the quality lists and the sample formats
    QCheckBox* cbNormMaxPeak;
    QCheckBox* cbSkipConverted;
    QPushButton* btnLoudnessLevel;
    QPushButton* btnMetaTags;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildDestination();
    QWidget* BuildOptions();
    int DestFolderType() const;
    void rgDestFolderClick();
    void FormShow();
    void FormHide();

    OutputFolderSetup setup_;
    AudioOutputChoice& out_;
    QFileSystemModel* folders_;
    int storedFormat_ = 0; // [Audio Output] "Audio type" as read at creation
};

} // namespace tv::browser
