"""The window's layout table, as the layout tool prints it, in layout pixels."""

import json
import subprocess


class Layout:
    """The window's layout table in pixels, with each control placed in the client area."""

    def __init__(self, table):
        self.title = table["title"]
        self.client_size = (table["clientWidth"], table["clientHeight"])
        # The most UTF-16 units the input box of Zentavo.exe takes.
        self.input_box_limit = table["inputBoxLimit"]
        self.controls = {c["name"]: c for c in table["controls"]}
        self.rects = {}
        for name, control in self.controls.items():
            left, top = control["left"], control["top"]
            if control["parent"]:
                # A frame's children are placed from the frame's own corner.
                parent = self.controls[control["parent"]]
                left += parent["left"]
                top += parent["top"]
            self.rects[name] = (left, top, control["width"], control["height"])

    @classmethod
    def from_tool(cls, tool, font_pixels=None):
        """The table in pixels at 96 DPI, or where a user interface font of
        that em in pixels lays the window out."""
        argv = [tool] + (["--font-pixels", repr(font_pixels)] if font_pixels is not None else [])
        out = subprocess.run(argv, check=True, capture_output=True, timeout=30).stdout
        return cls(json.loads(out.decode("utf-8")))

    def centre(self, name):
        left, top, width, height = self.rects[name]
        return left + width // 2, top + height // 2

    def names(self, kind):
        return [n for n, c in self.controls.items() if c["kind"] == kind]
