// Zentavo.exe's costs on large inputs, run under wine or on Windows: filling
// the input box by paste (the edit control the window uses, beside Rich Edit
// for comparison), then Convert stage by stage beside the digest alone.
//
// Usage: win32_convert_bench [--rich-edit] [repetitions]
//   repetitions   of each Convert stage, 5 by default; medians are printed
//   --rich-edit   also fills a Rich Edit 4.1 box (MSFTEDIT_CLASS), which wine
//                 takes minutes over at 16 MiB

#include "bench/sample_text.h"
#include "bench/win32_bench.h"
#include "digest/digest.h"
#include "digest/message_packing.h"
#include "tests/support/heap_hooks.h"
#include "text/message_bytes.h"
#include "window/convert.h"
#include "window/win32/box_text.h"
#include "window/win32/control_classes.h"
#include "window/win32/main_window.h"
#include "window/win32/win32_handles.h"

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zentavo::bench::BoxWindow;
using zentavo::bench::DrainMessages;
using zentavo::bench::MillisecondsOf;
using zentavo::bench::PutOnClipboard;

constexpr std::size_t kMebi = std::size_t{1} << 20;
// The Linux benchmark's mixed sample, its breaks CR LF as a Windows clipboard has them.
[[nodiscard]] std::wstring MakeInput(std::size_t length)
{
    const std::u16string text = zentavo::bench::MixedSampleText(length, u"\r\n");
    return {text.begin(), text.end()};
}

[[nodiscard]] double Median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

[[nodiscard]] double MedianOf(int repetitions, const std::function<void()>& run)
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(repetitions));
    for (int i = 0; i < repetitions; ++i)
        times.push_back(MillisecondsOf(run));
    return Median(times);
}

void ReportFill(const wchar_t* className, const char* label, bool plainRichText, std::size_t mebibytes)
{
    const std::wstring text = MakeInput(mebibytes * kMebi);
    double setText = 0;
    double paste = 0;
    {
        const BoxWindow window(className, plainRichText);
        setText = MillisecondsOf([&] {
            SetWindowTextW(window.box, text.c_str());
            DrainMessages();
        });
    }
    {
        const BoxWindow window(className, plainRichText);
        PutOnClipboard(window.frame, text);
        SetFocus(window.box);
        paste = MillisecondsOf([&] {
            SendMessageW(window.box, WM_PASTE, 0, 0);
            DrainMessages();
        });
        const int length = GetWindowTextLengthW(window.box);
        if (static_cast<std::size_t>(length) != text.size())
            std::printf("  (the %s box holds %d of %zu characters after the paste)\n", label, length, text.size());
    }
    std::printf("| %s | %zu MiB | %.0f ms | %.0f ms |\n", label, mebibytes, setText, paste);
}

// A paste into the window's own input box, beside the bare EDIT of the same
// size above: the difference is our share (the limit check, the wait cursor).
void ReportWindowPaste(HINSTANCE instance, std::size_t mebibytes)
{
    zentavo::win32::MainWindow window(instance);
    if (!window.Create(SW_SHOWNOACTIVATE)) {
        std::printf("cannot create the window\n");
        return;
    }
    const HWND text1 = window.Control(zentavo::ControlId::Text1);
    const std::wstring text = MakeInput(mebibytes * kMebi);
    PutOnClipboard(window.Handle(), text);
    SetFocus(text1);
    const double paste = MillisecondsOf([&] {
        SendMessageW(text1, WM_PASTE, 0, 0);
        DrainMessages();
    });
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(text1));
    std::printf("| Text1 of the window | %zu MiB | | %.0f ms%s |\n", mebibytes, paste,
                length == text.size() ? "" : " (NOT ALL PASTED)");
    DestroyWindow(window.Handle());
}

