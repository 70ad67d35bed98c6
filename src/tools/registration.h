#pragma once

namespace tools {

// Registers this library's windows (and document openers) with the main window's command
// table. Called once before the login, and by tests.
void registerWindows();

} // namespace tools
