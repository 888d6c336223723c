/*
 * Collects presets from several SoundFont files in one dialog. CreatePresetLists opens the paths
 * through Lists and adds a row for each, a change of row shows that file's presets, and
 * AllCheckedPresets gathers the marks across files. A row number serves as the index into Lists,
 * so the two have to be filled and emptied together.
 */
#include "editors/soundfont/ui/import_sound_fonts_form.h"

#include "platform/file_util.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tv {

TfImportSoundFonts::TfImportSoundFonts(QWidget* parent) : TPresetPickForm(parent) {
    setObjectName("ImportSoundFonts");
    setWindowTitle("Import SoundFonts");
    Top->addWidget(new QLabel("SoundFonts", this));
    lbFiles = new QListWidget(this);
    lbFiles->setObjectName("lbFiles");
    lbFiles->setMaximumHeight(110);
    Top->addWidget(lbFiles);
    laCheck->setText("Check all presets you want to import into current SoundFont");
    cbUseExistingSample = new QCheckBox(
        "If a sample (same name and contents) already exists, use it, and do not create a new "
        "copy",
        this);
    cbUseExistingSample->setObjectName("cbUseExistingSample");
    cbUseExistingSample->setChecked(true);
    Bottom->addWidget(cbUseExistingSample);
    connect(lbFiles, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) ShowFile(row);
    });
}

void TfImportSoundFonts::CreatePresetLists(std::vector<std::string>& Files) {
    // With no paths, the files opened earlier stay listed.
    if (Files.empty()) return;
    CleanUp();
    // A path that Lists refuses gets no row, which keeps row numbers and file indexes equal.
    for (const std::string& path : Files)
        if (Lists.Add(path, nullptr))
            lbFiles->addItem(QString::fromStdString(ExtractFileName(path)));
    Files.clear();
    if (Lists.Count() > 0) lbFiles->setCurrentRow(0);
}

void TfImportSoundFonts::CleanUp() {
    // Emptying the list must not report row changes and call ShowFile midway.
    const QSignalBlocker quiet(lbFiles);
    lbFiles->clear();
    ClearPicks();
}

std::vector<RPresetData*> TfImportSoundFonts::AllCheckedPresets() {
    StoreMarks();
    std::vector<RPresetData*> presets;
    for (int f = 0; f < Lists.Count(); ++f)
        for (RPresetData* preset : Lists.Checked(f))
            presets.push_back(preset);
    return presets;
}

void TfImportSoundFonts::showEvent(QShowEvent* event) {
    TPresetPickForm::showEvent(event);
    lbFiles->setFocus();
}

} // namespace tv
