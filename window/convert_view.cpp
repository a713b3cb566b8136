#include "window/convert_view.h"

namespace zentavo {

std::string DigestAnnouncement(std::string_view digest)
{
    std::string announcement(LayoutOf(ControlId::Text2).accessibleName);
    announcement += ' ';
    announcement += digest;
    return announcement;
}

void ShowOutcome(const ConvertResult& result, ConvertView& view)
{
    if (result.outcome == ConvertOutcome::Digest) {
        view.ShowDigest(result.digest);
        view.Announce(DigestAnnouncement(result.digest));
    } else if (const Notice* notice = result.NoticeToShow()) {
        view.ShowNotice(*notice);
    }
}

}  // namespace zentavo
