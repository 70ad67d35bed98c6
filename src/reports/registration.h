#pragma once

namespace reports {

// The criteria windows register with the report catalogue: each catalogue entry opens its
// window in the entry's mode. Called by main() and by tests that open the catalogue.
void registerWindows();

} // namespace reports
