// "Audio Samples": the sorted sample list behind the generator editor's "Reassign", OK without
// moving the selection counting as Cancel, and the partner search of "Find link".
// Before Qt headers: it names a variable "slots".
#include "tests/support/model_bank.h"

#include "editors/soundfont/ui/assign_audio_form.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tv {
namespace {

using SfEditNewItemsAssignAudio = test::EditorWindow;

// Drives the sample list dialog in two ways: through the editor's ChooseSample link, with an
// ExecDialog hook playing the user, and as a form of its own for the partner search. In both the
// form gets its bank, is filled with that bank's samples and is placed on one of them before
// buttons are clicked. The last test writes a picture and runs only when a folder is given in the
// environment.
TEST_F(SfEditNewItemsAssignAudio, OkWithoutMovingIsCancelAndAMoveChoosesTheSample) {
    test::ModelBank m;
    for (const char* name : {"Cello", "Alto", "Bass"})
        m.AddSample(100).SName = name;
    RSampleData* alto = m.Bank().AllSamples[1].get();
    RSampleData* bass = m.Bank().AllSamples[2].get();
    struct Row {
        bool moveDown;
        int result;
        RSampleData* chosen;
    };
    // The list shows Alto, Bass, Cello and opens on Alto, so one key down reaches Bass. Without
    // the move, OK has to give mrCancel and a null sample, so the caller can tell that nothing was
    // chosen.
    for (const Row& row : {Row{false, mrCancel, nullptr}, Row{true, mrOk, bass}}) {
        int result = -1;
        // The hook runs inside ChooseSample and holds row and result by reference, so it is set
        // anew for each row.
        Editor().ExecDialog = [&](QDialog& d) {
            auto& f = dynamic_cast<TAssignAudioForm&>(d);
            f.show();
            QApplication::processEvents();
            EXPECT_EQ(f.lbAllSamples->item(0)->text(), "Alto"); // sorted
            EXPECT_FALSE(f.btnRemoveLink->isVisible());
            EXPECT_TRUE(f.btnFindLink->isVisible());
            if (row.moveDown) QTest::keyClick(f.lbAllSamples, Qt::Key_Down);
            QTest::mouseClick(f.btnOK, Qt::LeftButton);
            result = f.result();
            f.hide();
            return result;
        };
        const IgenEditLinks& links = editor->IgenEditForm->Links();
        ASSERT_TRUE(links.ChooseSample);
        EXPECT_EQ(links.ChooseSample(m.Bank(), alto), row.chosen);
        EXPECT_EQ(result, row.result);
    }
}

TEST_F(SfEditNewItemsAssignAudio, FindLinkSelectsThePartnerOrSaysNone) {
    test::ModelBank m;
    for (const char* name : {"Pad L", "Pad R", "Solo"})
        m.AddSample(100).SName = name;
    // The test sets names and sample types but no link between the two, so the partner has to be
    // found from what is set here.
    m.Bank().AllSamples[0]->SampleType = smpl::Left;
    m.Bank().AllSamples[1]->SampleType = smpl::Right;
    m.AddSample(100).SName = "Other";
    TAssignAudioForm f;
    // AddAllSamples takes no bank, so Sf2 must be set first, and LocateSample needs the filled
    // list. The bank is declared before the form and so outlives it.
    f.Sf2 = &m.Bank();
    f.AddAllSamples();
    f.LocateSample(m.Bank().AllSamples[0].get());
    QTest::mouseClick(f.btnFindLink, Qt::LeftButton);
    EXPECT_EQ(f.SelectedSample(), m.Bank().AllSamples[1].get());
    f.LocateSample(m.Bank().AllSamples[2].get());
    QTest::mouseClick(f.btnFindLink, Qt::LeftButton);
    EXPECT_EQ(f.SelectedSample(), m.Bank().AllSamples[2].get());
    EXPECT_EQ(ui.Texts().back(), "No suitable sample found");
    EXPECT_EQ(f.windowTitle(), "Audio Samples");
}

TEST_F(SfEditNewItemsAssignAudio, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    TAssignAudioForm& f = *editor->AssignAudioForm;
    f.Sf2 = editor->Slots()[0].Sf2File;
    f.AddAllSamples();
    // Needs a bank with at least four samples.
    f.LocateSample(f.Sf2->AllSamples[3].get());
    f.show();
    Pump();
    f.grab().save(QString("%1/assign_audio_form.png").arg(shots));
    f.hide();
}

} // namespace
} // namespace tv
