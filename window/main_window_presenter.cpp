#include "window/main_window_presenter.h"

#include "window/input_box_limit.h"

#include <algorithm>

namespace zentavo {
namespace {

// The wait cursor over a view for as long as this lives.
class ShownWaitCursor {
public:
    explicit ShownWaitCursor(MainWindowView& view) : m_view(view) { m_view.ShowWaitCursor(); }
    ~ShownWaitCursor() { m_view.RestoreCursor(); }
    ShownWaitCursor(const ShownWaitCursor&) = delete;
    ShownWaitCursor& operator=(const ShownWaitCursor&) = delete;

private:
    MainWindowView& m_view;
};

// What the input box gave, let go of when this ends.
class InputBoxRead {
public:
    explicit InputBoxRead(MainWindowView& view) : m_view(view) {}
    ~InputBoxRead() { m_view.ReleaseInputBox(); }
    InputBoxRead(const InputBoxRead&) = delete;
    InputBoxRead& operator=(const InputBoxRead&) = delete;

private:
    MainWindowView& m_view;
};

}  // namespace

std::string MainWindowPresenter::DigestText(std::u16string_view sMessage) { return DigestOfText(sMessage); }

void MainWindowPresenter::Run(Command command)
{
    switch (command) {
    case Command::Convert:
        Convert();
        break;
    case Command::Clear:
        Clear();
        break;
    case Command::Exit:
        Exit();
        break;
    case Command::None:
        break;
    }
}

void MainWindowPresenter::Convert()
{
    ConvertResult result;
    {
        // While Convert runs the window takes no input, and the cursor says so.
        const ShownWaitCursor waiting(m_view);
        const InputBoxRead read(m_view);
        result = ConvertCopiedText([this] { return m_view.ReadInputBox(); });
    }
    ShowOutcome(result);
}

void MainWindowPresenter::Clear()
{
    m_view.ClearBox(ControlId::Text1);
    m_view.ClearBox(ControlId::Text2);
}

void MainWindowPresenter::Exit() { m_view.EndProcess(); }

void MainWindowPresenter::TellInputBoxFull() { ShowNotice(kInputBoxFullNotice); }

void MainWindowPresenter::FitDigestFace()
{
    const auto widestDigest = [this] {
        double widest = 0;
        for (const char digit : kDigestDigits)
            widest = std::max(widest, m_view.DigitRunWidth(digit, kDigestLength));
        return widest;
    };
    const DigestFaceSizes sizes = m_view.ChooseDigestFace();
    for (double size = sizes.largest; m_view.SizeDigestFace(size); size -= sizes.step) {
        if (size <= sizes.smallest || widestDigest() <= m_view.DigestLineWidth())
            break;
    }
}

void MainWindowPresenter::ShowOutcome(const ConvertResult& result)
{
    // The digest is in the box before screen readers hear of it, so that one
    // that reads the box at once finds it there.
    if (result.outcome == ConvertOutcome::Digest) {
        m_view.WriteBox(ControlId::Text2, result.digest);
        m_view.Announce(DigestAnnouncement(result.digest));
    } else if (const Notice* notice = result.NoticeToShow()) {
        // A message box brings its text to screen readers itself.
        ShowNotice(*notice);
    }
}

void MainWindowPresenter::ShowNotice(const Notice& notice) { m_view.ShowNoticeBox(NoticeBoxOf(notice)); }

std::string DigestAnnouncement(std::string_view digest)
{
    std::string announcement(LayoutOf(ControlId::Text2).accessibleName);
    announcement += ' ';
    announcement += digest;
    return announcement;
}

NoticeBox NoticeBoxOf(const Notice& notice) { return {kWindowTitle, notice.text, notice.detail}; }

std::string OneTextOf(const NoticeBox& box)
{
    std::string text(box.headline);
    text += "\n\n";
    text += box.detail;
    return text;
}

}  // namespace zentavo
