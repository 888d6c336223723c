// The separate-channel warnings in the program's own Qt message boxes: their buttons and the
// key the answer writes. With TONVALE_SCREENSHOT_DIR set (a run under Xvfb) each box is also
// saved there as a PNG for people to look at.
#include "app_fixture.h"

#include "app/hosts/dialog_service.h"
#include "browser/output_file_choice.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>

namespace tv::test {
namespace {

class MessageBoxes : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SetUiHost(&service);
    }
    void TearDown() override {
        SetUiHost(&ui);
        AppTest::TearDown();
    }
    // When the next modal box shows: save its picture, record its buttons and click the one
    // with that caption.
    void ClickWhenShown(const QString& caption, const char* picture) {
        QTimer::singleShot(20, [this, caption, picture] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ClickWhenShown(caption, picture);
                return;
            }
            if (const char* dir = std::getenv("TONVALE_SCREENSHOT_DIR"))
                box->grab().save(QString(dir) + "/" + picture);
            buttons.clear();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == caption) b->click();
        });
    }
    QtDialogService service;
    QStringList buttons;
};

class OneDialog : public SaveAudioDialog {
public:
    AudioOutputChoice* choice = nullptr;
    std::string CurrentFolder() override { return {}; }
    void SelectFile(const std::string&) override {}
    bool ShowModal() override {
        choice->SeparateChannels = true;
        return true;
    }
    int BitRateIndex() override { return 2; }
    int VbrPresetIndex() override { return 0; }
    bool NormMaxPeak() override { return false; }
    bool NoVoiceLimitBox() override { return false; }
    std::string FileName() override { return "/tmp/out.wav"; }
};

class SharedBusHost : public OutputChoiceHost {
public:
    OneDialog dialog;
    bool GetPlayListToFolder() override { return false; }
    SaveAudioDialog* ExistingDialog(bool) override { return &dialog; }
    SaveAudioDialog& CreateDialog(bool) override { return dialog; }
    bool UseDefaultAudioFolder() override { return false; }
    MainEffectsView MainEffects() override { return {false, false, true, 0, false}; }
};

TEST_F(MessageBoxes, SharedBusWarningYesToAllSilencesIt) {
    OutputRequest req;
    req.MidiFileName = TempPath("a.mid");
    req.IniFileName = TempPath("Tonvale.ini");
    DirectIniFile(req.IniFileName).WriteBool("Options", "Ign2", true);
    DirectIniFile(req.IniFileName).WriteBool("Options", "Ign0", true);
    req.MidiChnlToVSTBus[1] = 3;
    req.MidiChnlToVSTBus[5] = 3;
    SharedBusHost host;
    AudioOutputChoice choice;
    host.dialog.choice = &choice;
    ClickWhenShown("Yes to &All", "shared_bus_warning.png");
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_TRUE(MemIniFile(req.IniFileName).ReadBool("Options", "Ign1", false));
}

} // namespace
} // namespace tv::test
