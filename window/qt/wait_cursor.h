#pragma once

namespace zentavo {

// Shows the wait cursor over the program's windows for as long as it lives:
// a long paste or Convert holds the event loop, and the cursor is the one
// sign the user then sees that the program is at work.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace zentavo
