/*
 * Carries the meta-tag window's edits into the render settings and the [ISRC] section.
 * ReadIsrcSettings supplies the stored values, and ConfirmMetaTags or CancelMetaTags takes the
 * edits back. Both of these end in TakeIsrc, so the ISRC choice reaches out even on Cancel, but
 * only ConfirmMetaTags writes to the settings file.
 */
#include "browser/meta_tags.h"

#include "platform/ini_file.h"

namespace tv {
namespace {

constexpr size_t kMaxTagLength = 255;

std::string Cut(const std::string& text) {
    // The limit counts bytes; a shorter text comes back whole.
    return text.substr(0, kMaxTagLength);
}

// A box that cannot be ticked now (short base, a format without ISRC) adds no code, even
// when it was ticked before.
void TakeIsrc(const MetaTagsEdits& edits, AudioOutputChoice& out) {
    out.AddISRC = edits.AddIsrcEnabled && edits.AddIsrcChecked && !edits.IsrcBase.empty();
    out.IsrcBase = edits.IsrcBase;
}

} // namespace

IsrcSettings ReadIsrcSettings(const std::string& iniFile) {
    IsrcSettings s;
    // Without a settings file the defaults stand: no base, not used, first number 1.
    if (iniFile.empty()) return s;
    const DirectIniFile ini(iniFile);
    s.Base = ini.ReadString("ISRC", "Base");
    s.Use = ini.ReadBool("ISRC", "Use", false);
    s.Next = static_cast<int>(ini.ReadInteger("ISRC", "Next", 1));
    return s;
}

bool IsrcBaseUsable(const std::string& base) {
    // "ABCD" is refused and "ABCDE" accepted; the characters themselves are not checked.
    return base.size() > 4;
}

void ConfirmMetaTags(const MetaTagsEdits& edits, AudioOutputChoice& out,
                     const std::string& iniFile) {
    if (!iniFile.empty()) {
        DirectIniFile ini(iniFile);
        ini.WriteBool("ISRC", "Use", edits.AddIsrcEnabled && edits.AddIsrcChecked);
        ini.WriteInteger("ISRC", "Next", edits.IsrcNext);
        // An unedited base leaves the stored one untouched.
        if (edits.BaseEdited) ini.WriteString("ISRC", "Base", edits.IsrcBase);
    }
    engine::TXXXTags& t = out.FileTags;
    t.TagArtist = Cut(edits.Artist);
    t.TagAlbum = Cut(edits.Album);
    t.TagTrack = Cut(edits.Track);
    t.TagGenre = Cut(edits.Genre);
    t.TagCopyright = Cut(edits.Copyright);
    t.TagProducer = Cut(edits.Producer);
    TakeIsrc(edits, out);
}

void CancelMetaTags(const MetaTagsEdits& edits, AudioOutputChoice& out) {
    engine::TXXXTags& t = out.FileTags;
    t.TagArtist.clear();
    t.TagAlbum.clear();
    t.TagTrack.clear();
    t.TagGenre.clear();
    t.TagProducer.clear();
    TakeIsrc(edits, out);
}

} // namespace tv
