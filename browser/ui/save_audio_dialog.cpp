/*
 * Adds format, quality and channel controls below the base file dialog and keeps the file name's
 * extension in step with the output format. changeFormat is the centre: a format button, a typed
 * or picked extension and the showing of the dialog can all lead there, and it updates the list
 * filter, bit depth, name and dependent controls. The format, bit depth and separate-channels
 * choice go into the caller's settings as they are clicked, the remaining flags in CloseWithOk. An
 * existing file brings up an overwrite question, unless its box is ticked, before the dialog
 * closes with result 1.
 */
#include "browser/ui/save_audio_dialog.h"

#include "browser/file_name_rules.h"
#include "browser/ui/file_name_combo.h"
#include "browser/ui/meta_tags_window.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::browser {
namespace {

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption, bool checked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

} // namespace

// setup.Out must not be null and must outlive the dialog: out_ is a reference to it. out_ also
// relies on setup_ being declared before it, since members are initialised in that order.
TfSaveAudioDlg::TfSaveAudioDlg(bool xpMode, SaveAudioSetup setup, QWidget* parent)
    : TfOpenSaveDialog(xpMode, parent), Fmt(this, "Compression quality and bitrate", "MP4/M4A"),
      setup_(std::move(setup)), out_(*setup_.Out) {
    setObjectName(xpMode ? "TfSaveAudioDlgXP" : "TfSaveAudioDlg");
    setWindowTitle("Save Audio");
    FolderHistory = "FolderHistory WAV";
    DefPath = setup_.MidiPath;
    SaveDlg = true;
    FormCreate();
    SaveAudioDlg = true;
    btnOpenSave->setText("Save");
    SetListFilter("*.wav");
    DefExt = ".wav";
    SetRightPanelWidth(5);
    // The format decides the file type: the base's file-type row is not shown.
    cbFileType->hide();
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == cbFileType) label->hide();

    LowerPanel()->addWidget(Fmt.gbAudioFormats);
    LowerPanel()->addWidget(BuildQualityRow());
    LowerPanel()->addWidget(BuildChannelsRow());
    for (int format = 0; format < afCount; ++format)
        Fmt.rbFormat[size_t(format)]->setEnabled(setup_.Have.Has(format));
    for (const std::string& ext : ExtensionItems(setup_.Have))
        cbFileName->addItem(QString::fromStdString(ext));
    // Filling a combo box can make its first item current; -1 leaves no extension standing as the
    // name.
    cbFileName->setCurrentIndex(-1);
    // A single shot that start() restarts: a second pick within 100 ms replaces the first instead
    // of being applied after it.
    extTimer_ = new QTimer(this);
    extTimer_->setSingleShot(true);
    extTimer_->setInterval(100);
    ConnectPanel();
    // Room for the panel's groups side by side, with every caption in full.
    resize(std::max(width(), sizeHint().width()), height() + LowerPanel()->sizeHint().height());
}

QWidget* TfSaveAudioDlg::BuildQualityRow() {
    auto* rowWidget = new QWidget(this);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);

    Fmt.cbBitRate->setCurrentIndex(2);
    Fmt.gbBitRate->setEnabled(false);
    auto* options = new QGroupBox("Options", rowWidget);
    options->setObjectName("gbOptions");
    cbNormMaxPeak = CheckBox(options, "cbNormMaxPeak", "Normalize audio: Max peak", false);
    cbNoVoiceLimit = CheckBox(options, "cbNoVoiceLimit", "No voice limit", true);
    cbSaveSylt =
        CheckBox(options, "cbSaveSylt", "Save Karaoke Lyrics (in MP3 \"SYLT\" frame)", true);
    // Ticked but off until UpdateDependentControls finds MP3 with lyrics; CloseWithOk ignores the
    // tick while the box is disabled.
    cbSaveSylt->setEnabled(false);
    cbOverwrite = CheckBox(options, "cbOverwrite", "Overwrite existing file", false);
    auto* optionRows = new QVBoxLayout(options);
    for (QCheckBox* box : {cbNormMaxPeak, cbNoVoiceLimit, cbSaveSylt, cbOverwrite})
        optionRows->addWidget(box);

    row->addWidget(Fmt.gbBitRate, 3);
    row->addWidget(Fmt.rgWavFmt, 2);
    row->addWidget(options, 3);
    return rowWidget;
}

