/*
 * Works out the client size and scroll range of an editor window; the client height includes the
 * tool bar, the scroll range does not.
 */
#include "vst/ui/editor_geometry.h"

#include <algorithm>

namespace tv {

EditorSize SizeRequest(int width, int height, int toolBar, int clientWidth, int clientHeight) {
    EditorSize size{clientWidth, clientHeight, height};
    if (width > kMinEditorSide) size.ClientWidth = width;
    if (height > kMinEditorSide) size.ClientHeight = height + toolBar;
    return size;
}

EditorSize SizeFromRect(const vst2::ERect& rect, int toolBar, int clientWidth, int clientHeight) {
    EditorSize size = SizeRequest(rect.right - rect.left, rect.bottom - rect.top, toolBar,
                                  clientWidth, clientHeight);
    // Taken from the client height, so that a rectangle too small to count scrolls over the height
    // the window kept.
    size.ScrollRange = size.ClientHeight - toolBar;
    return size;
}

EditorSize GenericEditorSize(int params, int toolBar, int margin) {
    EditorSize size;
    size.ClientWidth = kGenericWidth;
    size.ScrollRange = params * kParamRowPitch;
    // 40 parameters make 760 pixels of rows, of which 500 show at once.
    size.ClientHeight = std::min(size.ScrollRange, kGenericMaxRows) + toolBar + margin;
    return size;
}

} // namespace tv