// Convert in the window itself, stage by stage, and the heap it adds.
void ReportConvert(HINSTANCE instance, int repetitions)
{
    zentavo::win32::MainWindow window(instance);
    if (!window.Create(SW_SHOWNOACTIVATE)) {
        std::printf("cannot create the window\n");
        return;
    }
    const HWND text1 = window.Control(zentavo::ControlId::Text1);
    const HWND text2 = window.Control(zentavo::ControlId::Text2);
    const HWND convert = window.Control(zentavo::ControlId::Command1);
    const std::wstring input = MakeInput(16 * kMebi);
    SetWindowTextW(text1, input.c_str());
    DrainMessages();

    std::u16string_view boxText;
    const double read = MedianOf(repetitions, [&] {
        const zentavo::win32::BoxText text(text1);
        boxText = text.Utf16();
    });
    // The box is not changed from here on, so its buffer stays where it is.
    const zentavo::win32::BoxText text(text1);
    std::uint64_t length = 0;
    const double count = MedianOf(repetitions, [&] { length = zentavo::MessageBytesLength(text.Utf16()); });
    const std::string bytes = zentavo::MessageBytes(text.Utf16());
    const double rule = MedianOf(repetitions, [&] {
        zentavo::PaddedMessage message(static_cast<std::size_t>(length));
        zentavo::WriteMessageBytes(text.Utf16(), message.Bytes());
    });
    std::string digest;
    const double hash = MedianOf(repetitions, [&] { digest = zentavo::DigestText(bytes); });
    const std::wstring wideDigest(digest.begin(), digest.end());
    const double write = MedianOf(repetitions, [&] { SetWindowTextW(text2, wideDigest.c_str()); });
    const double total = MedianOf(repetitions, [&] {
        SetWindowTextW(text2, L"");
        SendMessageW(convert, BM_CLICK, 0, 0);
    });
    wchar_t shown[40] = {};
    GetWindowTextW(text2, shown, 40);
    const bool same = wideDigest == shown;

    const std::size_t before = zentavo::testing::HeapInUse();
    zentavo::testing::ResetHeapPeak();
    SendMessageW(convert, BM_CLICK, 0, 0);
    const double added = static_cast<double>(zentavo::testing::HeapPeak() - before);

    std::printf("\nConvert on %zu characters (%zu bytes), medians of %d:\n\n", boxText.size(), bytes.size(),
                repetitions);
    std::printf("| stage | median |\n|---|---|\n");
    std::printf("| read the box (in place) | %.3f ms |\n", read);
    std::printf("| text rule: count the bytes | %.1f ms |\n", count);
    std::printf("| text rule: count, then write them into the padded message | %.1f ms |\n", count + rule);
    std::printf("| digest | %.1f ms |\n| write the output box | %.2f ms |\n", hash, write);
    std::printf("| whole Convert | %.1f ms (%.2fx the digest alone)%s |\n", total, total / hash,
                same ? "" : " WROTE A DIFFERENT DIGEST");
    std::printf("\nHeap Convert adds: %.0f bytes, %.4fx the message's %zu bytes\n", added,
                added / static_cast<double>(bytes.size()), bytes.size());
    DestroyWindow(window.Handle());
}

}  // namespace

int main(int argc, char** argv)
{
    bool withRichEdit = false;
    int repetitions = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--rich-edit")
            withRichEdit = true;
        else
            repetitions = std::max(1, std::atoi(argv[i]));
    }
    const zentavo::win32::ComApartment com;
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // cppcheck-suppress leakReturnValNotUsed ; Rich Edit's library stays loaded while its boxes live, to the end
    const bool haveRichEdit = withRichEdit && LoadLibraryW(L"msftedit.dll") != nullptr;

    std::printf("Filling the input box (one run each):\n\n| box | text | SetWindowText | paste |\n|---|---|---|---|\n");
    for (const std::size_t mebibytes : {std::size_t{4}, std::size_t{16}}) {
        ReportFill(zentavo::win32::ClassOf(zentavo::ControlKind::TextBox).className, "EDIT", false, mebibytes);
        if (haveRichEdit)
            ReportFill(MSFTEDIT_CLASS, "RICHEDIT50W", true, mebibytes);
    }
    for (const std::size_t mebibytes : {std::size_t{4}, std::size_t{16}})
        ReportWindowPaste(GetModuleHandleW(nullptr), mebibytes);
    std::fflush(stdout);
    ReportConvert(GetModuleHandleW(nullptr), repetitions);
    return 0;
}