QWidget* TfSaveAudioDlg::BuildChannelsRow() {
    auto* rowWidget = new QWidget(this);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    auto* channels = new QGroupBox("Separate channels", rowWidget);
    channels->setObjectName("gbSeparateChannels");
    cbSeparateChannels =
        CheckBox(channels, "cbSeparateChannels",
                 "Separate channels into separate files (e.g. for external mixing)", false);
    cbLongFileName = CheckBox(channels, "cbLongFileName",
                              "Create long file names: Add SoundFont name and Preset/Prog name "
                              "to output file names",
                              true);
    cbLongFileName->setToolTip("If Track name is empty the program name will be added");
    cbLongFileName->setEnabled(false);
    auto* channelRows = new QVBoxLayout(channels);
    channelRows->addWidget(cbSeparateChannels);
    channelRows->addWidget(cbLongFileName);

    btnLoudnessLevel = new QPushButton("Loudness level", rowWidget);
    btnLoudnessLevel->setObjectName("btnLoudnessLevel");
    btnMetaTags = new QPushButton("Meta tags", rowWidget);
    btnMetaTags->setObjectName("btnMetaTags");
    btnMetaTags->setEnabled(false);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btnLoudnessLevel, btnMetaTags}) {
        // Qt makes buttons in a dialog auto-default, so Enter could press one of these instead of
        // Save.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    row->addWidget(channels, 1);
    row->addLayout(buttons);
    return rowWidget;
}

// The clicked signal comes from the user and not from setChecked, so code that ticks a format or
// depth button does not come back into these handlers.
void TfSaveAudioDlg::ConnectPanel() {
    for (int format = 0; format < afCount; ++format)
        connect(Fmt.rbFormat[size_t(format)], &QRadioButton::clicked, this,
                [this, format] { changeFormat(format); });
    for (QRadioButton* button : {Fmt.rb16bitInt, Fmt.rb24bitInt, Fmt.rb32bitFloat})
        connect(button, &QRadioButton::clicked, this, [this] {
            out_.OutputBitDepth = BitDepthFor(out_.OutputFormat, Fmt.CheckedDepth());
            UpdateDependentControls();
        });
    connect(Fmt.cbVBRPresets, &QComboBox::currentIndexChanged, this,
            [this] { UpdateDependentControls(); });
    connect(cbSeparateChannels, &QCheckBox::clicked, this, [this](bool checked) {
        out_.SeparateChannels = checked;
        cbLongFileName->setEnabled(checked);
    });
    connect(cbFileName, &QComboBox::activated, this, [this](int index) {
        chosenExt_ = cbFileName->itemText(index);
        extTimer_->start();
    });
    connect(extTimer_, &QTimer::timeout, this, [this] { ExtensionChosen(); });
    connect(btnMetaTags, &QPushButton::clicked, this, [this] { btnMetaTagsClick(); });
    connect(btnLoudnessLevel, &QPushButton::clicked, this, [this] {
        if (setup_.Loudness) setup_.Loudness->exec();
    });
}

// OutputFormat changes before the name does: if SetComboText leads to cbFileNameChange,
// SelectFormatByExtension then finds the new format already current and does not call back here.
// The old format is kept for ShowFormat.
void TfSaveAudioDlg::changeFormat(int format) {
    const int old = out_.OutputFormat;
    out_.OutputFormat = format;
    const AudioFormatInfo& info = FormatInfo(format);
    SetListFilter(info.Filter);
    out_.OutputBitDepth = BitDepthFor(format, Fmt.CheckedDepth());
    const std::string text = cbFileName->currentText().toStdString();
    // An empty name stays empty rather than becoming a bare extension; "song.wav" switched to a
    // format with Ext ".mp3" becomes "song.mp3".
    if (!text.empty()) SetComboText(WithExtension(NamePart(text), info.Ext));
    Fmt.ShowFormat(old, format);
    // Setting the button from code emits no clicked, so the OutputBitDepth computed above stays as
    // it is.
    if (IsLossy(format)) Fmt.rb16bitInt->setChecked(true);
    UpdateDependentControls();
}

void TfSaveAudioDlg::UpdateDependentControls() {
    const int format = out_.OutputFormat;
    Fmt.EnableFor(format);
    btnMetaTags->setEnabled(format != afWav);
    // SongHasLyrics is asked for MP3 alone, and an empty callback counts as a song without lyrics.
    cbSaveSylt->setEnabled(format == afMp3 && setup_.SongHasLyrics && setup_.SongHasLyrics());
}

int TfSaveAudioDlg::BitRateIndex() {
    return Fmt.cbBitRate->currentIndex();
}

int TfSaveAudioDlg::VbrPresetIndex() {
    return Fmt.cbVBRPresets->currentIndex();
}

bool TfSaveAudioDlg::NormMaxPeak() {
    return cbNormMaxPeak->isChecked();
}

bool TfSaveAudioDlg::NoVoiceLimitBox() {
    return cbNoVoiceLimit->isChecked();
}

