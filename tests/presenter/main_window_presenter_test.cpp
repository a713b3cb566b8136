#include "window/main_window_presenter.h"

#include "tests/support/expected_window.h"
#include "tests/support/heap_hooks.h"
#include "window/banner_choice.h"
#include "window/input_box_limit.h"
#include "window/notices.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {
namespace {

using testing::AllocationLimit;

[[nodiscard]] std::string NameOf(ControlId id) { return std::string(LayoutOf(id).name); }

// What a view ends the process with in these tests, where it must not end.
struct ProcessEnded {};

// A view that does what it is asked to boxes of its own and writes down each
// call, in order, as "Call argument...".
class RecordingView final : public MainWindowView {
public:
    std::u16string input;
    bool copyFails = false;  // reading the input box throws std::bad_alloc
    std::map<ControlId, std::string> boxes;
    std::vector<std::string> calls;
    std::vector<NoticeBox> noticeBoxes;

    // The digest's face: each digit's advance for each unit of size (1
    // unless given), the width of the box's line, the size below which the
    // system has no font, and the size the box has.
    std::map<char, double> advancePerSize;
    double lineWidth = 0;
    double noFontBelow = 0;
    double faceSize = 0;

    [[nodiscard]] std::u16string_view ReadInputBox() override
    {
        calls.emplace_back("ReadInputBox");
        if (copyFails)
            throw std::bad_alloc();
        return input;
    }
    void ReleaseInputBox() noexcept override { calls.emplace_back("ReleaseInputBox"); }
    void WriteBox(ControlId box, std::string_view text) override
    {
        calls.push_back("WriteBox " + NameOf(box) + " " + std::string(text));
        boxes[box] = text;
    }
    void ClearBox(ControlId box) override
    {
        calls.push_back("ClearBox " + NameOf(box));
        boxes[box].clear();
    }
    void Announce(std::string_view text) override { calls.push_back("Announce " + std::string(text)); }
    void ShowNoticeBox(const NoticeBox& box) override
    {
        calls.emplace_back("ShowNoticeBox");
        noticeBoxes.push_back(box);
    }
    void ShowWaitCursor() override { calls.emplace_back("ShowWaitCursor"); }
    void RestoreCursor() noexcept override { calls.emplace_back("RestoreCursor"); }
    [[noreturn]] void EndProcess() override
    {
        calls.emplace_back("EndProcess");
        throw ProcessEnded();
    }
    [[nodiscard]] DigestFaceSizes ChooseDigestFace() override
    {
        calls.emplace_back("ChooseDigestFace");
        return {12, 1, 4};
    }
    [[nodiscard]] bool SizeDigestFace(double size) override
    {
        calls.push_back("SizeDigestFace " + std::to_string(static_cast<int>(size)));
        if (size < noFontBelow)
            return false;
        faceSize = size;
        return true;
    }
    [[nodiscard]] double DigitRunWidth(char digit, int count) const override
    {
        const auto found = advancePerSize.find(digit);
        return (found != advancePerSize.end() ? found->second : 1.0) * faceSize * count;
    }
    [[nodiscard]] double DigestLineWidth() const override { return lineWidth; }
};

class PresenterTest : public ::testing::Test {
protected:
    RecordingView view;
    MainWindowPresenter presenter{view};
};

// The RFC 1321 digest of "abc".
constexpr std::string_view kAbcDigest = "900150983cd24fb0d6963f7d28e17f72";

// What screen readers hear of a digest: the output box's name, then the digest.
[[nodiscard]] std::string Announced(std::string_view digest)
{
    return "Announce " + std::string(expected::Of(ControlId::Text2).name) + " " + std::string(digest);
}

TEST_F(PresenterTest, ConvertReadsTheInputBoxUnderTheWaitCursorThenShowsAndAnnouncesTheDigest)
{
    view.input = u"abc";
    presenter.Run(Command::Convert);
    const std::vector<std::string> expected{
        "ShowWaitCursor",
        "ReadInputBox",
        "ReleaseInputBox",
        "RestoreCursor",
        "WriteBox Text2 " + std::string(kAbcDigest),
        Announced(kAbcDigest),
    };
    EXPECT_EQ(view.calls, expected);

    // Again with the same text: written and spoken again, since the user asked again.
    view.calls.clear();
    presenter.Run(Command::Convert);
    EXPECT_EQ(view.calls, expected);
}

TEST_F(PresenterTest, ConvertOfAnEmptyInputBoxChangesNothing)
{
    view.boxes[ControlId::Text2] = "earlier";
    presenter.Run(Command::Convert);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"ShowWaitCursor", "ReadInputBox", "ReleaseInputBox", "RestoreCursor"}));
    EXPECT_EQ(view.boxes[ControlId::Text2], "earlier");
}

