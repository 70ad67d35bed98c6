#pragma once

class QWidget;

namespace ui {

// Gives every caption label in `root` that has no buddy the input control laid out right after
// it (next grid column, next box item), so that screen readers and Alt shortcuts find the
// control by its Turkish caption. Form layouts do this themselves.
void linkCaptions(QWidget* root);

} // namespace ui
