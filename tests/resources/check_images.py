"""Checks the committed icon, hicolor PNGs and banners against the formats Windows, the
desktop and the window expect.

Usage: check_images.py RESOURCES_DIR
"""

import sys
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from formats import read_dib, read_ico, read_jpeg_frame, read_png_header

RESOURCES = Path()

# The program icon's images, in directory order: (bits per pixel, size); "png" is the
# compressed 256-pixel image.
ICON_IMAGES = [
    (4, 48), (4, 32), (4, 24), (4, 16),
    ("png", 256),
    (8, 48), (8, 32), (8, 24), (8, 16),
    (32, 64), (32, 48), (32, 32), (32, 24), (32, 16),
]

HICOLOR_SIZES = [16, 24, 32, 48, 64, 256]

PNG_RGBA = 6

# Mean difference per channel (0-255) allowed between a paletted image and the 32-bit one.
MEAN_ERROR_LIMIT = {4: 8, 8: 2}


class IconFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.blob = (RESOURCES / "zentavo.ico").read_bytes()
        cls.entries = read_ico(cls.blob)

    def test_directory_lists_the_fourteen_images_in_order(self):
        found = [("png" if e.data.startswith(b"\x89PNG") else e.bit_count, e.width)
                 for e in self.entries]
        self.assertEqual(found, ICON_IMAGES)

    def test_images_fill_the_file_without_overlapping(self):
        # Walk the directory in file order: each image starts where the previous ends.
        spans = sorted((e.offset, len(e.data)) for e in self.entries)
        position = 6 + 16 * len(self.entries)
        for start, length in spans:
            self.assertEqual(start, position)
            position += length
        self.assertEqual(position, len(self.blob))

    def test_directory_fields_match_each_image(self):
        for (kind, size), entry in zip(ICON_IMAGES, self.entries):
            with self.subTest(kind=kind, size=size):
                self.assertEqual((entry.width, entry.height), (size, size))
                self.assertEqual(entry.reserved, 0)
                self.assertEqual(entry.planes, 1)
                self.assertEqual(entry.bit_count, 32 if kind == "png" else kind)
                # Only a palette of fewer than 256 entries fits the one-byte colour count.
                self.assertEqual(entry.colour_count, 16 if kind == 4 else 0)
                # 256 is stored as 0 in the one-byte size fields.
                self.assertEqual(entry.raw_entry[0], size % 256)

    def test_png_image_is_256_pixels_rgba(self):
        header = read_png_header(self.entries[ICON_IMAGES.index(("png", 256))].data)
        self.assertEqual((header.width, header.height), (256, 256))
        self.assertEqual((header.bit_depth, header.colour_type), (8, PNG_RGBA))

    def test_bitmaps_have_headers_palettes_and_masks(self):
        for (kind, size), entry in zip(ICON_IMAGES, self.entries):
            if kind == "png":
                continue
            with self.subTest(bits=kind, size=size):
                dib = read_dib(entry.data)  # also checks that all parts are present
                self.assertEqual((dib.width, dib.height), (size, 2 * size))
                self.assertEqual((dib.planes, dib.bit_count, dib.compression), (1, kind, 0))
                self.assertEqual(len(dib.palette), 1 << kind if kind <= 8 else 0)

    def test_corners_are_transparent_and_the_centre_is_drawn(self):
        # The artwork is a rounded square: the corner pixels lie outside it, the
        # pixels around the middle of the hash mark inside.
        for (kind, size), entry in zip(ICON_IMAGES, self.entries):
            if kind == "png":
                continue
            with self.subTest(bits=kind, size=size):
                dib = read_dib(entry.data)
                last = size - 1
                for x, y in [(0, 0), (last, 0), (0, last), (last, last)]:
                    self.assertTrue(dib.transparent(x, y), f"corner {x},{y}")
                    if kind == 32:
                        self.assertEqual(dib.pixel(x, y)[3], 0)
                    else:
                        # Transparent pixels must be black, or they tint the screen behind.
                        self.assertEqual(dib.palette[dib.pixel(x, y)], (0, 0, 0))
                self.assertFalse(dib.transparent(size // 2, size // 2))
                if kind == 32:
                    self.assertEqual(dib.pixel(size // 2, size // 2)[3], 255)

    def test_bitmaps_are_stored_bottom_up(self):
        # The face of the icon runs from light at the top to dark at the bottom, so
        # rows written in the wrong order show as a face that is darker above.
        for (kind, size), entry in zip(ICON_IMAGES, self.entries):
            if kind == "png":
                continue
            with self.subTest(bits=kind, size=size):
                dib = read_dib(entry.data)

                def brightness(x, y):
                    value = dib.pixel(x, y)
                    if kind == 32:
                        b, g, r, _ = value
                    else:
                        r, g, b = dib.palette[value]
                    return r + g + b

                # Above and below the hash mark, on the middle column (36 and 220 of 256).
                above, below = size * 36 // 256, size * 220 // 256
                self.assertGreater(brightness(size // 2, above), brightness(size // 2, below))

    def test_paletted_images_look_like_the_truecolour_ones(self):
        # The 16- and 256-colour images are the 32-bit image of the same size with
        # fewer colours: over the drawn pixels they differ only by the palette's error.
        # Scrambled pixels (swapped nibbles, a blank image) give far larger differences.
        truecolour = {size: read_dib(e.data)
                      for (kind, size), e in zip(ICON_IMAGES, self.entries) if kind == 32}
        for (kind, size), entry in zip(ICON_IMAGES, self.entries):
            if kind not in (4, 8):
                continue
            with self.subTest(bits=kind, size=size):
                dib, reference = read_dib(entry.data), truecolour[size]
                errors = []
                for y in range(size):
                    for x in range(size):
                        if dib.transparent(x, y):
                            continue
                        b, g, r, _ = reference.pixel(x, y)
                        pr, pg, pb = dib.palette[dib.pixel(x, y)]
                        errors.append((abs(pr - r) + abs(pg - g) + abs(pb - b)) / 3)
                self.assertLess(sum(errors) / len(errors), MEAN_ERROR_LIMIT[kind])


class HicolorIcons(unittest.TestCase):
    def test_each_theme_size_is_an_rgba_png_of_that_size(self):
        for size in HICOLOR_SIZES:
            with self.subTest(size=size):
                path = RESOURCES / "icons" / "hicolor" / f"{size}x{size}" / "apps" / "zentavo.png"
                header = read_png_header(path.read_bytes())
                self.assertEqual((header.width, header.height), (size, size))
                self.assertEqual((header.bit_depth, header.colour_type), (8, PNG_RGBA))

    def test_scalable_source_is_square_and_needs_no_fonts(self):
        root = ElementTree.parse(RESOURCES / "art" / "icon.svg").getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        _, _, width, height = (float(v) for v in root.get("viewBox").split())
        self.assertEqual(width, height)
        self.assertEqual(root.findall(".//{http://www.w3.org/2000/svg}text"), [])


class Banner(unittest.TestCase):
    def test_banners_have_the_logical_size_and_its_double(self):
        for name, size in [("banner.jpg", (456, 76)), ("banner@2x.jpg", (912, 152))]:
            with self.subTest(name=name):
                marker, width, height, components = read_jpeg_frame(
                    (RESOURCES / name).read_bytes())
                self.assertEqual((width, height), size)
                self.assertEqual(components, 3)
                self.assertEqual(marker, 0xC0, "baseline JPEG, readable by every decoder")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    RESOURCES = Path(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