TEST_F(PresenterTest, ConvertWithoutTheMemoryItNeedsTellsWhyInANoticeBoxOnceTheCursorIsBack)
{
    const auto expectOutOfMemoryNotice = [this] {
        EXPECT_EQ(view.calls, (std::vector<std::string>{"ShowWaitCursor", "ReadInputBox", "ReleaseInputBox",
                                                        "RestoreCursor", "ShowNoticeBox"}));
        ASSERT_EQ(view.noticeBoxes.size(), 1U);
        EXPECT_EQ(view.noticeBoxes[0].title, expected::kTitle);
        EXPECT_EQ(view.noticeBoxes[0].headline, kOutOfMemoryNotice.text);
        EXPECT_EQ(view.noticeBoxes[0].detail, kOutOfMemoryNotice.detail);
    };
    {
        SCOPED_TRACE("the copy of the input box");
        view.input = u"abc";
        view.copyFails = true;
        presenter.Convert();
        expectOutOfMemoryNotice();
    }
    {
        SCOPED_TRACE("the padded message");
        view.calls.clear();
        view.noticeBoxes.clear();
        view.copyFails = false;
        view.input.assign(4096, u'a');
        const AllocationLimit limit(1024);
        presenter.Convert();
        EXPECT_GT(limit.Refusals(), 0U);
        expectOutOfMemoryNotice();
    }
}

TEST_F(PresenterTest, ClearEmptiesTheInputBoxThenTheOutputBox)
{
    view.boxes[ControlId::Text1] = "abc";
    view.boxes[ControlId::Text2] = std::string(kAbcDigest);
    presenter.Run(Command::Clear);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"ClearBox Text1", "ClearBox Text2"}));
    EXPECT_TRUE(view.boxes[ControlId::Text1].empty());
    EXPECT_TRUE(view.boxes[ControlId::Text2].empty());
}

TEST_F(PresenterTest, ExitEndsTheProcessAndDoesNothingElse)
{
    view.input = u"unsaved";
    EXPECT_THROW(presenter.Run(Command::Exit), ProcessEnded);
    EXPECT_EQ(view.calls, std::vector<std::string>{"EndProcess"});
}

TEST_F(PresenterTest, AControlWithoutACommandRunsNothing)
{
    view.input = u"abc";
    presenter.Run(Command::None);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(PresenterTest, AFullInputBoxIsToldInANoticeBox)
{
    presenter.TellInputBoxFull();
    EXPECT_EQ(view.calls, std::vector<std::string>{"ShowNoticeBox"});
    ASSERT_EQ(view.noticeBoxes.size(), 1U);
    EXPECT_EQ(view.noticeBoxes[0].title, expected::kTitle);
    EXPECT_EQ(view.noticeBoxes[0].headline, kInputBoxFullNotice.text);
    EXPECT_EQ(view.noticeBoxes[0].detail, kInputBoxFullNotice.detail);
}

TEST(NoticeBoxes, GiveTheHeadlineAboveTheDetailInOneText)
{
    EXPECT_EQ(OneTextOf({"Zentavo", "headline", "detail"}), "headline\n\ndetail");
}

// Sizes from 12 down to 4 in steps of 1; the widest digest must fit the line.
TEST_F(PresenterTest, TheDigestFaceTakesTheLargestSizeAtWhichTheWidestDigestFitsOneLine)
{
    struct Case {
        const char* name;
        std::map<char, double> advances;
        double lineWidth;
        double noFontBelow;
        double chosen;
    };
    const Case cases[] = {
        {"the largest fits", {}, 12 * 32, 0, 12},
        {"one step down", {}, 12 * 32 - 1, 0, 11},
        {"the widest digit decides", {{'7', 1.5}}, 9 * 32 * 1.5, 0, 9},
        {"none fits: the smallest", {}, 1, 0, 4},
        {"no font below 10: the last the system had", {}, 1, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.calls.clear();
        view.advancePerSize = c.advances;
        view.lineWidth = c.lineWidth;
        view.noFontBelow = c.noFontBelow;
        presenter.FitDigestFace();
        EXPECT_EQ(view.faceSize, c.chosen);
        ASSERT_FALSE(view.calls.empty());
        EXPECT_EQ(view.calls.front(), "ChooseDigestFace");
        // No size below the one chosen is asked for, but where the system had no font.
        const double lastAsked = c.noFontBelow > 0 ? c.noFontBelow - 1 : c.chosen;
        EXPECT_EQ(view.calls.back(), "SizeDigestFace " + std::to_string(static_cast<int>(lastAsked)));
    }
}

TEST(DigestText, DigestsTheTextAsGivenOnConvertsOwnPath)
{
    struct Case {
        const char* name;
        std::u16string_view text;
        const char* digest;
    };
    // RFC 1321's first vectors, then the bytes 61 0D 0A 62 (hashlib) for a
    // line break however spelled, and 中文 as GB18030's D6 D0 CE C4.
    const Case cases[] = {
        {"empty", u"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", u"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"CR LF", u"a\r\nb", "65d5f03c46e62e3f2babbe712d2ce464"},
        {"a lone LF is a break too", u"a\nb", "65d5f03c46e62e3f2babbe712d2ce464"},
        {"Chinese", u"中文", "bcce109775e8e1972e9f5fcda3e12895"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindowPresenter::DigestText(c.text), c.digest);
    }
}

TEST(BannerChoice, IsThePlainPictureAt96DpiAndItsTwinAboveIt)
{
    for (const double dpi : {72.0, 96.0}) {
        SCOPED_TRACE(dpi);
        EXPECT_FALSE(BannerFor(dpi).twin);
        EXPECT_EQ(BannerFor(dpi).madeForDpi, 96);
    }
    for (const double dpi : {97.0, 120.0, 144.0, 192.0, 288.0}) {
        SCOPED_TRACE(dpi);
        EXPECT_TRUE(BannerFor(dpi).twin);
        EXPECT_EQ(BannerFor(dpi).madeForDpi, 192);
    }
}

}  // namespace
}  // namespace zentavo
