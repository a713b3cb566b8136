#pragma once

#include "window/convert.h"
#include "window/layout.h"

#include <string>
#include <string_view>

namespace zentavo {

// What a front end does to show Convert's outcome, each with its own toolkit.
class ConvertView {
public:
    ConvertView() = default;
    ConvertView(const ConvertView&) = delete;
    ConvertView& operator=(const ConvertView&) = delete;
    ConvertView(ConvertView&&) = delete;
    ConvertView& operator=(ConvertView&&) = delete;
    virtual ~ConvertView() = default;

    // Writes the digest into the output box, in place of what it showed.
    virtual void ShowDigest(std::string_view digest) = 0;
    // Has screen readers speak text now, wherever the focus is.
    virtual void Announce(std::string_view text) = 0;
    // Tells the user in a message box why both boxes stay as they were.
    virtual void ShowNotice(const Notice& notice) = 0;
};

// What screen readers hear when a digest appears: the output box's name, then
// the digest, so that the user need not move the focus to learn the result.
[[nodiscard]] std::string DigestAnnouncement(std::string_view digest);

// Shows an outcome: the digest in the output box, announced; a notice, which
// a message box brings to screen readers itself; nothing for an empty box.
void ShowOutcome(const ConvertResult& result, ConvertView& view);

}  // namespace zentavo
