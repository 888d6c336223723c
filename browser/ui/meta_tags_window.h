// The meta-tag window of the render-to-file dialogs: the tags of the next output files and the
// ISRC base code with its running number, kept in the settings file's [ISRC]. One window serves
// the Save Audio and the output-folder dialogs.
#pragma once
#include "browser/meta_tags.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tv::browser {

class TfMetaTags : public QDialog {
    Q_OBJECT
public:
    // iniFile: the settings file ([ISRC] "Base", "Use", "Next").
    explicit TfMetaTags(std::string iniFile, QWidget* parent = nullptr);

    // Shows the window modally. isrcAllowed: the format carries an ISRC (MP3, WMA). OK and
    // Cancel leave their results in out; true for OK.
    bool Execute(AudioOutputChoice& out, bool isrcAllowed);

    QLineEdit* laEdArtist;
    QLineEdit* laEdAlbum;
    QLineEdit* laEdtrack;
    QLineEdit* laedGenre;
    QLineEdit* laedProducer;
    QLineEdit* laedCopyright;
    QLineEdit* edISRC_base;
    QSpinBox* spedISRC;
    QCheckBox* cbAddISRC;
    QCheckBox* cbSaveSylt;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    MetaTagsEdits Edits() const;
    void EnableIsrcBox();

    std::string ini_;
    bool isrcAllowed_ = false;
    bool baseEdited_ = false;
};

// The note on the written file's loudness, with its one check box.
class TfFileLoudness : public QDialog {
    Q_OBJECT
public:
    explicit TfFileLoudness(QWidget* parent = nullptr);
    QCheckBox* cbFileVolume;
};

} // namespace tv::browser
