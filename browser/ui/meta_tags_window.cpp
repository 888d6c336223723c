/*
 * Edits the tags and ISRC settings for rendered files, and adds a small note window with one check
 * box. Execute shows the tag window, gathers the controls into one struct through Edits and passes
 * that to ConfirmMetaTags or CancelMetaTags together with the caller's output choice. The object
 * keeps its controls between runs, so typed tags are still there at the next Execute, while the
 * running ISRC number is read anew from the settings file each time.
 */
#include "browser/ui/meta_tags_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv::browser {
namespace {

QLineEdit* TagEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(255);
    return edit;
}

std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

TfMetaTags::TfMetaTags(std::string iniFile, QWidget* parent)
    : QDialog(parent), ini_(std::move(iniFile)) {
    setObjectName("TfMetaTags");
    setWindowTitle("Meta tags");
    laEdArtist = TagEdit(this, "laEdArtist");
    laEdAlbum = TagEdit(this, "laEdAlbum");
    laEdtrack = TagEdit(this, "laEdtrack");
    laedGenre = TagEdit(this, "laedGenre");
    laedProducer = TagEdit(this, "laedProducer");
    laedCopyright = TagEdit(this, "laedCopyright");
    auto* tags = new QFormLayout;
    tags->addRow("&Artist", laEdArtist);
    tags->addRow("A&lbum", laEdAlbum);
    tags->addRow("&Track", laEdtrack);
    tags->addRow("&Genre", laedGenre);
    tags->addRow("&Producer", laedProducer);
    tags->addRow("&Copyright", laedCopyright);

    auto* isrc = new QGroupBox("International standard recording code (ISRC)", this);
    edISRC_base = new QLineEdit(isrc);
    edISRC_base->setObjectName("edISRC_base");
    spedISRC = new QSpinBox(isrc);
    spedISRC->setObjectName("spedISRC");
    // setValue clamps to this range, so a stored number of 0 shows as 1 and 100000 as 99999.
    spedISRC->setRange(1, 99999);
    cbAddISRC = new QCheckBox("Add ISRC code to file", isrc);
    cbAddISRC->setObjectName("cbAddISRC");
    auto* isrcRows = new QFormLayout(isrc);
    isrcRows->addRow("&Base code:", edISRC_base);
    isrcRows->addRow("&First number", spedISRC);
    isrcRows->addRow(cbAddISRC);

    cbSaveSylt = new QCheckBox("Save Karaoke Lyrics (in MP3 \"SYLT\" frame)", this);
    cbSaveSylt->setObjectName("cbSaveSylt");
    // Ticked and locked: the user sees the setting but cannot change it, and Edits does not pass
    // it on.
    cbSaveSylt->setChecked(true);
    cbSaveSylt->setEnabled(false);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName("btnOK");
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName("btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tags);
    layout->addWidget(isrc);
    layout->addWidget(cbSaveSylt);
    layout->addWidget(buttons);

    const IsrcSettings stored = ReadIsrcSettings(ini_);
    edISRC_base->setText(QString::fromStdString(stored.Base));
    cbAddISRC->setChecked(stored.Use);
    spedISRC->setValue(stored.Next);
    // isrcAllowed_ is still false here, so the ISRC box stays grey until Execute learns whether
    // the format allows it.
    EnableIsrcBox();
    // textEdited fires for the user's typing and not for setText, so filling in the stored base
    // does not count as an edit.
    connect(edISRC_base, &QLineEdit::textEdited, this, [this] {
        baseEdited_ = true;
        EnableIsrcBox();
    });
}

void TfMetaTags::EnableIsrcBox() {
    // Greying the box leaves its tick alone: the tick waits, and can be used again once both the
    // format and the base code allow it.
    cbAddISRC->setEnabled(isrcAllowed_ && IsrcBaseUsable(Text(edISRC_base)));
}

MetaTagsEdits TfMetaTags::Edits() const {
    MetaTagsEdits e;
    e.Artist = Text(laEdArtist);
    e.Album = Text(laEdAlbum);
    e.Track = Text(laEdtrack);
    e.Genre = Text(laedGenre);
    e.Copyright = Text(laedCopyright);
    e.Producer = Text(laedProducer);
    e.IsrcBase = Text(edISRC_base);
    // Enabled and ticked travel separately, because a greyed box can still hold a tick.
    e.AddIsrcEnabled = cbAddISRC->isEnabled();
    e.AddIsrcChecked = cbAddISRC->isChecked();
    e.IsrcNext = spedISRC->value();
    e.BaseEdited = baseEdited_;
    return e;
}

bool TfMetaTags::Execute(AudioOutputChoice& out, bool isrcAllowed) {
    isrcAllowed_ = isrcAllowed;
    EnableIsrcBox();
    // Renders advance the running number in the settings file; the window shows where it is.
    spedISRC->setValue(ReadIsrcSettings(ini_).Next);
    if (exec() == QDialog::Accepted) {
        // The edits are handed over before the mark is cleared, since Edits copies baseEdited_.
        // After Cancel the mark stays, as the typed base does too.
        ConfirmMetaTags(Edits(), out, ini_);
        baseEdited_ = false;
        return true;
    }
    CancelMetaTags(Edits(), out);
    return false;
}

TfFileLoudness::TfFileLoudness(QWidget* parent) : QDialog(parent) {
    setObjectName("TfFileLoudness");
    setWindowTitle("Lodness level for file output");
    auto* note = new QLabel("Uncheck to let the volume sliders only affect the output to your "
                            "soundcard and speakers. You can still adjust the file loudness with "
                            "the Main output volume slider",
                            this);
    note->setWordWrap(true);
    // The box has no text of its own: a QCheckBox cannot wrap its caption, so a word-wrapping
    // label beside it carries the long text.
    cbFileVolume = new QCheckBox(this);
    cbFileVolume->setObjectName("cbFileVolume");
    cbFileVolume->setChecked(true);
    auto* caption = new QLabel("Let the Left and Right Playback Volume sliders [in Plug and Play "
                               "tab] determine the loudness of the written data as well as the "
                               "speaker sound level",
                               this);
    caption->setWordWrap(true);
    caption->setBuddy(cbFileVolume);
    auto* boxRow = new QHBoxLayout;
    // Top alignment keeps the box level with the caption's first line however many lines it wraps
    // to.
    boxRow->addWidget(cbFileVolume, 0, Qt::AlignTop);
    boxRow->addWidget(caption, 1);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(boxRow);
    layout->addWidget(close, 0, Qt::AlignRight);
    setMinimumWidth(420);
}

} // namespace tv::browser
