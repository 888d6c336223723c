/*
 * Drives the audio output form and checks what it loads, which settings it allows together and
 * what it leaves behind. The fixture gives the form its own result struct and callbacks, and the
 * stored values have to be in the ini file before the form is built. Clicks go in through RunModal
 * or the shown form, after which the tests compare the struct, the message boxes and the ini file.
 */
#include "browser/ui/output_folder_form.h"
#include "platform/ini_file.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <memory>

namespace tv::browser {
namespace {

using test::FileDialogTest;

class OutputFolderTest : public FileDialogTest {
protected:
    std::unique_ptr<TOutputFolderForm> Make(FormatAvailability have) {
        OutputFolderSetup setup;
        // The form fills the fixture's member through this pointer, so the member has to outlive
        // the form; each test keeps its form in a local variable.
        setup.Out = &out;
        setup.Have = have;
        setup.IniFileName = Common().IniFileName;
        setup.ArrPath = sub;
        // The callbacks read the members when called, so a test can change favourites after Make
        // and the same form sees the new value.
        setup.FavouritesChosen = [this] { return favourites; };
        setup.FirstFavourite = [this] { return firstFavourite; };
        setup.BrowserFolder = [this] { return tree.Root() + "songs"; };
        return std::make_unique<TOutputFolderForm>(false, std::move(setup));
    }
    AudioOutputChoice out;
    bool favourites = false;
    std::string firstFavourite;
};

TEST_F(OutputFolderTest, CancelStillTakesOverAndStoresTheChoices) {
    DirectIniFile(Common().IniFileName).WriteInteger("Audio Output", "Audio type", 3);
    // 17 is no valid row of the bit rate list, so the form is expected to fall back to row 0.
    DirectIniFile(Common().IniFileName).WriteInteger("Audio Output", "Bit rate", 17);
    out.DestFolderType = 2;
    out.VBRPreset = 9; // outside the list: the first item
    auto form = Make({true, true, true, true, true, true});
    EXPECT_TRUE(form->ShellTree->isEnabled());
    const int result = RunModal(*form, [&] {
        EXPECT_EQ(out.OutputFormat, afFlac); // the stored format
        EXPECT_EQ(form->Fmt.cbVBRPresets->currentIndex(), 0);
        EXPECT_EQ(form->Fmt.cbBitRate->currentIndex(), 0);
        EXPECT_EQ(form->SelectedFolder() + "/", sub); // type 2 without a stored folder
        form->Fmt.rb24bitInt->click();
        form->cbNormMaxPeak->setChecked(true);
        form->cbSkipConverted->setChecked(true);
        form->Fmt.cbBitRate->setCurrentIndex(3);
        form->btnCancel->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(out.OutputFormat, afFlac);
    EXPECT_EQ(out.OutputBitDepth, 1);
    EXPECT_TRUE(out.NormalizeMaxPeak);
    EXPECT_TRUE(out.SkipConverted);
    // Row 3 of the list means 192 here, while the ini file keeps the row number 3 itself.
    EXPECT_EQ(out.BitRate, 192);
    EXPECT_EQ(out.OutputFolder + "/", sub);
    const MemIniFile ini(Common().IniFileName);
    EXPECT_TRUE(ini.ReadBool("Audio Output", "Skip converted", false));
    EXPECT_EQ(ini.ReadInteger("Audio Output", "Dest folder type", -1), 2);
    EXPECT_EQ(ini.ReadString("Audio Output", "Dest folder name") + "/", sub);
    EXPECT_EQ(ini.ReadInteger("Audio Output", "Bit rate", -1), 3);
}

TEST_F(OutputFolderTest, CompressedFormatsAreSixteenBit) {
    auto form = Make({true, true, true, true, true, true});
    form->show();
    form->Fmt.rb24bitInt->click();
    form->Fmt.rbFormat[afMp3]->click();
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{
                              "Only 16 bit integer format is allowed for compressed files!"});
    EXPECT_TRUE(form->Fmt.rb16bitInt->isChecked());
    EXPECT_FALSE(form->Fmt.rgWavFmt->isEnabled());
    EXPECT_TRUE(form->Fmt.cbBitRate->isEnabled());
    form->Fmt.rbFormat[afM4a]->click();
    // Row 3 stays chosen across the switch to M4a and back to MP3, although the captions in the
    // list change with the format.
    EXPECT_EQ(form->Fmt.cbVBRPresets->currentIndex(), 3);
    EXPECT_EQ(form->Fmt.cbVBRPresets->itemText(0), "VBR: very low quality");
    EXPECT_FALSE(form->Fmt.cbBitRate->isEnabled());
    form->Fmt.rbFormat[afMp3]->click();
    EXPECT_EQ(form->Fmt.cbVBRPresets->itemText(0), "Do not use VBR");
    EXPECT_EQ(form->Fmt.cbVBRPresets->currentIndex(), 3);
    // The first MP3 click already moved the depth to 16 bit, so the two later format clicks raise
    // no further box.
    EXPECT_EQ(ui.shown.size(), 1u);
    form->hide();
}

TEST_F(OutputFolderTest, EmptyFavouritesAndMissingEncoders) {
    DirectIniFile(Common().IniFileName).WriteInteger("Audio Output", "Audio type", 1);
    favourites = true;
    FormatAvailability wmaOnly;
    wmaOnly.Wma = true;
    auto form = Make(wmaOnly);
    const int result = RunModal(*form, [&] {
        EXPECT_FALSE(form->ShellTree->isEnabled()); // type 0
        form->btnOK->click();
    });
    // The message does not keep the dialog open: with favourites chosen and firstFavourite empty,
    // OK still ends in Accepted.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nothin to play in the play list!"});

    // The same form is run a second time, now without favourites, so the folder comes from the
    // BrowserFolder callback.
    favourites = false;
    const int again = RunModal(*form, [&] {
        for (int format = 0; format < afCount; ++format)
            EXPECT_EQ(form->Fmt.rbFormat[size_t(format)]->isEnabled(),
                      format == afWav || format == afWma);
        EXPECT_EQ(out.OutputFormat, afWav); // the stored MP3 has no encoder
        form->btnOK->click();
    });
    EXPECT_EQ(again, QDialog::Accepted);
    EXPECT_EQ(out.OutputFolder, tree.Root() + "songs"); // the browser's folder
}

} // namespace
} // namespace tv::browser
