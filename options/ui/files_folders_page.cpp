/*
 * Lets the user pick folders, a MIDI editor and a SoundFont, and copy, reset or restore the
 * settings file. The page works directly on the caller's ProgramOptions and reaches the rest of
 * the program through hooks. A chosen folder or editor goes into the options and is written to the
 * settings file at once, whereas the check boxes reach only the options, through ReadControls.
 * RefreshFields redraws the paths from the options, the settings file and the hooks. Hooks set
 * after construction need a call to HooksInstalled, and FormShow brings the radio and copy buttons
 * up to date.
 */
#include "options/ui/files_folders_page.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/mount_roots.h"
#include "platform/ui_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr const char* kResetQuestion =
    "This function will try to rename the Tonvale2 Configuration Settings file\n"
    "to \"Tonvale_ini.bak\" and restart Tonvale2 with default settings.\n"
    "Use this function only if you believe that the Tonvale2 Configuration Settings\n"
    "are corrupt or invalid. Press OK now to perform this action or Cancel to skip it.";
constexpr const char* kRestoreQuestion =
    "This function will try to restore the Tonvale2 Configuration Settings file\n"
    "from the backup file \"Tonvale_ini.bak\" and restart Tonvale2 with stored settings.\n"
    "Press OK now to perform this action or Cancel to skip it.";
// Where the editor's file dialog starts while no editor is set.
constexpr const char* kSystemBinaries = "/usr/bin/";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Names the widget and returns it with its own type, so that creating, naming and assigning fit in
// one expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QLineEdit* ReadOnlyField(QWidget* parent, const char* name) {
    auto* field = Named(new QLineEdit(parent), name);
    field->setReadOnly(true);
    return field;
}

// Folders are kept with a closing slash: "/home/a" becomes "/home/a/", and "/home/a/" stays as it
// is. An empty string stays empty, because a lone "/" would name the root folder.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// One folder or file group: the field over its relative box and "Select" button.
QGroupBox* FieldGroup(QWidget* parent, const char* name, const QString& caption, QLineEdit* field,
                      QCheckBox* relative, QPushButton* select) {
    // The field spans row 0; the box and the button share row 1, with the stretching middle column
    // pushing them apart. BuildFolderGroups relies on these positions and on the grid layout when
    // it rearranges the SoundFont group.
    auto* group = Named(new QGroupBox(caption, parent), name);
    auto* grid = new QGridLayout(group);
    grid->addWidget(field, 0, 0, 1, 3);
    if (relative) grid->addWidget(relative, 1, 0);
    grid->setColumnStretch(1, 1);
    grid->addWidget(select, 1, 2);
    // The box and the button come in without a parent and the field with the page as its parent.
    // Here the group becomes the parent of them all and so deletes them with itself. A null
    // relative box is skipped.
    for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(relative),
                       static_cast<QWidget*>(select)})
        if (w) w->setParent(group);
    return group;
}

} // namespace

FilesFoldersPage::FilesFoldersPage(ProgramOptions& options, SettingsFileCopies copies,
                                   QWidget* parent)
    : QWidget(parent), options_(options), copies_(std::move(copies)) {
    setObjectName("tabFilesFolders");
    // The defaults are set before ShowOptions runs at the end of the constructor, since that call
    // already asks MountRoots for each path shown as relative. A caller may replace them later.
    hooks.MountRoots = [] { return ReadMountRoots(); };
    hooks.ChooseFolder = [this](const std::string& title, const std::string& start) {
        // On Cancel Qt returns a null string, which becomes an empty std::string, the value the
        // page takes as "nothing chosen".
        return QFileDialog::getExistingDirectory(this, Q(title), Q(start)).toStdString();
    };
    BuildSettingsFileGroup();
    BuildFolderGroups();
    btnResetAll = Named(new QPushButton("Reset"), "btnResetAll");
    btnResetAll->setToolTip("Reset everything to default\nThis can be reversed by Restore");
    btnRestoreAll = Named(new QPushButton("Restore"), "btnRestoreAll");
    btnRestoreAll->setToolTip("Restore everything after Reset");
    btnRestoreAll->setEnabled(FileExists(SettingsBackupFile(copies_.IniFileName)));
    Connect();
    // At this point only the two default hooks exist, so this call leaves the SoundFont, override,
    // Reset and Restore buttons disabled. They come alive when the caller has set its hooks and
    // calls HooksInstalled again.
    HooksInstalled();
    ShowOptions();
}

