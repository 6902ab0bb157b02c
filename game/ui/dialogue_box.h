#pragma once
// The dialogue box: the texts of speech.dat shown page by page in the box
// drawn from diagbox.grh and printed in the host's font.

#include <string>

namespace velmor {

// Lines of a page of the dialogue box. A section of a whole number of pages
// shows one more, empty, page: the "///" that ends it is read as the next
// page's first line.
inline constexpr int kDialogueLinesPerPage = 6;

// Shows the section `label` of speech.dat in the dialogue box, six lines to a
// page, waiting for a key after every page (the last, empty or not,
// included); then clears the screen and draws the current map again.
void ShowDialogue(const std::string& label);

}  // namespace velmor
