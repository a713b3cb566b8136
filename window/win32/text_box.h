#pragma once

#include <windows.h>

namespace zentavo::win32 {

// Makes a double click in an edit control select the whole word under the
// pointer, the parts of it that wrapped onto other lines included: the edit
// control on its own stops a word at the end of each wrapped line, so that a
// digest too wide for the box could not be taken with one double click.
void SelectWholeWordsOnDoubleClick(HWND box);

}  // namespace zentavo::win32