void FilesFoldersPage::BuildSettingsFileGroup() {
    gbAppDataFolder =
        Named(new QGroupBox("Tonvale2's configuration settings file", this), "gbAppDataFolder");
    auto* grid = new QGridLayout(gbAppDataFolder);
    laLocalIni = Named(new QLabel("If you have Tonvale2 on a USB mass storage device in a folder "
                                  "with write permissions you may use a local copy [2] of "
                                  "Tonvale2's configuration file. Select here which one you want "
                                  "to use:",
                                  gbAppDataFolder),
                       "laLocalIni");
    laLocalIni->setWordWrap(true);
    rbAppDataIni = Named(new QRadioButton(gbAppDataFolder), "rbAppDataIni");
    rbLocalIni = Named(new QRadioButton(gbAppDataFolder), "rbLocalIni");
    auto* choice = new QButtonGroup(gbAppDataFolder);
    choice->addButton(rbAppDataIni);
    choice->addButton(rbLocalIni);
    btnCopyAppDataToLocal =
        Named(new QPushButton("Copy 1: to 2:", gbAppDataFolder), "btnCopyAppDataToLocal");
    btnCopyLocalToAppData =
        Named(new QPushButton("Copy 2: to 1:", gbAppDataFolder), "btnCopyLocalToAppData");
    // Long paths give way to the copy buttons; the hint shows them whole.
    for (QRadioButton* radio : {rbAppDataIni, rbLocalIni})
        radio->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (QPushButton* button : {btnCopyAppDataToLocal, btnCopyLocalToAppData})
        button->setMinimumWidth(button->sizeHint().width());
    grid->addWidget(laLocalIni, 0, 0, 1, 3);
    grid->addWidget(new QLabel("1:", gbAppDataFolder), 1, 0);
    grid->addWidget(rbAppDataIni, 1, 1);
    grid->addWidget(new QLabel("2:", gbAppDataFolder), 2, 0);
    grid->addWidget(rbLocalIni, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* copies = new QVBoxLayout;
    copies->addWidget(btnCopyAppDataToLocal);
    copies->addWidget(btnCopyLocalToAppData);
    grid->addLayout(copies, 1, 2, 2, 1);
}

void FilesFoldersPage::BuildFolderGroups() {
    edArrPath = ReadOnlyField(this, "edArrPath");
    cbRelativeArrpath = Named(new QCheckBox("Relative to disk drive"), "cbRelativeArrpath");
    btnSelArrPath = Named(new QPushButton("Select"), "btnSelArrPath");
    gbArrFolder = FieldGroup(this, "gbArrFolder", "Folder for arrangement files", edArrPath,
                             cbRelativeArrpath, btnSelArrPath);

    edDefSf2File = ReadOnlyField(this, "edDefSf2File");
    cbRelativeDefSf2 = Named(new QCheckBox("Relative to disk drive"), "cbRelativeDefSf2");
    cbRelativeDefSf2->setToolTip("Use if Tonvale is installed on a movable mass storage device");
    btnSetDefSf2 = Named(new QPushButton("Select"), "btnSetDefSf2");
    gbDefSf2 = FieldGroup(this, "gbDefSf2", "Default SoundFont file", edDefSf2File,
                          cbRelativeDefSf2, btnSetDefSf2);
    laInfo = Named(new QLabel("You can define a number of SoundFonts, and folders where you keep "
                              "SoundFonts, that will be searche for any Bank:Preset combination "
                              "not found in the Default SoundFont:",
                              gbDefSf2),
                   "laInfo");
    laInfo->setWordWrap(true);
    btnDefOverrides = Named(new QPushButton("Define Banks, Folders and && Overrides", gbDefSf2),
                            "btnDefOverrides");
    // The cast holds because FieldGroup gives each group a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(gbDefSf2->layout());
    // The explanation and the override button stand above the file.
    auto* info = new QHBoxLayout;
    info->addWidget(laInfo, 1);
    info->addWidget(btnDefOverrides);
    grid->addLayout(info, 2, 0, 1, 3);
    // FieldGroup put the field in row 0 and the box and button in row 1. They are taken out and
    // added again in rows 3 and 4, below the explanation in row 2. removeWidget only ends the
    // layout's hold on a widget; its parent stays the group.
    grid->removeWidget(edDefSf2File);
    grid->addWidget(edDefSf2File, 3, 0, 1, 3);
    grid->removeWidget(cbRelativeDefSf2);
    grid->removeWidget(btnSetDefSf2);
    grid->addWidget(cbRelativeDefSf2, 4, 0);
    grid->addWidget(btnSetDefSf2, 4, 2);

    edMidiEditor = ReadOnlyField(this, "edMidiEditor");
    cbRelativeEditor = Named(new QCheckBox("Relative to disk drive"), "cbRelativeEditor");
    btnSetMidiEditor = Named(new QPushButton("Select"), "btnSetMidiEditor");
    gbMidiEditor = FieldGroup(this, "gbMidiEditor", "External MIDI editor", edMidiEditor,
                              cbRelativeEditor, btnSetMidiEditor);

    edDataPath = ReadOnlyField(this, "edDataPath");
    cbRelativeTempPath = Named(new QCheckBox("Relative to disk drive"), "cbRelativeTempPath");
    btnTempDataFolder = Named(new QPushButton("Select"), "btnTempDataFolder");
    gbTempDataFolder =
        FieldGroup(this, "gbTempDataFolder",
                   "Folder for application data (e.g. audio files and temporary files)", edDataPath,
                   cbRelativeTempPath, btnTempDataFolder);

    edAudioPath = ReadOnlyField(this, "edAudioPath");
    cbUseDefaultAudioFolder =
        Named(new QCheckBox("Use as default Audio Folder for \"Play to File\""),
              "cbUseDefaultAudioFolder");
    btnAudioFilesFolder = Named(new QPushButton("Select"), "btnAudioFilesFolder");
    GroupBox2 = FieldGroup(this, "GroupBox2", "Folder for converted audio files", edAudioPath,
                           cbUseDefaultAudioFolder, btnAudioFilesFolder);

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(gbAppDataFolder);
    left->addWidget(gbArrFolder);
    left->addWidget(gbTempDataFolder);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(gbDefSf2);
    right->addWidget(gbMidiEditor);
    right->addWidget(GroupBox2);
    right->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
}

void FilesFoldersPage::Connect() {
    // Ties a button to a member function and drops the checked flag that clicked carries. With the
    // page as context the connection ends when the page is destroyed, which matters for Reset and
    // Restore, as they can be placed outside it.
    auto on = [this](QPushButton* button, void (FilesFoldersPage::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(btnSelArrPath, &FilesFoldersPage::btnSelArrPathClick);
    on(btnTempDataFolder, &FilesFoldersPage::btnTempDataFolderClick);
    on(btnAudioFilesFolder, &FilesFoldersPage::btnAudioFilesFolderClick);
    on(btnSetMidiEditor, &FilesFoldersPage::btnSetMidiEditorClick);
    on(btnSetDefSf2, &FilesFoldersPage::btnDefaultSf2FileClick);
    on(btnDefOverrides, &FilesFoldersPage::btnDefOverridesClick);
    on(btnCopyAppDataToLocal, &FilesFoldersPage::btnCopyAppDataToLocalClick);
    on(btnCopyLocalToAppData, &FilesFoldersPage::btnCopyLocalToAppDataClick);
    on(btnResetAll, &FilesFoldersPage::btnResetAllClick);
    on(btnRestoreAll, &FilesFoldersPage::btnRestoreAllClick);
    // Uses clicked, which setChecked does not emit. With toggled, the first setChecked in
    // ShowOptions would run ReadControls and overwrite the flags not yet loaded with the old state
    // of their boxes. The audio folder box is left out because it changes no path on show; its
    // state is picked up by the next ReadControls.
    for (QCheckBox* box :
         {cbRelativeArrpath, cbRelativeDefSf2, cbRelativeEditor, cbRelativeTempPath})
        connect(box, &QCheckBox::clicked, this, [this] {
            ReadControls();
            RefreshFields();
        });
    // The fields handle mouse events themselves, so the page sees a double click on them only
    // through a filter.
    for (QLineEdit* field : {edArrPath, edDefSf2File, edMidiEditor, edDataPath, edAudioPath})
        field->installEventFilter(this);
}

void FilesFoldersPage::HooksInstalled() {
    btnSetDefSf2->setEnabled(static_cast<bool>(hooks.DefaultSoundFont));
    btnDefOverrides->setEnabled(static_cast<bool>(hooks.Overrides));
    // Both buttons end in a restart and are of no use without that hook. Restore also needs a
    // backup file, which is looked for on disk at this moment and not watched afterwards.
    btnResetAll->setEnabled(static_cast<bool>(hooks.Restart));
    btnRestoreAll->setEnabled(hooks.Restart && FileExists(SettingsBackupFile(copies_.IniFileName)));
}

bool FilesFoldersPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonDblClick) return QWidget::eventFilter(watched, event);
    // A double click on a field does what its group's "Select" does.
    const std::pair<QLineEdit*, QPushButton*> pairs[] = {{edArrPath, btnSelArrPath},
                                                         {edDefSf2File, btnSetDefSf2},
                                                         {edMidiEditor, btnSetMidiEditor},
                                                         {edDataPath, btnTempDataFolder},
                                                         {edAudioPath, btnAudioFilesFolder}};
    for (const auto& [field, select] : pairs)
        if (watched == field) {
            // With the button disabled nothing happens, but the event is still consumed, so the
            // field does not go on to select a word.
            if (select->isEnabled()) select->click();
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

// The boxes are set first, because RefreshFields reads their state and not the flags in the
// options.
void FilesFoldersPage::ShowOptions() {
    cbRelativeArrpath->setChecked(options_.RelativeArrPath);
    cbRelativeDefSf2->setChecked(options_.RelativeDefSf2);
    cbRelativeEditor->setChecked(options_.RelativeEditor);
    cbRelativeTempPath->setChecked(options_.RelativeTempPath);
    cbUseDefaultAudioFolder->setChecked(options_.UseDefaultAudioFolder);
    RefreshFields();
}

// Copies the flags only. The paths need no such step, as the click handlers put them into the
// options themselves.
void FilesFoldersPage::ReadControls() {
    options_.RelativeArrPath = cbRelativeArrpath->isChecked();
    options_.RelativeDefSf2 = cbRelativeDefSf2->isChecked();
    options_.RelativeEditor = cbRelativeEditor->isChecked();
    options_.RelativeTempPath = cbRelativeTempPath->isChecked();
    options_.UseDefaultAudioFolder = cbUseDefaultAudioFolder->isChecked();
}

// Changes only what is displayed; the options and the settings file keep the path as it was
// chosen. Without a MountRoots hook the list of volumes is empty.
std::string FilesFoldersPage::Shown(const std::string& path, bool relative) const {
    if (!relative) return path;
    return RelativeDriveDisplay(path, true,
                                hooks.MountRoots ? hooks.MountRoots() : std::vector<std::string>{});
}

std::string FilesFoldersPage::EditorPath() const {
    // The editor is read from the file each time: it is written there at once.
    MemIniFile ini(copies_.IniFileName);
    // The value in the options is handed over as the fallback for a file that has no such key.
    return ini.ReadString("Options", "External MIDI Editor", options_.ExternalMidiEditor);
}

// Can be called at any time, as it changes nothing but the texts. Without the DefSf2FileName hook
// the SoundFont field keeps its former text, and the audio folder is shown whole because its group
// has no relative box.
void FilesFoldersPage::RefreshFields() {
    edArrPath->setText(Q(Shown(options_.ArrPath, cbRelativeArrpath->isChecked())));
    edDataPath->setText(Q(Shown(options_.DataPath, cbRelativeTempPath->isChecked())));
    edMidiEditor->setText(Q(Shown(EditorPath(), cbRelativeEditor->isChecked())));
    if (hooks.DefSf2FileName)
        edDefSf2File->setText(Q(Shown(hooks.DefSf2FileName(), cbRelativeDefSf2->isChecked())));
    edAudioPath->setText(Q(options_.AudioFilesPath));
}

void FilesFoldersPage::FormShow() {
    // The state is worked out anew at each show, so it overrides what was picked in the radio
    // buttons since the last one.
    const SettingsFileRadios r = SettingsFileRadiosAtShow(copies_);
    rbAppDataIni->setText(Q(r.AppDataCaption));
    rbAppDataIni->setToolTip(Q(r.AppDataCaption));
    rbLocalIni->setText(Q(r.LocalCaption));
    rbLocalIni->setToolTip(Q(r.LocalCaption));
    rbLocalIni->setEnabled(r.LocalEnabled);
    (r.LocalChecked ? rbLocalIni : rbAppDataIni)->setChecked(true);
    btnCopyAppDataToLocal->setEnabled(r.CopyToLocalEnabled);
    // Once a copy to the data folder has failed, the button stays disabled for the life of the
    // page, whatever the newly computed state says.
    btnCopyLocalToAppData->setEnabled(r.CopyToAppDataEnabled && !appDataCopyFailed_);
    RefreshFields();
}

std::string FilesFoldersPage::ConfigFile() const {
    // The local file counts only while its button is both checked and enabled; a checked button
    // that is disabled gives the same answer as choosing file 1.
    return ConfigFileForNextStart(copies_, rbLocalIni->isChecked() && rbLocalIni->isEnabled());
}

std::string FilesFoldersPage::ChooseFolder(const char* title, const std::string& current) const {
    const std::string chosen = hooks.ChooseFolder ? hooks.ChooseFolder(title, current) : "";
    return chosen.empty() ? chosen : WithSlash(chosen);
}

// Reads the file afresh, sets one key and writes it back, so the other changes still waiting in
// the options are not saved along with it.
bool FilesFoldersPage::WriteSetting(const char* section, const char* key,
                                    const std::string& value) const {
    MemIniFile ini(copies_.IniFileName);
    // Stops before writing if the file could not be read; otherwise the update would start from
    // contents that lack the user's other settings.
    if (!ini.Loaded()) return false;
    ini.WriteString(section, key, value);
    return ini.UpdateFile();
}

void FilesFoldersPage::btnSelArrPathClick() {
    const std::string chosen = ChooseFolder("Folder for arrangement files", options_.ArrPath);
    // Picking the current folder again ends here, so the user is not asked to move arrangements
    // from a folder into itself.
    if (chosen.empty() || SameFolder(chosen, options_.ArrPath)) return;
    // Kept because the next line overwrites it, and the move needs both folders.
    const std::string previous = options_.ArrPath;
    options_.ArrPath = chosen;
    // The tests run from left to right, so the question appears only if a previous folder was set
    // and still exists. Answering No leaves the files where they are and still changes the folder.
    if (!previous.empty() && DirectoryExists(previous) &&
        MessageDlg("Move all arrangements from the previous folder?", DlgType::Confirmation,
                   mbYes | mbNo) == mrYes)
        MoveArrangements(previous, chosen);
    RefreshFields();
    if (!WriteSetting("Files", "TvArr folder", options_.ArrPath))
        MessageDlg("Could not save the settings. Sorry.", DlgType::Error, mbOK);
    // The callbacks come last, when the files are moved and the write has been tried, so those who
    // listen can read the new folder from the options and find the arrangements in it.
    if (FoldersChanged) FoldersChanged();
    if (hooks.ArrFolderChanged) hooks.ArrFolderChanged();
}

// folder refers to a member of the options, so assigning to it changes the model itself. For the
// data folder that is options_.DataPath with the key "Temp folder". Unlike the arrangement folder,
// no files are moved and no question is asked.
void FilesFoldersPage::ChooseDataFolder(const char* title, std::string& folder, const char* key) {
    const std::string chosen = ChooseFolder(title, folder);
    if (chosen.empty() || SameFolder(chosen, folder)) return;
    folder = chosen;
    RefreshFields();
    WriteSetting("Files", key, folder);
    if (FoldersChanged) FoldersChanged();
}

void FilesFoldersPage::btnTempDataFolderClick() {
    ChooseDataFolder("Folder for temporary data", options_.DataPath, "Temp folder");
}

void FilesFoldersPage::btnAudioFilesFolderClick() {
    ChooseDataFolder("Folder for application data", options_.AudioFilesPath, "AudioFilesPath");
}

void FilesFoldersPage::btnSetMidiEditorClick() {
    const std::string current = EditorPath();
    // The dialog opens at the present editor, or in the system's program folder if there is none.
    const std::string start = current.empty() ? kSystemBinaries : current;
    const std::string chosen =
        Ui().OpenFileDialog("External MIDI Editor", "Executable files (*)|*", start);
    if (chosen.empty()) return;
    // The filter "*" lets the user pick a file of any kind, so the choice is checked here. A
    // refused file leaves the options and the settings file as they were.
    if (!IsExecutableFile(chosen)) {
        MessageDlg(chosen + " is not a program that can be started.", DlgType::Error, mbOK);
        return;
    }
    options_.ExternalMidiEditor = chosen;
    // Must come before RefreshFields, which takes the editor from the settings file and would
    // otherwise show the former one.
    WriteSetting("Options", "External MIDI Editor", chosen);
    RefreshFields();
}

void FilesFoldersPage::btnDefaultSf2FileClick() {
    if (hooks.DefaultSoundFont) hooks.DefaultSoundFont();
    // The command may have changed the default SoundFont, so its name is asked for again once the
    // hook has returned.
    RefreshFields();
}

void FilesFoldersPage::btnDefOverridesClick() {
    if (hooks.Overrides) hooks.Overrides();
}

void FilesFoldersPage::btnCopyAppDataToLocalClick() {
    if (CopyAppDataToLocal(copies_)) {
        MessageDlg("Successfully copied Tonvale.ini to the folder " + copies_.AppFolder,
                   DlgType::Information, mbOK);
        // The local file can now be chosen, so its button gets the path and is enabled. It is not
        // checked: which file the next start uses remains the user's choice.
        rbLocalIni->setText(Q(copies_.LocalIni));
        rbLocalIni->setToolTip(Q(copies_.LocalIni));
        rbLocalIni->setEnabled(true);
    } else {
        MessageDlg("Failed to copy Tonvale.ini to the folder " + copies_.AppFolder, DlgType::Error,
                   mbOK);
        // After a failure file 2 cannot be chosen, and the choice goes back to file 1, so
        // ConfigFile does not answer with a local file that was not written.
        btnCopyAppDataToLocal->setEnabled(false);
        rbLocalIni->setEnabled(false);
        rbAppDataIni->setChecked(true);
    }
}

void FilesFoldersPage::btnCopyLocalToAppDataClick() {
    // An empty name means there is no local file to copy from.
    if (copies_.LocalIni.empty()) return;
    if (CopyLocalToAppData(copies_)) {
        MessageDlg("Successfully copied Tonvale.ini to the folder " + copies_.DataFolder,
                   DlgType::Information, mbOK);
    } else {
        MessageDlg("Failed to copy Tonvale.ini to the folder " + copies_.DataFolder, DlgType::Error,
                   mbOK);
        // Remembered for FormShow, which would otherwise enable the button again at the next show.
        appDataCopyFailed_ = true;
        btnCopyLocalToAppData->setEnabled(false);
        rbAppDataIni->setEnabled(false);
    }
}

void FilesFoldersPage::btnResetAllClick() {
    if (MessageDlg(kResetQuestion, DlgType::Confirmation, mbOK | mbCancel) != mrOk) return;
    // Evaluated from left to right: the restart is tried only when the backup has succeeded, so
    // the program does not start anew with the old settings still in place.
    if (!BackUpSettingsFile(copies_.IniFileName) || !hooks.Restart || !hooks.Restart())
        MessageDlg("Could not rename the Configuration Settings file.", DlgType::Error, mbOK);
}

void FilesFoldersPage::btnRestoreAllClick() {
    if (MessageDlg(kRestoreQuestion, DlgType::Confirmation, mbOK | mbCancel) != mrOk) return;
    switch (RestoreSettingsFile(copies_.IniFileName, copies_.DataFolder)) {
    case RestoreOutcome::NoBackup:
        return;
    case RestoreOutcome::Restored:
        // When the new run has started there is nothing left to report. Without one, control falls
        // through to the message of the Failed case.
        if (hooks.Restart && hooks.Restart()) return;
        [[fallthrough]];
    case RestoreOutcome::Failed:
        MessageDlg("Could not create the Configuration Settings file.", DlgType::Error, mbOK);
        return;
    }
}

} // namespace tv
