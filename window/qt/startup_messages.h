#pragma once

namespace zentavo {

// Qt's messages while the application connects to the desktop are held back:
// call HoldStartupMessages before the QApplication is made and
// PassOnStartupMessages once it stands. If it connects, the messages are then
// passed on to the handler there was before, as they came. If it cannot, Qt
// would print its advice to reinstall and abort; the user reads one line
// saying what is missing instead, and a second with the platform's reason,
// and the program ends with status 1.
void HoldStartupMessages();
void PassOnStartupMessages();

}  // namespace zentavo
