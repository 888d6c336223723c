// Pictures of the chooser and the plug-in file dialog for people to look at, written only when
// asked for (TONVALE_SCREENSHOT_DIR), with Debian's dpf-plugins-vst.
#include "tests/vst_choosers/chooser_fixture.h"
#include "vst/ui/instrument_chooser.h"
#include "vst/ui/open_vst_dialog.h"

#include <QTest>

#include <cstdlib>

namespace tv::test {
namespace {

using Screenshots = ChooserTest;

TEST_F(Screenshots, ChooserAndOpenDialog) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    if (!LinkDpf(OWN_DPF_DIR)) GTEST_SKIP() << "dpf-plugins-vst is missing: no " << OWN_DPF_DIR;
    registry_.PopulateNew(tree_, false, nullptr, kScanInstruments);
    // The other bitness's copies as a scan through the bridge lists them.
    for (const char* name : {"Kars-vst", "Nekobi-vst"})
        AddInstrument(name, T32BIT);
    SortByName(registry_.VstInsts);
    TfVSTInstruments chooser(registry_);
    chooser.CreateList(0);
    chooser.show();
    QTest::qWait(100);
    EXPECT_TRUE(chooser.grab().save(QString(folder) + "/vst-instrument-chooser.png"));

    TfOpenVSTDialog dialog(false, registry_, {tree_ + "/**/..."});
    dialog.SelectFile(std::string(OWN_DPF_DIR) + "/MaFreeverb-vst.so");
    dialog.show();
    for (int i = 0; i < 300 && !dialog.ListLoaded(); ++i)
        QTest::qWait(10);
    dialog.CheckFile(std::string(OWN_DPF_DIR) + "/MaFreeverb-vst.so");
    QTest::qWait(100);
    EXPECT_TRUE(dialog.grab().save(QString(folder) + "/open-vst-file.png"));
}

} // namespace
} // namespace tv::test
