"""Every function Zentavo.exe may import, per DLL, each one reviewed against the
Win32 documentation's "minimum supported client": all are in Windows 7 SP1, the
oldest system the program runs on. A new import fails the exe check until it
is reviewed and added here.

The newest are from Windows Vista: GetTickCount64 (winpthreads' clock, which
is why Windows XP cannot start the program) and the comctl32 subclass calls,
exported by name from version 6 on. The msvcrt.dll functions are those of the
Visual C++ 6 runtime that Windows has carried since Windows 2000. The stack
protector (libssp) seeds its canary with CryptGenRandom, from Windows XP on, and
reports a smashed stack on the console with _open, _write and _exit."""

WINDOWS7_IMPORTS = {
    "kernel32.dll": {
        "AddVectoredExceptionHandler", "CloseHandle", "CreateEventA", "CreateSemaphoreA",
        "DeleteCriticalSection", "DuplicateHandle", "EnterCriticalSection", "ExitProcess",
        "FindResourceW", "FreeLibrary", "GetCurrentProcess", "GetCurrentProcessId",
        "GetCurrentThread", "GetCurrentThreadId", "GetHandleInformation", "GetLastError",
        "GetModuleHandleA", "GetModuleHandleW", "GetProcAddress", "GetProcessAffinityMask",
        "GetStartupInfoW", "GetSystemTimeAsFileTime", "GetThreadContext", "GetThreadPriority",
        "GetTickCount64",  # Windows Vista
        "GlobalLock", "GlobalSize", "GlobalUnlock", "InitializeCriticalSection",
        "IsDBCSLeadByteEx", "IsDebuggerPresent",
        "IsProcessorFeaturePresent",  # Windows 2000; the text rule asks it for SSE2
        "LeaveCriticalSection", "LoadLibraryA",
        "LoadLibraryExW",  # Windows XP; LOAD_LIBRARY_SEARCH_SYSTEM32 needs KB2533623 on 7
        "LoadLibraryW", "LoadResource", "LocalLock", "LocalUnlock", "LockResource", "MulDiv",
        "MultiByteToWideChar", "OpenProcess", "OutputDebugStringA", "RaiseException",
        "ReleaseSemaphore", "RemoveVectoredExceptionHandler", "ResetEvent", "ResumeThread",
        "SetEvent", "SetLastError", "SetProcessAffinityMask", "SetThreadContext",
        "SetThreadPriority", "SetUnhandledExceptionFilter", "SizeofResource", "Sleep",
        "SuspendThread", "TlsAlloc", "TlsGetValue", "TlsSetValue", "TryEnterCriticalSection",
        "VirtualProtect", "VirtualQuery", "WaitForMultipleObjects", "WaitForSingleObject",
        "WideCharToMultiByte",
    },
    "user32.dll": {
        "AdjustWindowRectEx", "CloseClipboard", "CreateWindowExW", "DefWindowProcW",
        "DispatchMessageW", "DrawEdge", "DrawFocusRect", "DrawTextW", "FillRect", "FrameRect",
        "GetClientRect", "GetClipboardData", "GetDC", "GetDlgCtrlID", "GetFocus", "GetKeyState", "GetMessageW",
        "GetMonitorInfoW", "GetNextDlgTabItem", "GetParent", "GetSysColor", "GetSysColorBrush",
        "GetSystemMetrics", "GetWindowDC", "GetWindowLongW", "GetWindowRect", "GetWindowTextLengthW", "GetWindowTextW",
        "InflateRect", "InvalidateRect", "IsChild", "IsDialogMessageW", "IsWindow", "LoadCursorW",
        "LoadImageW", "MessageBoxW", "MonitorFromWindow", "MoveWindow", "NotifyWinEvent",
        "OffsetRect", "OpenClipboard", "PeekMessageW", "PostQuitMessage", "RedrawWindow", "RegisterClassExW", "ReleaseDC", "SendMessageW",
        "SetCursor", "SetFocus", "SetWindowLongW", "SetWindowPos", "SetWindowTextW",
        "ShowWindow", "SystemParametersInfoW", "TranslateMessage", "UpdateWindow",
    },
    "gdi32.dll": {
        "BitBlt", "CreateCompatibleDC", "CreateDIBSection", "CreateFontIndirectW",
        "CreateSolidBrush", "DeleteDC", "DeleteObject", "GetDeviceCaps", "GetStockObject",
        "GetTextExtentPoint32W", "GetTextMetricsW",
        "SelectObject", "SetBkColor", "SetBkMode", "SetBrushOrgEx", "SetStretchBltMode",
        "SetTextColor", "StretchBlt",
    },
    "comctl32.dll": {
        "DefSubclassProc", "RemoveWindowSubclass", "SetWindowSubclass",  # Windows Vista
        "InitCommonControlsEx",
    },
    "ole32.dll": {
        "CoCreateInstance", "CoInitializeEx", "CoUninitialize",
    },
    "oleacc.dll": {
        "CreateStdAccessibleObject", "LresultFromObject",
    },
    "oleaut32.dll": {
        "SysAllocString", "SysAllocStringLen", "SysFreeString",
    },
    "advapi32.dll": {
        "CryptAcquireContextA", "CryptGenRandom", "CryptReleaseContext",
    },
    "msvcrt.dll": {
        "__mb_cur_max", "__p__commode", "__p__fmode", "__p__wcmdln", "__set_app_type",
        "__setusermatherr", "__wgetmainargs", "__winitenv", "_amsg_exit", "_beginthreadex",
        "_cexit", "_close", "_endthreadex", "_errno", "_exit", "_initterm", "_iob", "_onexit",
        "_open", "_read", "_setjmp3", "_strdup", "_ultoa", "_write", "abort", "atoi", "calloc", "exit", "fprintf", "fputc",
        "fputs", "free", "fwrite", "localeconv", "longjmp", "malloc", "memchr", "memcmp",
        "memcpy", "memmove", "memset", "printf", "realloc", "setlocale", "signal", "strchr",
        "strcmp", "strerror", "strlen", "strncmp", "vfprintf", "wcscmp", "wcslen", "wcsncpy",
    },
}
