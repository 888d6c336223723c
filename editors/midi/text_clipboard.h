// The system clipboard's plain text as the editors see it: the roll's copy command writes its
// events there and the paste dialog reads them back.
#pragma once
#include <string>

namespace tv {

class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    // The clipboard's text; empty when it holds none or cannot be read.
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;
};

} // namespace tv
