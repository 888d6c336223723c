#include "browser/meta_tags.h"

#include "engine/output/isrc.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tv {
namespace {

MetaTagsEdits Edits(const std::string& base) {
    MetaTagsEdits e;
    e.Artist = "Ann";
    e.Album = "First";
    e.Track = "Two";
    e.Genre = "Pop";
    e.Copyright = "(c) Ann";
    e.Producer = std::string(300, 'p');
    e.IsrcBase = base;
    e.AddIsrcEnabled = IsrcBaseUsable(base);
    e.AddIsrcChecked = true;
    return e;
}

TEST(MetaTags, BaseCodeMustBeLongerThanFourCharacters) {
    EXPECT_FALSE(IsrcBaseUsable(""));
    EXPECT_FALSE(IsrcBaseUsable("ABCD"));
    EXPECT_TRUE(IsrcBaseUsable("ABCDE"));
}

TEST(MetaTags, OkStoresTheIsrcAndTheRenderCountsOn) {
    const std::string ini = test::TempPath("Tonvale.ini");
    MetaTagsEdits e = Edits("ABCDE");
    e.BaseEdited = true;
    AudioOutputChoice out;
    ConfirmMetaTags(e, out, ini);
    EXPECT_EQ(out.FileTags.TagArtist, "Ann");
    EXPECT_EQ(out.FileTags.TagCopyright, "(c) Ann");
    EXPECT_EQ(out.FileTags.TagProducer.size(), 255u);
    EXPECT_TRUE(out.AddISRC);
    EXPECT_EQ(out.IsrcBase, "ABCDE");
    const IsrcSettings stored = ReadIsrcSettings(ini);
    EXPECT_EQ(stored.Base, "ABCDE");
    EXPECT_TRUE(stored.Use);
    EXPECT_EQ(stored.Next, 1);

    // Each output file takes the next number, which the window then shows.
    EXPECT_EQ(engine::NextIsrc(ini, out.IsrcBase), "ABCDE-00001");
    EXPECT_EQ(ReadIsrcSettings(ini).Next, 2);
    EXPECT_EQ(engine::NextIsrc(ini, out.IsrcBase), "ABCDE-00002");

    // An unedited base is not written again; a four-character base cannot switch ISRC on.
    DirectIniFile(ini).WriteString("ISRC", "Base", "KEEP1");
    MetaTagsEdits shortBase = Edits("ABCD");
    ConfirmMetaTags(shortBase, out, ini);
    EXPECT_EQ(ReadIsrcSettings(ini).Base, "KEEP1");
    EXPECT_FALSE(ReadIsrcSettings(ini).Use);
    EXPECT_FALSE(out.AddISRC); // the box was ticked but could not be used
}

TEST(MetaTags, CancelKeepsOnlyTheCopyright) {
    AudioOutputChoice out;
    ConfirmMetaTags(Edits("ABCDE"), out, "");
    MetaTagsEdits e = Edits("");
    CancelMetaTags(e, out);
    EXPECT_TRUE(out.FileTags.TagArtist.empty());
    EXPECT_TRUE(out.FileTags.TagAlbum.empty());
    EXPECT_TRUE(out.FileTags.TagTrack.empty());
    EXPECT_TRUE(out.FileTags.TagGenre.empty());
    EXPECT_TRUE(out.FileTags.TagProducer.empty());
    EXPECT_EQ(out.FileTags.TagCopyright, "(c) Ann");
    EXPECT_FALSE(out.AddISRC); // an empty base gives no ISRC
}

TEST(MetaTags, UnwritableSettingsStillTakeTheTags) {
    // A settings file below a plain file cannot be written, whoever runs the test.
    const std::string blocker = test::TempPath("blocker");
    std::ofstream(blocker) << "x";
    AudioOutputChoice out;
    MetaTagsEdits e = Edits("ABCDE");
    e.BaseEdited = true;
    ConfirmMetaTags(e, out, blocker + "/Tonvale.ini");
    EXPECT_EQ(out.FileTags.TagAlbum, "First");
    EXPECT_TRUE(out.AddISRC);
}

} // namespace
} // namespace tv
