// The options dialog's hold on the installed plug-ins: the lists read from its settings file,
// the header after a scan, and the "Assign VST instrument" dialog's choice.
#include "options/ui/radio_group.h"
#include "options/ui/setup_form.h"
#include "options/ui/vst_instance_dialog.h"
#include "tests/options_ui/options_ui_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

class VstRegistryForm : public test::OptionsUiTest {
protected:
    // Lists one effect whose file exists and one instrument whose file does not, so that the load
    // can be seen to keep the first and drop the second.
    void SetUp() override {
        save.IniFileName = test::TempPath("Tonvale.ini");
        save.RegistryFileName = test::TempPath("registry.ini");
        save.ConfigFile = save.IniFileName;
        library = test::TempPath("Reverb.so");
        std::ofstream(library) << "x";
        std::ofstream(save.IniFileName) << "[VST effects 64]\n"
                                        << library << "=;-ABCD;-1;-Reverb;-Me;-\n"
                                        << "[VST Instruments]\n/gone/Synth.so=;-S;-1;-S;-V;-\n";
    }

    ProgramOptions options;
    OptionsLoadContext load;
    OptionsSaveTarget save;
    std::string library;
    test::ScriptedUi ui;
};

TEST_F(VstRegistryForm, ListsComeFromTheSettingsFileAndScansSetTheHeader) {
    TSetupForm1 form(options, load, save);
    form.Populate();
    // An assertion rather than an expectation, because the lines below index the first effect.
    ASSERT_EQ(form.NumVSTeffs(), 1);
    EXPECT_EQ(form.NumVSTInst(), 0);
    EXPECT_EQ(form.VstEffects()[0]->FilePath, library);
    // The file holds a single "x", so the 64-bit type cannot have been read from its contents.
    EXPECT_EQ(form.VstEffects()[0]->DLLType, T64BIT);

    const std::string empty = test::TempPath("empty");
    std::filesystem::create_directories(empty);
    struct Case {
        QWidget* page;
        const char* header;
    } cases[] = {{form.VSTEffs, "Manage VST Effects and folders"},
                 {form.VSTInstr, "Manage VST Intruments and folders"}};
    for (const Case& c : cases) {
        form.PageControl1->setCurrentWidget(c.page);
        // Both rounds make the same scan of an empty folder; only the page in front differs, so
        // the header has to follow the page.
        form.VstRegistry().PopulateNew(empty, false, nullptr, kScanBoth);
        EXPECT_EQ(form.Panel1Txt->text().toStdString(), c.header);
    }
}

TEST_F(VstRegistryForm, InstanceDialogGivesTheChosenMode) {
    // A new dialog per round keeps the first choice from carrying over into the second.
    for (int index : {0, 1}) {
        TfVSTInstance dialog;
        EXPECT_EQ(dialog.windowTitle(), "Assign VST instrument");
        // Queued before Choose, the clicks run inside its event loop, where the dialog is waiting
        // for them. The button ids 0 and 1 must match the values of the mode that Choose returns.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.rgInstance->Buttons().button(index)->click();
            dialog.btnClose->click();
        });
        EXPECT_EQ(static_cast<int>(dialog.Choose()), index);
    }
}

} // namespace
} // namespace tv
