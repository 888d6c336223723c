// A scripted host for the sound-source dialog: banks read from real files into a pool of its
// own, a live engine whose notes sound for a given number of polls, a stand-in keyboard
// widget, and a log of what the dialog asked in order.
#pragma once
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "browser/ui/sound_source_host.h"
#include "platform/file_util.h"

#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tv::test {

class FakeSoundSourceHost : public browser::SoundSourceHost {
public:
    TSf2Riff* GetBank(const std::string& path) override {
        ++reads;
        log.push_back("read " + path);
        if (auto it = pool.find(PoolPath(path)); it != pool.end()) return it->second.get();
        auto bank = TSf2Riff::Create(PoolPath(path), false, false);
        if (bank->FileType == ftype::Unreadable) return nullptr;
        auto& slot = own[bank.get()];
        slot = std::move(bank);
        return slot.get();
    }
    bool PoolHolds(const TSf2Riff* bank) override {
        for (const auto& [path, held] : pool)
            if (held.get() == bank) return true;
        return false;
    }
    void FreeBank(const TSf2Riff* bank) override {
        log.push_back("free " + bank->FileName);
        freed.push_back(bank->FileName);
        own.erase(bank);
    }
    std::string DefSf2FileName() override { return defSf2; }
    RPresetData* CurrentPreset() override { return current; }
    void Wait(int ms) override {
        log.push_back("wait " + std::to_string(ms));
        ++waits;
    }
    bool SongRenderRunning() override { return songRender; }
    bool LiveRunning() override { return live; }
    void AllLiveKeysOff() override { log.push_back("keys off"); }
    bool LiveNoteSounding() override {
        if (soundingPolls == 0) return false;
        if (soundingPolls > 0) --soundingPolls;
        return true;
    }
    void ClearLivePresets() override { log.push_back("clear presets"); }
    bool DockKeyboard(QWidget* panel, std::function<RPresetData*()> preset) override {
        if (!keyboard) return false;
        keyboard->hide();
        keyboard->setParent(panel, Qt::Widget);
        panel->layout()->addWidget(keyboard);
        keyboard->show();
        playing = std::move(preset);
        return true;
    }
    void UndockKeyboard(QWidget* panel) override {
        if (keyboard && panel->isAncestorOf(keyboard)) {
            keyboard->hide();
            keyboard->setParent(nullptr);
        }
        playing = nullptr;
    }

    // Keeps a bank of the file in the pool (the pool's own object).
    TSf2Riff* HoldInPool(const std::string& path) {
        auto& slot = pool[PoolPath(path)];
        slot = TSf2Riff::Create(PoolPath(path), false, false);
        return slot.get();
    }

    std::string defSf2;
    RPresetData* current = nullptr;
    bool songRender = false;
    bool live = false;
    int soundingPolls = 0; // polls on which a note still sounds; -1: it never ends
    QWidget* keyboard = nullptr;
    std::function<RPresetData*()> playing; // what the docked keyboard plays
    std::map<std::string, std::unique_ptr<TSf2Riff>> pool;
    std::map<const TSf2Riff*, std::unique_ptr<TSf2Riff>> own;
    std::vector<std::string> log, freed;
    int reads = 0, waits = 0;
};

} // namespace tv::test