void TfSaveAudioDlg::FormShow() {
    TfOpenSaveDialog::FormShow();
    // Applied even when the format is unchanged, so that the filter, the name and the controls
    // match the stored settings at each showing.
    changeFormat(AvailableFormatOr(out_.OutputFormat, setup_.Have));
}

void TfSaveAudioDlg::SelectFormatByExtension(const std::string& ext) {
    const int format = FormatForExtension(ext, setup_.Have);
    // A negative result, as for a half-typed extension, leaves the choice alone. The test for a
    // change ends the loop between name and format.
    if (format >= 0 && format != out_.OutputFormat) changeFormat(format);
}

void TfSaveAudioDlg::cbFileNameChange() {
    TfOpenSaveDialog::cbFileNameChange();
    const QString text = cbFileName->currentText();
    // An extension picked from the drop-down list is applied once the list has closed.
    if (cbFileName->findText(text) >= 0 && text.startsWith('.')) return;
    SelectFormatByExtension(ExtOf(text.toStdString()));
}

void TfSaveAudioDlg::ExtensionChosen() {
    const std::string ext = chosenExt_.toStdString();
    // With Filename "song.wav" and ".mp3" picked, Filename becomes "song.mp3" and the box gets the
    // whole name back in place of the bare extension.
    if (!NamePart(Filename).empty()) Filename = WithExtension(Filename, ext);
    SetComboText(NamePart(Filename));
    SelectFormatByExtension(ext);
}

void TfSaveAudioDlg::btnOpenSaveClick() {
    HideFileList();
    setResult(0);
    // ApplyAccept comes before FinishSave, which works on Filename; outcomes that take no file end
    // with ApplyAccept.
    const AcceptOutcome outcome = TypedNameOutcome();
    ApplyAccept(outcome);
    if (outcome.Action == AcceptAction::Accept || outcome.Action == AcceptAction::SetFilename)
        FinishSave();
}

void TfSaveAudioDlg::FinishSave() {
    if (FileExists(Filename) && !cbOverwrite->isChecked()) {
        MessageRequest ask;
        ask.text = "Overwrite?";
        ask.caption = "File exists";
        ask.type = DlgType::Confirmation;
        ask.buttons = mbYes | mbNo;
        // Anything but Yes leaves the dialog open for another name.
        if (Ui().ShowMessage(ask) != mrYes) {
            setResult(0);
            return;
        }
    }
    CloseWithOk();
}

// The settings are written before done(1), which ends exec() and lets ShowModal return true to a
// caller that reads them.
void TfSaveAudioDlg::CloseWithOk() {
    out_.LongFileNames = cbLongFileName->isChecked();
    out_.SeparateChannels = cbSeparateChannels->isChecked();
    out_.SaveSylt = cbSaveSylt->isEnabled() && cbSaveSylt->isChecked();
    done(1);
}

void TfSaveAudioDlg::ListSelectItem(const std::string& path) {
    TfOpenSaveDialog::ListSelectItem(path);
    if (!FileExists(path)) return;
    SetComboText(NamePart(path));
    btnOpenSave->setEnabled(!IsReadOnlyFile(path));
}

void TfSaveAudioDlg::ListDblClick() {
    // Read first, because the base handler can enter a folder and change the selection.
    const std::string path = SelectedPath();
    TfOpenSaveDialog::ListDblClick();
    if (!path.empty() && FileExists(path)) btnOpenSaveClick();
}

// Enter on a folder or on nothing goes to the base. On a file it saves under that path directly,
// without the typed name; a refused overwrite still returns true, as the key has been used.
bool TfSaveAudioDlg::ListKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const std::string path = SelectedPath();
    if (path.empty() || DirectoryExists(path)) return TfOpenSaveDialog::ListKeyPress(key);
    Filename = path;
    if (!cbOverwrite->isChecked() &&
        MessageDlg("Overwrite existing file?", DlgType::Confirmation, mbYes | mbNo) != mrYes)
        return true;
    CloseWithOk();
    return true;
}

void TfSaveAudioDlg::btnMetaTagsClick() {
    if (!setup_.MetaTags) return;
    TfMetaTags& tags = *setup_.MetaTags;
    // The tags window has its own box for the same lyrics choice: the state goes in before Execute
    // and the tick comes back after it, however the window was closed.
    tags.cbSaveSylt->setEnabled(cbSaveSylt->isEnabled());
    tags.cbSaveSylt->setChecked(cbSaveSylt->isChecked());
    tags.Execute(out_, out_.OutputFormat == afWma || out_.OutputFormat == afMp3);
    if (cbSaveSylt->isEnabled()) cbSaveSylt->setChecked(tags.cbSaveSylt->isChecked());
}

} // namespace tv::browser
