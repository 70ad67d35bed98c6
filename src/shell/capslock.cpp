#include "shell/capslock.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace shell {

bool switchCapsLockOn()
{
#ifdef Q_OS_WIN
    if (GetKeyState(VK_CAPITAL) & 1)
        return true;
    keybd_event(VK_CAPITAL, 0x45, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_CAPITAL, 0x45, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    return true;
#else
    // X11 and Wayland give a client no portable way to set the lock state.
    return false;
#endif
}

} // namespace shell
