// TKeyboardForm: the 128-key on-screen keyboard. The user plays it with the mouse (click or
// drag, velocity from the pointer's height or the wheel) and with 16 letters of the computer
// keyboard; notes go to the live engine through the KeyboardHost. It draws a key range, a
// root-key marker and the computer-key octave, and inside the SoundFont editor tells which
// splits or layers a key would sound.
//
// Three exist: the program's keyboard (no panel: a floating stay-on-top tool window that
// dialogs dock into a panel of theirs for a while, handing over the preset it plays), and the
// editor's LayersKeyboard (presets) and SplitsKeyboard (AsPreset false), created in their
// panels with the editor's side.
#pragma once
#include "editors/soundfont/keyboard/keyboard_host.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QMenu;
class QAction;
class QActionGroup;

namespace tv {

class TKeyboardForm : public QWidget {
    Q_OBJECT
public:
    // Without a panel: the program's keyboard, a hidden tool window. With a panel: created
    // visible and borderless inside it (its layout takes it when it has one).
    TKeyboardForm(KeyboardHost& host, KeyboardEditorSide* editor, QWidget* panel = nullptr,
                  bool asPreset = true);

    void DrawRegion(int Keylo, int KeyHi, int Rootkey);
    void SetMiddleC(bool MiddleC3);
    void ShowKeyDown(bool Down);
    void SetKeyUp(int Key);
    void ShowPressedNoteNow();
    // Computer-key play (Qt key codes: letters and digits are their upper-case characters);
    // a window that docks the keyboard forwards its key events here.
    void FormKeyDown(int Key);
    void FormKeyUp(int Key);

    // While docked, the keyboard plays the preset this gives (null: nothing); empty gives it
    // back its own sound.
    void SetDockedSound(std::function<RPresetData*()> sound) { dockedSound_ = std::move(sound); }
    void SetEditorSide(KeyboardEditorSide* editor) { editor_ = editor; }
    bool WheelVelocity() const;
    QMenu* KeysMenu() const { return keysMenu_; }
    // The picture as drawn (region, marker, pressed key).
    const QImage& Picture() const { return picture_; }

    bool KeyPressed = false;
    std::array<bool, 128> PCKeys{};
    int PCKey = 0;
    int kVelocity = 100;
    int LiveNote = 255;
    int LiveOctave = 12;
    int PressedNote = 0;
    bool ShowPressedNote = false;
    bool AsPreset = true;
    int Layer = 0;
    int Split = 0;
    std::string keyName;
    QRect aRect; // the key drawn pressed, in picture coordinates

signals:
    void shown();
    void hidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void BuildMenu();
    void PlayLiveNote(int Note, int Velocity);
    // The mouse-move evaluation at a point of the control.
    void MouseMoveAt(QPointF pos);
    void ShowKeyInfo();
    void RestoreKeyArea();
    void SetOctave(int liveOctave);
    void RecheckHeldKeys();
    void Float();
    void Repaint();

    KeyboardHost& host_;
    KeyboardEditorSide* editor_;
    const bool program_; // the program's keyboard: floats again when hidden
    std::function<RPresetData*()> dockedSound_;
    double scale_;
    QImage picture_;
    QImage bm0_; // save-under of the key drawn pressed
    QImage bm1_; // the unmarked picture with its labels
    int aKeylo_ = 0, aKeyHi_ = 0, aRootkey_ = 0;
    bool drawing_ = false;
    QMenu* keysMenu_ = nullptr;
    QAction* wheelVelocity_ = nullptr;
    std::array<QAction*, 9> octaveItems_{};
    QTimer heldKeys_; // 100 ms after a computer key's release
};

} // namespace tv
