// Sizes of a plug-in editor window: from the plug-in's editor rectangle, for the generic
// editor's rows of parameters, and for a plug-in's own size request. Sizes of 50 pixels or
// less are taken as "no size" and keep what the window had.
#pragma once
#include "vst/abi/vst2.h"

namespace tv {

inline constexpr int kParamRowPitch = 19;
inline constexpr int kGenericWidth = 370;
inline constexpr int kGenericMaxRows = 500; // pixels of rows shown before scrolling
inline constexpr int kMinEditorSide = 50;

struct EditorSize {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int ScrollRange = 0; // the editor area's vertical range
};

// The plug-in's own editor (or a plug-in without parameters), from its rectangle.
EditorSize SizeFromRect(const vst2::ERect& rect, int toolBar, int clientWidth, int clientHeight);
// The generic editor with one row per parameter; margin is the space below the rows.
EditorSize GenericEditorSize(int params, int toolBar, int margin);
// A plug-in asks for an editor of width x height.
EditorSize SizeRequest(int width, int height, int toolBar, int clientWidth, int clientHeight);

} // namespace tv
