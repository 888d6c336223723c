// Where a render's file goes, in every format: a read-only file is refused and kept, a linked
// name is written through (the link stays, the file it names is replaced), a file named like an
// old part file is left alone, and the longest name the folder allows can be rendered to.
#include "engine/output/encoder_outputs.h"
#include "engine/output/render_files.h"
#include "song_render_fixture.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <fstream>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Format {
    int format;
    const char* extension;
};

class OutputTargets : public test::SongRenderTest {
protected:
    void SetUp() override {
        SongRenderTest::SetUp();
        SoundTrack(1, 0).NumNotes = 1;
        song.Note(1, 0, 60, 400, 110);
    }
    void TearDown() override {
        SongRenderTest::TearDown();
        engine::OutputOptions() = {};
    }
    // Renders to the folder's "<stem>.<extension>"; the errors the render reported and the
    // questions it asked.
    std::vector<std::string> RenderAs(const Format& f, const std::string& folder,
                                      const std::string& stem) {
        const int format = f.format;
        host.Settings.OutputFileName = folder + stem + "." + f.extension;
        host.Settings.OutputFormat = format;
        host.Settings.BitRate = 128;
        host.Settings.VBRPreset = format == ofOgg ? 3 : 0;
        const size_t errors = host.Errors().size(), questions = host.Questions().size();
        RenderTo(false, true, false);
        const std::vector<std::string> e = host.Errors(), q = host.Questions();
        std::vector<std::string> said(e.begin() + long(errors), e.end());
        said.insert(said.end(), q.begin() + long(questions), q.end());
        return said;
    }
};

constexpr Format kFormats[] = {{ofWav, "wav"},   {ofMp3, "mp3"}, {ofOgg, "ogg"},
                               {ofFlac, "flac"}, {ofWma, "wma"}, {ofM4a, "m4a"}};

TEST_F(OutputTargets, ReadOnlyLinkedStaleAndLongNamesInEveryFormat) {
    int tested = 0;
    for (const Format& f : kFormats) {
        if (!EncoderAvailable(f.format)) continue;
        ++tested;
        SCOPED_TRACE(f.extension);
        const std::string folder = TempPath(std::string("out-") + f.extension + "/");
        fs::create_directories(folder);
        const std::string ext = std::string(".") + f.extension;

        // A read-only file is refused with the system's reason and stays as it was.
        {
            const std::string locked = folder + "locked" + ext;
            { std::ofstream(locked) << "old"; }
            fs::permissions(locked,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            const auto errors = RenderAs(f, folder, "locked");
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Could not create audio file " + locked + ": Permission denied");
            EXPECT_EQ(Text(locked), "old");
        }

        // A linked name: the link stays and the file it names gets the render.
        fs::create_directories(folder + "real");
        const std::string named = folder + "real/target" + ext;
        { std::ofstream(named) << "old"; }
        const std::string link = folder + "linked" + ext;
        fs::create_symlink("real/target" + ext, link);
        EXPECT_EQ(RenderAs(f, folder, "linked"), std::vector<std::string>{});
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_GT(fs::file_size(named), 100u);

        // A file that has the old part name is somebody's file: it stays.
        const std::string stale = folder + "stale" + ext + ".part";
        { std::ofstream(stale) << "keep"; }
        EXPECT_EQ(RenderAs(f, folder, "stale"), std::vector<std::string>{});
        EXPECT_EQ(Text(stale), "keep");
        EXPECT_GT(fs::file_size(folder + "stale" + ext), 100u);

        // The longest name the folder takes (255 bytes) is rendered to.
        const std::string stem(255 - ext.size(), 'n');
        EXPECT_EQ(RenderAs(f, folder, stem), std::vector<std::string>{});
        EXPECT_GT(fs::file_size(folder + stem + ext), 100u);
        EXPECT_TRUE(test::PartFiles(folder).empty());
        EXPECT_TRUE(test::PartFiles(folder + "real/").empty());
    }
    EXPECT_GT(tested, 0);
}

} // namespace
} // namespace tv::engine
