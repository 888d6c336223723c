// The editor window on the offscreen platform with scripted boxes, its own settings folders,
// a pool of its own and copies of Debian's TimGM6mb and a sample-less bank in a temporary
// folder.
#pragma once
#include "banks/sf2_pool.h"
#include "core/drive_paths.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/file_util.h"
#include "tests/banks_ui/offscreen_app.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <memory>

namespace tv::test {

class EditorWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureOffscreenApp(); }

    void SetUp() override {
        SetMountedDrives({"/"});
        folder = TempPath("banks") + "/";
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(TempPath("program"));
        tim = folder + "TimGM6mb.sf2";
        const std::string source = "/usr/share/sounds/sf2/TimGM6mb.sf2";
        if (!FileExists(source)) GTEST_SKIP() << source << " is not installed";
        ASSERT_TRUE(CopyFile(source, tim));
        pool.SetHost(nullptr);
    }

    void TearDown() override {
        editor.reset();
        SetMountedDrives({"/"});
    }

    TBrelundForm& Editor() {
        if (!editor) {
            SfEditorHost host;
            host.ProgramFolder = TempPath("program") + "/";
            host.UserFolder = TempPath("user") + "/";
            host.ProgramVersion = "2.6.0.0";
            host.Pool = &pool;
            host.ChooseFolder = [this](const std::string&, const std::string&) { return chosen; };
            editor = std::make_unique<TBrelundForm>(std::move(host));
            // A modal box no test expected would block the offscreen run until its timeout.
            editor->ExecDialog = [](QDialog& d) {
                ADD_FAILURE() << "an unexpected box opened: " << d.objectName().toStdString();
                return int(mrCancel);
            };
        }
        return *editor;
    }

    // A second copy of TimGM6mb under another name.
    std::string CopyOfTim(const std::string& name) {
        const std::string path = folder + name;
        EXPECT_TRUE(CopyFile(tim, path));
        return path;
    }

    // A bank with one preset and no samples or instruments.
    std::string NoSampleBank() {
        Sf2Builder b;
        b.presets.push_back({"Silence", 3, 0, {Sf2Zone{}}});
        const Bytes bytes = b.Build();
        const std::string path = folder + "NoSamples.sf2";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    void Pump() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    ScriptedUi ui;
    TSf2Pool pool;
    std::unique_ptr<TBrelundForm> editor;
    std::string folder, tim, chosen;
};

} // namespace tv::test
