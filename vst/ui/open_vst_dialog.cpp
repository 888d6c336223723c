/*
 * Extends the general file dialog so that a selected library is opened and examined straight away.
 * Selecting a file leads through ListSelectItem to CheckFile, which asks the registry about it,
 * keeps the opened object in NewPlugin and enables the open button when the kind matches VSTtype.
 * AddSingleVstFile drives the whole run: it sets VSTtype, shows the dialog, passes the object to
 * the registry and releases it. VSTtype must therefore be set before a file is selected.
 */
#include "vst/ui/open_vst_dialog.h"

#include "browser/file_name_rules.h"
#include "browser/ui/fav_menu.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_plugin.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// In the order of the cbFileType entries, whose index picks the filter.
constexpr const char* kFilters[] = {"*.so", "*.*"};

// The line under "Not a suitable VST file ..." for a check result other than the kind asked.
std::string ResultLine(int result) {
    // 0 and 1 arrive here when they differ from VSTtype, since CheckFile returns early on a match.
    switch (result) {
    case 0:
        return "> Is a VST effect";
    case 1:
        return "> Is a VST instrument";
    case 10:
        return "Effect is already installed";
    case 11:
        return "Instrument is already installed";
    case -5:
        return "> Not a 32 bit file";
    default:
        return "> Unknow error: " + std::to_string(result);
    }
}

} // namespace

TfOpenVSTDialog::TfOpenVSTDialog(bool xpMode, TPluginRegistry& registry,
                                 const std::vector<std::string>& effectFolders, QWidget* parent)
    : TfOpenSaveDialog(xpMode, parent), registry_(registry) {
    setObjectName(xpMode ? "TfOpenVSTDlgXP" : "TfOpenVSTDialog");
    setWindowTitle("Open VST file");
    FolderHistory.clear();
    SaveDlg = false;
    FormCreate();
    SetListFilter(kFilters[0]);
    DefExt = ".so";
    cbFileType->clear();
    cbFileType->addItems({"VST2 files (*.so)", "All files (*.*)"});
    cbFileType->setCurrentIndex(0);
    connect(cbFileType, &QComboBox::activated, this,
            [this](int index) { cbFileTypeChange(index); });

    ListBox = new QListWidget(RightPanel());
    ListBox->setObjectName("ListBox");
    ListBox->setToolTip("Select preset");
    auto* side = new QVBoxLayout(RightPanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(ListBox);
    cbShowOnlyNew = new QCheckBox("Show only new (unregistered) plugins", this);
    cbShowOnlyNew->setObjectName("cbShowOnlyNew");
    LowerPanel()->addWidget(cbShowOnlyNew);
    connect(cbShowOnlyNew, &QCheckBox::clicked, this, [this] { RefreshList(); });
    SetItemFilter([this](const QFileInfo& item) { return Shown(item); });

    // The effect folders as radio items of the favourites menu.
    auto* group = new QActionGroup(this);
    // Each item keeps its own copy of the folder without the mark, so the caller's list may go
    // after construction. The tool tip shows the entry with its mark, and the data holds its index
    // in the list.
    for (size_t i = 0; i < effectFolders.size(); ++i) {
        std::string folder = effectFolders[i];
        CutSubfolderMark(folder);
        QAction* item = FavMenu()->AddOwnItem(QString::fromStdString(folder).replace("&", "&&"),
                                              [this, folder] { GoToFolder(folder); });
        item->setCheckable(true);
        item->setToolTip(QString::fromStdString(effectFolders[i]));
        item->setData(int(i));
        group->addAction(item);
    }
}

// Defined here because the header only declares TVSTPlugin, and unique_ptr needs the full type to
// delete it.
TfOpenVSTDialog::~TfOpenVSTDialog() = default;

void TfOpenVSTDialog::cbFileTypeChange(int index) {
    if (index < 0 || index > 1) return;
    SetListFilter(kFilters[index]);
    SetComboText(kFilters[index]);
    RefreshList();
}

void TfOpenVSTDialog::RefreshList() {
    // Hands over the same test again. Shown reads the check box and file type whenever it is
    // called, so nothing about their state is stored in the filter.
    SetItemFilter([this](const QFileInfo& item) { return Shown(item); });
}

bool TfOpenVSTDialog::Shown(const QFileInfo& item) const {
    // Folders stay listed so that the user can still move through them, and "All files" switches
    // the "only new" test off.
    if (!cbShowOnlyNew->isChecked() || cbFileType->currentIndex() == 1 || item.isDir()) return true;
    const std::string path = item.absoluteFilePath().toStdString();
    // A negative index means not found; a library is new when it is in neither list.
    return IndexOfPath(registry_.VstEffects, path) < 0 && IndexOfPath(registry_.VstInsts, path) < 0;
}

void TfOpenVSTDialog::ListSelectItem(const std::string& path) {
    TfOpenSaveDialog::ListSelectItem(path);
    // Folders, an empty selection and paths that do not exist are not opened as plug-ins.
    if (path.empty() || DirectoryExists(path) || !FileExists(path)) return;
    CheckFile(path);
}

void TfOpenVSTDialog::CheckFile(const std::string& path) {
    BusyCursor busy;
    ListBox->clear();
    SetComboText(browser::NamePart(path));
    ListBox->addItem("Checking file ...");
    // The check below holds up the event loop, so the message must be painted now to be seen.
    ListBox->repaint();
    NewPlugin.reset(); // the previous file's object goes before the next opens
    std::vector<std::string> programs;
    const int result = registry_.GetVSTDetails(path, programs, NewPlugin);
    ListBox->clear();
    // The result is the kind found, 0 or 1, or another code. With VSTtype 1, a result of 1 enables
    // the button and lists the programs, while 11 disables it and says the instrument is already
    // installed.
    if (result == VSTtype) {
        btnOpenSave->setEnabled(true);
        for (const std::string& name : programs)
            ListBox->addItem(QString::fromStdString(name));
        return;
    }
    btnOpenSave->setEnabled(false);
    if (result <= 0) ListBox->addItem("Not a suitable VST file ...");
    ListBox->addItem(QString::fromStdString(ResultLine(result)));
}

void TfOpenVSTDialog::reject() {
    TfOpenSaveDialog::reject();
    // Accepting does not come through here, so the object survives OK for AddSingleVstFile to use.
    NewPlugin.reset();
}

bool AddSingleVstFile(TfOpenVSTDialog& dialog, TPluginRegistry& registry, int vstType) {
    // CheckFile compares against this while the dialog runs, so it comes before exec.
    dialog.VSTtype = vstType;
    if (dialog.exec() != QDialog::Accepted || !dialog.NewPlugin) {
        dialog.NewPlugin.reset();
        return false;
    }
    // Success is judged by growth: if the two lists held 12 entries together and hold 13
    // afterwards, the library was added.
    const int before = registry.NumVSTeffs() + registry.NumVSTInst();
    registry.PopulateNew(dialog.Filename, false, dialog.NewPlugin.get(),
                         vstType == 1 ? kScanInstruments : kScanEffects, true);
    // The registry was lent a plain pointer; the dialog still owns the object and frees it after
    // the call.
    dialog.NewPlugin.reset();
    return registry.NumVSTeffs() + registry.NumVSTInst() > before;
}

} // namespace tv
