/*
 * Holds the process's single Taskbar, built on the first call.
 */
#include "platform/taskbar.h"

namespace tv {

Taskbar& TheTaskbar() {
    static Taskbar taskbar;
    return taskbar;
}

} // namespace tv
