#pragma once

#include "window/convert.h"
#include "window/layout.h"
#include "window/main_window_view.h"
#include "window/notices.h"

#include <string>
#include <string_view>

namespace zentavo {

// What the main window does, written once below the toolkits: the command a
// button runs, Convert from the input box to the output box, Clear's order,
// Exit, what a notice says and how its box is laid out, and the size the
// output box shows digests at. A front end hands it the window's events and
// gives it the view of its own controls (main_window_view.h).
class MainWindowPresenter {
public:
    explicit MainWindowPresenter(MainWindowView& view) : m_view(view) {}

    // The digest of a text: each line break counts as CR LF and each
    // character as its GB18030-2022 bytes, on Convert's own path. Throws
    // WordError (code 6) for a text longer than the digest can count.
    [[nodiscard]] static std::string DigestText(std::u16string_view sMessage);

    // What a click on a button runs; Command::None runs nothing.
    void Run(Command command);

    // The input box's text digested into the output box, or a notice and why.
    void Convert();
    // Both boxes emptied: the input box, then the output box.
    void Clear();
    // The process ended at once, whatever the boxes hold.
    void Exit();

    // The input box has refused what would have taken it past its limit.
    void TellInputBoxFull();

    // The output box's digest face at the largest of its sizes, stepping
    // down, at which the widest digest fits one line; at the smallest, if
    // none does. Again whenever the box's size or the window's font changes.
    void FitDigestFace();

private:
    void ShowOutcome(const ConvertResult& result);
    void ShowNotice(const Notice& notice);

    MainWindowView& m_view;
};

// What screen readers hear when a digest appears: the output box's name, then
// the digest, so that the user need not move the focus to learn the result.
[[nodiscard]] std::string DigestAnnouncement(std::string_view digest);

// A notice's box: under the window's title, its headline and why.
[[nodiscard]] NoticeBox NoticeBoxOf(const Notice& notice);

// A notice box's headline and detail as one text, a blank line between, for
// a toolkit whose message box shows a single text.
[[nodiscard]] std::string OneTextOf(const NoticeBox& box);

}  // namespace zentavo
