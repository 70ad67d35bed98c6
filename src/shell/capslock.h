#pragma once

namespace shell {

// Switches Caps Lock on when it is off, by pressing and releasing the key once, as the counter
// expects upper-case codes. Only Windows lets a program do that; elsewhere nothing happens and
// the result is false.
bool switchCapsLockOn();

} // namespace shell
