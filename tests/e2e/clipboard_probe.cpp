// Tells the end-to-end cases under wine what the Windows clipboard holds, as
// the program there sees it. Wine takes up a change of the X clipboard in a
// thread of its own, a moment later; a case that pastes, or copies, before
// that thread has caught up finds the old text, or has its copy overwritten
// when the late import lands. So after each change of the X clipboard a case
// asks here until the Windows side shows it.
//
// Runs until its input ends, answering each line it reads:
//   "seq"   the clipboard's sequence number, which every change moves on
//   "text"  <formats> <bytes>\n<the text as UTF-8, that many bytes>, where
//           <formats> counts the clipboard's formats and <bytes> is -1 when
//           the clipboard has no text; or "busy" while another window holds
//           it open
// Only "text" opens the clipboard. Wine's clipboard thread drops an import
// of the X clipboard that finds it open, so the cases ask for the text only
// once the sequence number has moved on, after wine has changed it.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The clipboard's text as UTF-8, false when it has none.
bool ClipboardText(std::string& utf8)
{
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr)
        return false;
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (text == nullptr)
        return false;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    utf8.assign(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    GlobalUnlock(data);
    return true;
}

}  // namespace

int main()
{
    // Byte for byte: no CR added before each LF of the text.
    _setmode(_fileno(stdout), _O_BINARY);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (std::strncmp(line, "seq", 3) == 0) {
            std::fprintf(stdout, "%lu\n", GetClipboardSequenceNumber());
        } else if (!OpenClipboard(nullptr)) {
            std::fputs("busy\n", stdout);
        } else {
            const int formats = CountClipboardFormats();
            std::string text;
            const bool has_text = ClipboardText(text);
            CloseClipboard();
            std::fprintf(stdout, "%d %d\n", formats, has_text ? static_cast<int>(text.size()) : -1);
            std::fwrite(text.data(), 1, text.size(), stdout);
        }
        std::fflush(stdout);
    }
    return 0;
}
