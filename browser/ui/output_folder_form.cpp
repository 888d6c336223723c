/*
 * Lets the user choose the folder, format and quality for audio files rendered from a play list.
 * The constructor builds the controls and loads the stored settings, each show works out the
 * folder and applies the format, and each hide collects the controls and passes them to
 * StoreOutputFolderChoice. out_ refers to the caller's settings: a format click changes them at
 * once, while bit depth, peak and bit rate are gathered at the hide. storedFormat_ carries the
 * format from one showing to the next.
 */
#include "browser/ui/output_folder_form.h"

#include "browser/output_folder_choice.h"
#include "browser/ui/meta_tags_window.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tv::browser {

// setup_.Out must not be null and must outlive the form, because out_ is bound to it. setup_ is
// declared before out_ in the class, and that order must stay: members are initialised in
// declaration order.
TOutputFolderForm::TOutputFolderForm(bool xpMode, OutputFolderSetup setup, QWidget* parent)
    : QDialog(parent), Fmt(this, "Compression quality, bitrate", "MP4"), setup_(std::move(setup)),
      out_(*setup_.Out) {
    setObjectName(xpMode ? "TOutputFolderFormXP" : "TOutputFolderForm");
    setWindowTitle("Select output folder, file format and optionally the file name");
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // QFileSystemModel starts reading and watching folders once it has a root path.
    folders_->setRootPath("/");
    ShellTree = new QTreeView(this);
    ShellTree->setObjectName(xpMode ? "RzShellTree1" : "JamShellTree");
    ShellTree->setModel(folders_);
    ShellTree->setHeaderHidden(true);
    // Column 0, the name, stays; size, type and date are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        ShellTree->hideColumn(column);

    auto* right = new QVBoxLayout;
    right->addWidget(Fmt.gbAudioFormats);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(Fmt.gbBitRate, 1);
    formatRow->addWidget(Fmt.rgWavFmt);
    right->addLayout(formatRow);
    right->addWidget(BuildOptions());
    right->addStretch(1);
    btnOK = new QPushButton("&OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);

    auto* left = new QVBoxLayout;
    left->addWidget(BuildDestination());
    left->addWidget(ShellTree, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    resize(860, 520);

    // clicked does not fire when code checks a button, which is why FormShow calls
    // rgAudioFormatClick itself.
    for (int format = 0; format < afCount; ++format)
        connect(Fmt.rbFormat[size_t(format)], &QRadioButton::clicked, this,
                [this, format] { rgAudioFormatClick(format); });
    // This also fires when the stored preset is selected further down; OutputFormat is already
    // afWav by then.
    connect(Fmt.cbVBRPresets, &QComboBox::currentIndexChanged, this,
            [this] { Fmt.EnableFor(out_.OutputFormat); });
    for (QRadioButton* button : rgDestFolder)
        connect(button, &QRadioButton::clicked, this, [this] { rgDestFolderClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The flag passed on is true for WMA and MP3 and false for other formats. Without a tag window
    // the button does nothing.
    connect(btnMetaTags, &QPushButton::clicked, this, [this] {
        if (setup_.MetaTags)
            setup_.MetaTags->Execute(out_,
                                     out_.OutputFormat == afWma || out_.OutputFormat == afMp3);
    });
    connect(btnLoudnessLevel, &QPushButton::clicked, this, [this] {
        if (setup_.Loudness) setup_.Loudness->exec();
    });

    // Creation: the destination and skip flag as started, the format, VBR preset and bit
    // rate as last stored; stored list indexes outside the lists select the first item.
    out_.OutputFormat = afWav;
    cbSkipConverted->setChecked(out_.SkipConverted);
    rgDestFolder[size_t(ListIndexOrFirst(out_.DestFolderType, 3))]->setChecked(true);
    const DirectIniFile ini(setup_.IniFileName);
    // The stored format is just remembered here. FormShow applies it, after checking it against
    // the encoders in setup_.Have.
    storedFormat_ = ini.ReadInteger("Audio Output", "Audio type", 0);
    Fmt.cbVBRPresets->setCurrentIndex(ListIndexOrFirst(out_.VBRPreset, Fmt.cbVBRPresets->count()));
    Fmt.cbBitRate->setCurrentIndex(
        ListIndexOrFirst(ini.ReadInteger("Audio Output", "Bit rate", 0), Fmt.cbBitRate->count()));
    // Checking a radio button from code emits no clicked signal, so the tree's enabled state is
    // set by hand.
    rgDestFolderClick();
    Fmt.EnableFor(afWav);
}

// A button's index is its DestFolderType: 0 midi folders, 1 arrangement folders, 2 the folder
// selected in the tree. The constructor must call this before it connects or checks the buttons,
// whose pointers are null until then.
QWidget* TOutputFolderForm::BuildDestination() {
    auto* group = new QGroupBox(" Save audio files in ", this);
    group->setObjectName("rgDestFolder");
    auto* rows = new QVBoxLayout(group);
    const char* captions[3] = {"The same folders as the midi files",
                               "The same folders as the arrangement files",
                               "In the folder specified above"};
    for (size_t i = 0; i < rgDestFolder.size(); ++i) {
        rgDestFolder[i] = new QRadioButton(captions[i], group);
        rows->addWidget(rgDestFolder[i]);
    }
    return group;
}

// Assigns the check boxes and buttons that the constructor later connects and sets, so it has to
// run before those steps.
QWidget* TOutputFolderForm::BuildOptions() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* normalize = new QGroupBox("Normalize audio", row);
    cbNormMaxPeak = new QCheckBox("Max peak", normalize);
    cbNormMaxPeak->setObjectName("cbNormMaxPeak");
    (new QVBoxLayout(normalize))->addWidget(cbNormMaxPeak);
    auto* other = new QGroupBox("Other options", row);
    cbSkipConverted = new QCheckBox("Skip previously rendered files", other);
    cbSkipConverted->setObjectName("cbSkipConverted");
    (new QVBoxLayout(other))->addWidget(cbSkipConverted);
    btnLoudnessLevel = new QPushButton("Loudness level", row);
    btnLoudnessLevel->setObjectName("btnLoudnessLevel");
    btnMetaTags = new QPushButton("Meta tags", row);
    btnMetaTags->setObjectName("btnMetaTags");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnLoudnessLevel);
    buttons->addWidget(btnMetaTags);
    buttons->addStretch(1);
    layout->addWidget(normalize);
    layout->addWidget(other, 1);
    layout->addLayout(buttons);
    return row;
}

int TOutputFolderForm::DestFolderType() const {
    for (size_t i = 0; i < rgDestFolder.size(); ++i)
        if (rgDestFolder[i]->isChecked()) return static_cast<int>(i);
    return 0;
}

// The tree matters for destination 2 alone, so it is greyed out for the other two.
void TOutputFolderForm::rgDestFolderClick() {
    ShellTree->setEnabled(DestFolderType() == 2);
}

int TOutputFolderForm::GetWaveBitDepth() const {
    return Fmt.CheckedDepth();
}

// With nothing selected in the tree the folder already in the settings is returned, so a hide does
// not replace it with an empty path.
std::string TOutputFolderForm::SelectedFolder() const {
    const QModelIndex index = ShellTree->currentIndex();
    return index.isValid() ? folders_->filePath(index).toStdString() : out_.OutputFolder;
}

// The new format is stored before the controls are updated, and the old one is kept for
// ShowFormat. Choosing MP3 while 24-bit is checked (depth 1) shows the message and then checks
// 16-bit; WAV leaves the depth alone.
void TOutputFolderForm::rgAudioFormatClick(int format) {
    const int old = out_.OutputFormat;
    out_.OutputFormat = format;
    Fmt.ShowFormat(old, format);
    Fmt.EnableFor(format);
    // The checked sample format counts: a compressed file is always 16-bit integer.
    if (IsLossy(format) && Fmt.CheckedDepth() != 0) {
        MessageDlg("Only 16 bit integer format is allowed for compressed files!",
                   DlgType::Information, mbOK);
        Fmt.rb16bitInt->setChecked(true);
    }
}

void TOutputFolderForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TOutputFolderForm::FormShow() {
    OutputFolderSource source;
    source.DestFolderType = DestFolderType();
    // The three callbacks are optional: an empty one leaves its field false or at its default.
    source.FavouritesChosen = setup_.FavouritesChosen && setup_.FavouritesChosen();
    if (setup_.FirstFavourite) source.FirstFavourite = setup_.FirstFavourite();
    if (setup_.BrowserFolder) source.BrowserFolder = setup_.BrowserFolder();
    source.ArrPath = setup_.ArrPath;
    source.IniFileName = setup_.IniFileName;
    const FolderToShow show = OutputFolderToShow(source);
    // This return leaves the output folder, the tree and the format as they were; the dialog
    // itself stays open.
    if (show.NothingToPlay) {
        MessageDlg("Nothin to play in the play list!", DlgType::Error, mbOK);
        return;
    }
    // The folder is kept even when it does not exist on disk; in that case the tree's selection is
    // not moved.
    out_.OutputFolder = show.Folder;
    if (DirectoryExists(show.Folder)) {
        const QModelIndex index = folders_->index(QString::fromStdString(show.Folder));
        ShellTree->setCurrentIndex(index);
        ShellTree->scrollTo(index);
        if (ShellTree->isEnabled()) ShellTree->setFocus();
    }
    for (int format = 0; format < afCount; ++format)
        Fmt.rbFormat[size_t(format)]->setEnabled(setup_.Have.Has(format));
    // AvailableFormatOr gets the stored format and the encoders present. The call runs the same
    // steps as a click, so the 16-bit message can appear while the dialog opens.
    rgAudioFormatClick(AvailableFormatOr(storedFormat_, setup_.Have));
}

void TOutputFolderForm::hideEvent(QHideEvent* event) {
    FormHide();
    QDialog::hideEvent(event);
}

// The format is taken from out_, which the clicks keep current, not from the buttons. The settings
// file is read for it just once, in the constructor, so storedFormat_ must be updated here or the
// next showing would return to the old format.
void TOutputFolderForm::FormHide() {
    OutputFolderControls c;
    c.Folder = SelectedFolder();
    c.DestFolderType = DestFolderType();
    c.SkipConverted = cbSkipConverted->isChecked();
    c.VbrIndex = Fmt.cbVBRPresets->currentIndex();
    c.Format = out_.OutputFormat;
    c.WaveBitDepth = GetWaveBitDepth();
    c.MaxPeak = cbNormMaxPeak->isChecked();
    c.BitRateIndex = Fmt.cbBitRate->currentIndex();
    StoreOutputFolderChoice(c, out_, setup_.IniFileName);
    storedFormat_ = out_.OutputFormat;
}

} // namespace tv::browser
