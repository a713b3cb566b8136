"""RGB images from screenshots and picture files, and the comparisons the cases make."""

import os
import struct
import subprocess
import zlib

from failures import check

INK_LUMA = 128          # darker than this is ink (the caption tools use the same)


class Image:
    """An RGB image, rows top to bottom, three bytes a pixel."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def from_ppm(cls, blob):
        # P6: magic, width, height, maxval (each a whitespace-separated token,
        # '#' starting a comment), one whitespace byte, then the pixels.
        tokens, pos = [], 0
        while len(tokens) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            end = pos
            while not blob[end:end + 1].isspace():
                end += 1
            tokens.append(blob[pos:end])
            pos = end
        check(tokens[0] == b"P6" and tokens[3] == b"255", "unexpected PPM header %r" % tokens)
        width, height = int(tokens[1]), int(tokens[2])
        data = blob[pos + 1:pos + 1 + width * height * 3]
        check(len(data) == width * height * 3, "short PPM data")
        return cls(width, height, data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows.append(self.data[start:start + width * 3])
        return Image(width, height, b"".join(rows))

    def pixels(self, rect):
        left, top, width, height = rect
        for y in range(top, top + height):
            for x in range(left, left + width):
                yield x, y, self.pixel(x, y)

    def write_png(self, path):
        raw = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def luma(rgb):
    r, g, b = rgb
    return (299 * r + 587 * g + 114 * b) // 1000


def ink(image, rect):
    return {(x, y) for x, y, rgb in image.pixels(rect) if luma(rgb) < INK_LUMA}


def relative_luminance(rgb):
    """WCAG 2.1's relative luminance of an sRGB colour, 0 (black) to 1 (white)."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_ratio(a, b):
    """WCAG 2.1's contrast ratio of two colours, 1 to 21."""
    la, lb = sorted((relative_luminance(a), relative_luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def text_contrast(image, rect):
    """(background, contrast) of the text in an area: the background is the
    area's commonest colour, and the text's colour the one that stands out
    from it most, the core of its strokes (their edges are blends of the two)."""
    counts = {}
    for _, _, rgb in image.pixels(rect):
        counts[rgb] = counts.get(rgb, 0) + 1
    background = max(counts, key=counts.get)
    return background, max(contrast_ratio(rgb, background) for rgb in counts)


def best_overlap(found, glyphs):
    """The best intersection-over-union of the glyph ink `glyphs` (a set of points
    from (0, 0)) with the ink `found`, over every shift of one onto the other."""
    if not found or not glyphs:
        return 0.0
    fx, fy = [p[0] for p in found], [p[1] for p in found]
    gx, gy = [p[0] for p in glyphs], [p[1] for p in glyphs]
    best = 0.0
    # Shifts that line the top-left corners of the two bounding boxes up to
    # within two pixels.
    for dx in range(min(fx) - min(gx) - 2, min(fx) - min(gx) + 3):
        for dy in range(min(fy) - min(gy) - 2, min(fy) - min(gy) + 3):
            common = sum(1 for x, y in glyphs if (x + dx, y + dy) in found)
            best = max(best, common / (len(found) + len(glyphs) - common))
    return best


def decode_picture(path):
    """A picture file decoded by ImageMagick, independently of the program."""
    # On one OpenMP thread, which a busy machine has (x_session.ONE_THREAD).
    blob = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          env=dict(os.environ, OMP_THREAD_LIMIT="1"), timeout=120, check=True).stdout
    return Image.from_ppm(blob)


def mean_difference(a, b):
    """Mean absolute difference of two images of one size, per channel, 0 to 255."""
    check((a.width, a.height) == (b.width, b.height), "images of %dx%d and %dx%d"
          % (a.width, a.height, b.width, b.height))
    return sum(abs(p - q) for p, q in zip(a.data, b.data)) / len(a.data)
