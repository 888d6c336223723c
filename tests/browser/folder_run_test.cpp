// The list of a folder run: the folder orders with and without sub-folders, the selection
// orders, and the play list's AddSong deciding what goes in.
#include "browser/folder_run.h"
#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv::browser {
namespace {

class FileBrowserRun : public testing::Test {
protected:
    void SetUp() override {
        for (const char* rel :
             {"b.mid", "A.MID", "c.t2arr", "notes.txt", "Zed/y.kar", "Zed/X.mid", "alpha/B.rmi",
              "alpha/a.midi", "alpha/deep/only.tvarr", "empty/readme.txt"})
            tree.File(rel);
        tree.Folder("alpha/void");
    }
    std::string P(const std::string& rel) const { return tree.Root() + rel; }
    FolderRunRequest Request(int order, bool subFolders) const {
        FolderRunRequest request;
        request.Folder = tree.Root();
        request.SubFolders = subFolders;
        request.Order = order;
        return request;
    }
    // The list's items as the browser shows them: folders and files of the root.
    std::vector<std::string> Items() const {
        return {P("alpha"), P("empty"),   P("Zed"),      P("A.MID"),
                P("b.mid"), P("c.t2arr"), P("notes.txt")};
    }

    test::FileTree tree{"folder_run"};
    AddSongFn keepAll = [](std::vector<std::string>& list, const std::string& song) {
        list.push_back(song);
    };
};

TEST_F(FileBrowserRun, WithoutSubFoldersAllSongsSortedByPathThroughAddSong) {
    std::vector<std::string> offered;
    // A skip rule that leaves "b.mid" out, as a render to files would once it was converted.
    const AddSongFn skipB = [&offered](std::vector<std::string>& list, const std::string& song) {
        offered.push_back(song);
        if (song.find("b.mid") == std::string::npos) list.push_back(song);
    };
    for (const int order : {kFirstToLast, kRandom}) {
        offered.clear();
        EXPECT_EQ(BuildFolderRun(Request(order, false), skipB),
                  (std::vector<std::string>{P("A.MID"), P("c.t2arr")}));
        EXPECT_EQ(offered.size(), 3u);
    }
}

TEST_F(FileBrowserRun, WithSubFoldersEachFolderSortedByNameFolderAfterFolder) {
    int offered = 0;
    const AddSongFn counting = [&offered](std::vector<std::string>&, const std::string&) {
        ++offered;
    };
    const std::vector<std::string> expected = {P("A.MID"),       P("b.mid"),
                                               P("c.t2arr"),     P("alpha/a.midi"),
                                               P("alpha/B.rmi"), P("alpha/deep/only.tvarr"),
                                               P("Zed/X.mid"),   P("Zed/y.kar")};
    EXPECT_EQ(BuildFolderRun(Request(kFirstToLast, true), counting), expected);
    // No skip rule with sub-folders.
    EXPECT_EQ(offered, 0);
}

TEST_F(FileBrowserRun, SelectionOrders) {
    struct Case {
        int Order;
        std::vector<size_t> Selected;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        // Nothing selected: from the first item; folders and other files are passed over.
        {kSelectedToLast, {}, {P("A.MID"), P("b.mid"), P("c.t2arr")}},
        {kSelectedToLast, {4, 5}, {P("b.mid"), P("c.t2arr")}},
        {kSelectedToLast, {6}, {}},
        {kSelectedFiles, {0, 3, 5, 6}, {P("A.MID"), P("c.t2arr")}},
        {kSelectedFiles, {}, {}},
        // A row past the list (the list changed under the selection) is ignored.
        {kSelectedFiles, {4, 99}, {P("b.mid")}},
    };
    for (const Case& c : cases) {
        FolderRunRequest request = Request(c.Order, false);
        request.Items = Items();
        request.Selected = c.Selected;
        EXPECT_EQ(BuildFolderRun(request, keepAll), c.Expected) << c.Order;
    }
}

TEST_F(FileBrowserRun, MissingOrEmptyFolderGivesNoSongs) {
    FolderRunRequest request = Request(kFirstToLast, true);
    request.Folder = P("gone");
    EXPECT_TRUE(BuildFolderRun(request, keepAll).empty());
    request.Folder = P("empty");
    EXPECT_TRUE(BuildFolderRun(request, keepAll).empty());
}

} // namespace
} // namespace tv::browser
