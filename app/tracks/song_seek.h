// A click on a picture of the whole song (the main window's mini view, the piano roll's
// overview) while a song renders: the Synth Rack's position mark moves to the clicked fraction
// and playback jumps to the first beat at or after it, named in the status bar.
#pragma once

namespace tv {

class TMainForm;
class Workspace;

// Nothing while no song renders or while the render writes a file; false then.
bool SeekPlayingSong(Workspace& ws, TMainForm& main, float fraction);

} // namespace tv
