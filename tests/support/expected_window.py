"""What the window must show, written out by hand from its description rather than read from
the layout table, so that a slip in the table cannot pass for the truth. The Python tests and
scripts read these facts; expected_window.h beside this file tells the C++ tests the same.

Run as a program, it prints the buttons' and frames' captions, one a line, for shell scripts.
"""

import sys

TITLE = "Zentavo"
WEB_ADDRESS = "https://zentavo.example.org/"
# The maker, then the web address on a line of its own.
CREDIT_LINES = ("Zentavo 项目制作", WEB_ADDRESS)
# What the banner says, which a screen reader speaks for it.
BANNER_NAME = "Zentavo：MD5 摘要工具 · 文本转换为 32 位十六进制摘要"

# What each button and frame shows.
CAPTIONS = {
    "Command1": "转换",
    "Command2": "清空",
    "Command3": "退出",
    "Frame1": "输入框",
    "Frame2": "MD5加密后",
}
# What a screen reader calls each control: a box by its frame's caption.
NAMES = {
    "Command1": "转换",
    "Command2": "清空",
    "Command3": "退出",
    "Frame1": "输入框",
    "Frame2": "MD5加密后",
    "Text1": "输入框",
    "Text2": "MD5加密后",
    "Label1": "Zentavo 项目制作\nhttps://zentavo.example.org/",
    "Image1": BANNER_NAME,
}

# At 96 DPI, in pixels.
CLIENT_SIZE = (457, 305)
BANNER_SIZE = (456, 76)

# The window's fixed colours as (red, green, blue).
WHITE = (0xFF, 0xFF, 0xFF)
BUTTON_FACE = (0xE0, 0xE0, 0xE0)


if __name__ == "__main__":
    if sys.argv[1:] != ["captions"]:
        sys.exit("usage: expected_window.py captions")
    print("\n".join(CAPTIONS.values()))
