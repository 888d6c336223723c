/*
 * Drives the save-audio dialog through its own widgets and checks what each click or typed name
 * leaves in an AudioOutputChoice. The fixture owns that struct, the tags window and a lyrics flag,
 * and Make hands them to the dialog by pointer or callback, so a test can change them while the
 * dialog exists and read the result at once. Tests that type a name first show the dialog and wait
 * for its file list. The tags window runs inside the click that opens it, so its input is queued
 * on a timer beforehand.
 */
#include "browser/ui/file_name_combo.h"
#include "browser/ui/meta_tags_window.h"
#include "browser/ui/save_audio_dialog.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace tv::browser {
namespace {

using test::FileDialogTest;

// WAV needs no flag here: a set-up with only Wma set still enables it.
const FormatAvailability kAll{true, true, true, true, true, true};

// The dialogs are locals of the test bodies, so they are destroyed before the members they point
// to.
class SaveAudioTest : public FileDialogTest {
protected:
    // The dialog gets raw pointers to out and tags, and a callback that captures this. A second
    // call replaces tags, so an earlier dialog must be gone by then. The lyrics callback reads the
    // flag each time it is called, which lets a test change the answer later.
    std::unique_ptr<TfSaveAudioDlg> Make(FormatAvailability have = kAll) {
        tags = std::make_unique<TfMetaTags>(Common().IniFileName);
        SaveAudioSetup setup;
        setup.Out = &out;
        setup.Have = have;
        setup.MidiPath = Songs();
        setup.SongHasLyrics = [this] { return lyrics; };
        setup.MetaTags = tags.get();
        auto dialog = std::make_unique<TfSaveAudioDlg>(false, std::move(setup));
        // Gives the base name "song" that the tests expect back with other extensions, for example
        // "song.flac".
        dialog->SelectFile(Songs() + "song.wav");
        return dialog;
    }
    std::string Songs() const { return tree.Root() + "songs/"; }
    // The keys arrive one by one, so the dialog sees each partial name, such as "take.o" and
    // "take.og", before "take.ogg".
    static void Type(TfSaveAudioDlg& dialog, const char* text) {
        dialog.cbFileName->lineEdit()->clear();
        QTest::keyClicks(FileNameKeys(dialog), text);
    }
    static std::string Name(TfSaveAudioDlg& dialog) {
        return dialog.cbFileName->currentText().toStdString();
    }

