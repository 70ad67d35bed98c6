#pragma once

namespace pos {

// Registers the end-of-day and sales report windows with the main window's commands (the
// shell checks the administrator right before it opens them).
void registerReportWindows();

} // namespace pos
