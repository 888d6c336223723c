/*
 * Gives the keyboard window tests their application, a host that records notes and the positions
 * to click. The host writes what the keyboard sends into Played as text and keeps the sounds of
 * note-ons, for tests to compare.
 */
#include "tests/sf_keyboard/keyboard_fixture.h"

#include "core/common.h"
#include "editors/soundfont/keyboard_geometry.h"
#include "tests/support/test_application.h"

#include <QApplication>
#include <QWidget>

#include <array>
#include <cstdlib>

namespace tv::test {

void EnsureKeyboardWindowApp() {
    EnsureTestApplication("sf_keyboard_tests");
}

bool RecordingKeyboardHost::StartLive() {
    ++Starts;
    Live = !StartFails;
    return Live;
}

void RecordingKeyboardHost::PlayOneNote(const engine::TCreateWaveEx& sound, int midiChnl, int,
                                        int velocity, int note) {
    EXPECT_EQ(midiChnl, 3) << "notes take the focused track's channel";
    // Velocity 0 counts as a note-off and returns before Sounds is touched, so Sounds has entries
    // for note-ons alone.
    if (velocity == 0) {
        Played.push_back("off " + std::to_string(note));
        return;
    }
    Played.push_back("on " + std::to_string(note) + " " + std::to_string(velocity));
    Sounds.push_back(sound);
}

QPoint KeyPoint(const QWidget& keys, int note) {
    const double w = keys.width(), h = keys.height();
    const int octave = note / 12, pc = note % 12;
    if (sf::IsBlackKey(note)) {
        static constexpr std::array<int, 12> kBlackIndex = {0, 0, 0, 1, 0, 0, 2, 0, 3, 0, 4, 0};
        const int left = sf::kBlackKeyLeft[size_t(kBlackIndex[size_t(pc)])];
        // Four units right of the key's left edge, scaled from the 964-unit layout to the real
        // width.
        return QPoint(int((left + sf::kOctaveUnits * octave + 4) * w / 964), int(h * 0.3));
    }
    static constexpr std::array<int, 12> kWhiteIndex = {0, 0, 1, 0, 2, 3, 0, 4, 0, 5, 0, 6};
    const int index = octave * 7 + kWhiteIndex[size_t(pc)];
    // Notes 0..127 have 75 white keys. Note 62 is index 5 * 7 + 1 = 36, so at width 964 its middle
    // is at 469.
    return QPoint(int((index + 0.5) * w / 75), int(h * 0.8));
}

void KeyboardTest::SetUp() {
    Common().ScreenScale = 1.0f;
}

} // namespace tv::test

// Font configuration keeps a cache the library never frees; not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