    AudioOutputChoice out;
    bool lyrics = true;
    std::unique_ptr<TfMetaTags> tags;
};

// Each format button: the controls that count for it, the bit depth and the name's extension.
TEST_F(SaveAudioTest, FormatButtonsEnableTheirControls) {
    auto dialog = Make();
    dialog->show();
    WaitForList(*dialog);
    dialog->Fmt.rb24bitInt->click();
    struct Row {
        int format;
        bool quality, bitRate, sampleGroup, metaTags, lyrics;
        int bitDepth;
        const char* name;
    };
    // The order counts. "24 bit" was clicked before the loop, so FLAC comes first and expects
    // depth 1; MP3 then puts it back to 0, which WAV and APE still find. M4A is the one row with
    // the quality group on and the bit rate box off.
    const Row rows[] = {
        {afFlac, false, false, true, true, false, 1, "song.flac"},
        {afMp3, true, true, false, true, true, 0, "song.mp3"},
        {afOgg, true, true, false, true, false, 0, "song.ogg"},
        {afWav, false, false, true, false, false, 0, "song.wav"},
        {afApe, false, false, true, true, false, 0, "song.ape"},
        {afWma, true, true, false, true, false, 0, "song.wma"},
        {afM4a, true, false, false, true, false, 0, "song.m4a"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dialog->Fmt.rbFormat[size_t(r.format)]->click();
        EXPECT_EQ(out.OutputFormat, r.format);
        EXPECT_EQ(dialog->Fmt.gbBitRate->isEnabled(), r.quality);
        EXPECT_EQ(dialog->Fmt.cbBitRate->isEnabled(), r.bitRate);
        EXPECT_EQ(dialog->Fmt.rgWavFmt->isEnabled(), r.sampleGroup);
        EXPECT_EQ(dialog->btnMetaTags->isEnabled(), r.metaTags);
        EXPECT_EQ(dialog->cbSaveSylt->isEnabled(), r.lyrics);
        EXPECT_EQ(out.OutputBitDepth, r.bitDepth);
        EXPECT_EQ(Name(*dialog), r.name);
        EXPECT_EQ(dialog->ListFilter(), std::string("*") + FormatInfo(r.format).Ext);
    }
    // A lossy format left "16 bit integer" checked.
    EXPECT_TRUE(dialog->Fmt.rb16bitInt->isChecked());
    // The flag is changed while MP3 is chosen. Going to OGG and back makes MP3 a new choice, at
    // which the dialog has to take the changed answer into account.
    dialog->Fmt.rbFormat[afMp3]->click();
    lyrics = false;
    dialog->Fmt.rbFormat[afOgg]->click();
    dialog->Fmt.rbFormat[afMp3]->click();
    EXPECT_FALSE(dialog->cbSaveSylt->isEnabled()); // no lyrics in the song
}

TEST_F(SaveAudioTest, Mp4ShowsEveryPresetAsAQuality) {
    auto dialog = Make();
    dialog->show();
    QComboBox& vbr = *dialog->Fmt.cbVBRPresets;
    dialog->Fmt.rbFormat[afMp3]->click();
    EXPECT_EQ(vbr.currentIndex(), 0);
    dialog->Fmt.rbFormat[afM4a]->click();
    EXPECT_EQ(vbr.itemText(0), "VBR: very low quality");
    EXPECT_EQ(vbr.currentIndex(), 3);
    // For M4A even entry 0 is a quality, so no entry may turn the bit rate box on. For MP3 entry 0
    // means no VBR and does turn it on.
    for (int i = 0; i < vbr.count(); ++i) {
        vbr.setCurrentIndex(i);
        EXPECT_FALSE(dialog->Fmt.cbBitRate->isEnabled());
    }
    // The loop ended on the last entry. Index 3 is set again to show that the switch to MP3
    // changes the texts but keeps the position; as 3 is a VBR preset there too, the bit rate stays
    // off.
    vbr.setCurrentIndex(3);
    dialog->Fmt.rbFormat[afMp3]->click();
    EXPECT_EQ(vbr.itemText(0), "Do not use VBR");
    EXPECT_EQ(vbr.currentIndex(), 3);
    EXPECT_FALSE(dialog->Fmt.cbBitRate->isEnabled());
    vbr.setCurrentIndex(0);
    EXPECT_TRUE(dialog->Fmt.cbBitRate->isEnabled());
}

TEST_F(SaveAudioTest, TypedOrChosenExtensionSelectsTheFormat) {
    auto dialog = Make();
    dialog->show();
    WaitForList(*dialog);
    Type(*dialog, "take.ogg");
    EXPECT_EQ(out.OutputFormat, afOgg);
    EXPECT_TRUE(dialog->Fmt.rbFormat[afOgg]->isChecked());
    // An extension that belongs to no format leaves the last choice, OGG, in place.
    Type(*dialog, "take.txt");
    EXPECT_EQ(out.OutputFormat, afOgg);

    // The drop-down's extension keeps the chosen file's name.
    const int flac = dialog->cbFileName->findText(".flac");
    ASSERT_GE(flac, 0);
    // Qt emits activated only for a choice by the user, so the signal is sent by hand after the
    // index is set.
    dialog->cbFileName->setCurrentIndex(flac);
    emit dialog->cbFileName->activated(flac);
    QTest::qWait(150);
    // The base comes from the "song.wav" given to SelectFile, not from the "take.txt" typed last.
    EXPECT_EQ(dialog->Filename, Songs() + "song.flac");
    EXPECT_EQ(Name(*dialog), "song.flac");
    EXPECT_EQ(out.OutputFormat, afFlac);
}

TEST_F(SaveAudioTest, WithoutLibrariesOnlyWavAndAFoundWmaEncoder) {
    FormatAvailability wmaOnly;
    wmaOnly.Wma = true;
    auto dialog = Make(wmaOnly);
    // Set after the dialog is built and before it is shown, so the fall back to WAV has to happen
    // on showing.
    out.OutputFormat = afMp3; // stored from an earlier run with an encoder
    dialog->show();
    EXPECT_EQ(out.OutputFormat, afWav);
    for (int format = 0; format < afCount; ++format)
        EXPECT_EQ(dialog->Fmt.rbFormat[size_t(format)]->isEnabled(),
                  format == afWav || format == afWma);
    QStringList items;
    for (int i = 0; i < dialog->cbFileName->count(); ++i)
        items << dialog->cbFileName->itemText(i);
    EXPECT_EQ(items, QStringList({".wav", ".wma"}));
    WaitForList(*dialog);
    // A typed extension counts only if its format is available: ".mp3" leaves WAV chosen, ".wma"
    // switches.
    Type(*dialog, "take.mp3");
    EXPECT_EQ(out.OutputFormat, afWav);
    Type(*dialog, "take.wma");
    EXPECT_EQ(out.OutputFormat, afWma);
}

TEST_F(SaveAudioTest, ExistingFileIsOverwrittenOnlyWhenConfirmed) {
    const std::string existing = tree.File("songs/take.wav");
    auto dialog = Make();
    dialog->cbSeparateChannels->click();
    EXPECT_TRUE(dialog->cbLongFileName->isEnabled());
    // Starts from MP3 so that the WAV found at the end can only come from the typed name.
    dialog->Fmt.rbFormat[afMp3]->click();
    // The answers are used up in order: the first click on Save gets No, the second gets Yes.
    ui.Answer({mrNo, mrYes});
    int result = RunModal(*dialog, [&] {
        WaitForList(*dialog);
        Type(*dialog, "take.wav");
        dialog->btnOpenSave->click(); // No: stays open
        EXPECT_TRUE(dialog->isVisible());
        dialog->btnOpenSave->click(); // Yes
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].caption, "File exists");
    EXPECT_EQ(ui.shown[0].text, "Overwrite?");
    EXPECT_EQ(ui.shown[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(dialog->FileName(), existing);
    EXPECT_EQ(out.OutputFormat, afWav); // the typed extension chose WAV
    EXPECT_TRUE(out.SeparateChannels);
    EXPECT_TRUE(out.LongFileNames);
    EXPECT_FALSE(out.SaveSylt); // only for MP3

    // "Overwrite existing file" asks nothing; a new name closes at once too.
    dialog->cbOverwrite->setChecked(true);
    for (const char* name : {"take.mp3", "fresh.mp3"}) {
        // Only the first name exists on disk when Save is clicked, so the loop covers both an
        // overwrite and a new file.
        if (std::string(name) == "take.mp3") tree.File("songs/take.mp3");
        result = RunModal(*dialog, [&] {
            WaitForList(*dialog);
            Type(*dialog, name);
            dialog->btnOpenSave->click();
        });
        EXPECT_EQ(result, 1) << name;
        EXPECT_EQ(dialog->FileName(), Songs() + name);
        EXPECT_EQ(out.OutputFormat, afMp3);
        EXPECT_TRUE(out.SaveSylt); // MP3 with lyrics
    }
    // Still the two questions from the first part, so neither of the later saves asked anything.
    EXPECT_EQ(ui.shown.size(), 2u);
}

TEST_F(SaveAudioTest, MetaTagsOfferTheIsrcForMp3AndWmaWithALongBase) {
    auto dialog = Make();
    dialog->show();
    TfMetaTags& window = *tags;
    struct Row {
        int format;
        const char* base;
        bool boxEnabled;
    };
    // Four characters are too few and five are enough, but only for MP3 and WMA. OGG stands last
    // because the OK after the loop relies on it still being chosen.
    const Row rows[] = {{afMp3, "ABCD", false},
                        {afMp3, "ABCDE", true},
                        {afWma, "ABCDE", true},
                        {afOgg, "ABCDE", false}};
    for (const Row& r : rows) {
        dialog->Fmt.rbFormat[size_t(r.format)]->click();
        bool enabled = false;
        // Queued before the click on btnMetaTags, which returns only once the window has closed.
        QTimer::singleShot(0, &window, [&] {
            window.edISRC_base->clear();
            QTest::keyClicks(window.edISRC_base, r.base);
            enabled = window.cbAddISRC->isEnabled();
            window.laEdArtist->setText("Ann");
            window.laedCopyright->setText("(c)");
            // setChecked works on a disabled box too, so the check is set in every round, whatever
            // the format.
            window.cbAddISRC->setChecked(true);
            window.btnCancel->click();
        });
        dialog->btnMetaTags->click();
        EXPECT_EQ(enabled, r.boxEnabled) << r.base << " " << r.format;
        EXPECT_TRUE(out.FileTags.TagArtist.empty());
        EXPECT_EQ(out.FileTags.TagCopyright, "");
    }
    // Nothing is typed this time: the window kept the texts of the cancelled rounds, and OK is
    // what copies them to out.
    QTimer::singleShot(0, &window, [&] { window.btnOK->click(); });
    dialog->btnMetaTags->click();
    EXPECT_EQ(out.FileTags.TagArtist, "Ann");
    EXPECT_EQ(out.FileTags.TagCopyright, "(c)");
    EXPECT_FALSE(out.AddISRC); // OGG: the box stays off
}

// A picture of the dialog with MP3 chosen for people to look at, written only when asked for.
TEST_F(SaveAudioTest, ScreenshotWithMp3Chosen) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    auto dialog = Make();
    dialog->show();
    WaitForList(*dialog);
    dialog->Fmt.rbFormat[afMp3]->click();
    QTest::qWait(100);
    EXPECT_TRUE(dialog->grab().save(QString(folder) + "/save-audio-mp3.png"));
    TfMetaTags& window = *tags;
    // The window is drawn from within its own run, and Cancel then lets the click below return.
    QTimer::singleShot(100, &window, [&] {
        window.grab().save(QString(folder) + "/meta-tags.png");
        window.btnCancel->click();
    });
    dialog->btnMetaTags->click();
}

} // namespace
} // namespace tv::browser
