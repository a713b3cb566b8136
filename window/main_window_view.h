#pragma once

#include "window/layout.h"

#include <string_view>

namespace zentavo {

// A notice as a message box shows it: the window's title above, a warning's
// icon, the headline, and below it why.
struct NoticeBox {
    std::string_view title;
    std::string_view headline;
    std::string_view detail;
};

// The sizes of the digest's face a view offers, in its own unit (a point, a
// pixel): from the largest, step by step, down to the smallest.
struct DigestFaceSizes {
    double largest;
    double step;
    double smallest;
};

// What only a toolkit can do for the main window: each front end implements
// it over its own controls, and the presenter (main_window_presenter.h) asks
// it for what the window does. Its texts are UTF-8, as the layout table's.
class MainWindowView {
public:
    MainWindowView() = default;
    MainWindowView(const MainWindowView&) = delete;
    MainWindowView& operator=(const MainWindowView&) = delete;
    MainWindowView(MainWindowView&&) = delete;
    MainWindowView& operator=(MainWindowView&&) = delete;
    virtual ~MainWindowView() = default;

    // The input box's text as UTF-16, each line break as the box keeps it: a
    // copy, or the box's own buffer, which stays as it is until
    // ReleaseInputBox. Throws std::bad_alloc where a copy cannot be had.
    [[nodiscard]] virtual std::u16string_view ReadInputBox() = 0;
    // Lets go of what ReadInputBox gave.
    virtual void ReleaseInputBox() noexcept = 0;
    // Sets a box's text in place of what it held; empties it, for Clear.
    virtual void WriteBox(ControlId box, std::string_view text) = 0;
    virtual void ClearBox(ControlId box) = 0;

    // Has screen readers speak text now, wherever the focus is.
    virtual void Announce(std::string_view text) = 0;
    // Shows a message box over the window and waits for the user to close it.
    virtual void ShowNoticeBox(const NoticeBox& box) = 0;

    // Shows the wait cursor over the window, and the cursor it replaced again.
    virtual void ShowWaitCursor() = 0;
    virtual void RestoreCursor() noexcept = 0;

    // Ends the process on the spot: no code of the program runs after it.
    [[noreturn]] virtual void EndProcess() = 0;

    // Picks the face the output box shows digests in, one that tells the
    // digits apart, and gives the sizes it comes in.
    [[nodiscard]] virtual DigestFaceSizes ChooseDigestFace() = 0;
    // Gives the output box the digest's face at a size; false where the
    // system has no font of that size, which leaves the box as it was.
    [[nodiscard]] virtual bool SizeDigestFace(double size) = 0;
    // In the face as the output box has it: how wide count of one digit are
    // side by side, and how wide the line is that the box wraps its text at.
    [[nodiscard]] virtual double DigitRunWidth(char digit, int count) const = 0;
    [[nodiscard]] virtual double DigestLineWidth() const = 0;
};

}  // namespace zentavo
