/*
 * Forwards the dialog's bank and preset requests to the program's shared pool and selection, and
 * provides a wait that keeps the windows alive.
 */
#include "browser/ui/sound_source_host.h"

#include "banks/selection.h"
#include "banks/sf2_pool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace tv::browser {

TSf2Riff* SoundSourceHost::GetBank(const std::string& path) {
    return Sf2Pool().GetSF(path, false, false);
}

bool SoundSourceHost::PoolHolds(const TSf2Riff* bank) {
    return Sf2Pool().Exists(bank);
}

void SoundSourceHost::FreeBank(const TSf2Riff* bank) {
    Sf2Pool().Release(bank);
}

std::string SoundSourceHost::DefSf2FileName() {
    return Sf2Pool().DefSf2FileName();
}

RPresetData* SoundSourceHost::CurrentPreset() {
    return Selection().SelectedPreset;
}

void SoundSourceHost::Wait(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(deadline.remainingTime()));
        // processEvents returns at once when nothing is pending; the sleep of up to 5 ms, shorter
        // near the deadline, keeps the loop from spinning.
        QThread::msleep(std::min<qint64>(5, std::max<qint64>(0, deadline.remainingTime())));
    }
}

} // namespace tv::browser
