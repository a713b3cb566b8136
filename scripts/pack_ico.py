#!/usr/bin/python3
"""Packs rendered PNGs of the program icon into one Windows .ico.

Usage: pack_ico.py OUTPUT.ico PNG_DIR

PNG_DIR holds icon-<N>.png (RGBA) for every size in IMAGES. The paletted
images are classic DIBs (palette, XOR bitmap, AND mask) so that the 16- and
256-colour entries look right wherever the 32-bit ones are not used; the
256-pixel image is the PNG itself, as Windows Vista and later expect.

Needs PIL (Debian python3-pil) for the median-cut palettes; everything else is
written by hand so the byte layout stays under our control.
"""

import struct
import sys
from pathlib import Path

from PIL import Image

# The entries of the icon directory, in order: (bits per pixel, size).
# Bits 0 marks the image stored as PNG.
IMAGES = [
    (4, 48), (4, 32), (4, 24), (4, 16),
    (0, 256),
    (8, 48), (8, 32), (8, 24), (8, 16),
    (32, 64), (32, 48), (32, 32), (32, 24), (32, 16),
]

# Pixels less opaque than this become transparent in the AND mask.
ALPHA_THRESHOLD = 128

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

ICONDIR = struct.Struct("<HHH")
ICONDIRENTRY = struct.Struct("<BBBBHHII")
BITMAPINFOHEADER = struct.Struct("<IiiHHIIiiII")


def row_stride(bits_per_row):
    """Bytes in one DIB row: rows are padded to a whole 32-bit word."""
    return (bits_per_row + 31) // 32 * 4


def make_palette(pixels, colours):
    """A palette of `colours` entries for the opaque pixels.

    Black comes first because transparent pixels must be black in the XOR
    bitmap (the screen shows through unchanged); white is kept exact because
    the hash mark is pure white. The rest come from a median cut.
    """
    opaque = [rgb for rgb, alpha in pixels if alpha >= ALPHA_THRESHOLD]
    fixed = [BLACK, WHITE]
    others = sorted({rgb for rgb in opaque if rgb not in fixed})
    wanted = colours - len(fixed)
    if len(others) <= wanted:
        chosen = others
    else:
        strip = Image.new("RGB", (len(opaque), 1))
        strip.putdata(opaque)
        cut = strip.quantize(colors=wanted, method=Image.Quantize.MEDIANCUT,
                             dither=Image.Dither.NONE)
        flat = cut.getpalette()[: 3 * wanted]
        chosen = sorted({tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)} - set(fixed))
    palette = fixed + chosen
    return palette + [BLACK] * (colours - len(palette))


def nearest(palette, rgb, cache):
    """Index of the palette entry closest to rgb (squared RGB distance, first wins ties)."""
    if rgb not in cache:
        r, g, b = rgb
        cache[rgb] = min(range(len(palette)),
                         key=lambda i: (palette[i][0] - r) ** 2
                         + (palette[i][1] - g) ** 2 + (palette[i][2] - b) ** 2)
    return cache[rgb]


def and_mask(pixels, size):
    """The 1-bit AND mask, bottom-up: a set bit lets the screen show through."""
    stride = row_stride(size)
    out = bytearray()
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if pixels[y * size + x][1] < ALPHA_THRESHOLD:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def info_header(size, bits, data_size):
    # Height counts the XOR bitmap and the AND mask together.
    return BITMAPINFOHEADER.pack(BITMAPINFOHEADER.size, size, 2 * size, 1, bits,
                                 0, data_size, 0, 0, 0, 0)


def paletted_dib(image, bits):
    size = image.width
    pixels = [((r, g, b), a) for r, g, b, a in image.getdata()]
    palette = make_palette(pixels, 1 << bits)
    cache = {}
    indexes = [nearest(palette, rgb, cache) if alpha >= ALPHA_THRESHOLD else 0
               for rgb, alpha in pixels]

    stride = row_stride(size * bits)
    xor = bytearray()
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            index = indexes[y * size + x]
            if bits == 8:
                row[x] = index
            else:
                # Two pixels a byte, the left one in the high nibble.
                row[x // 2] |= index << (4 if x % 2 == 0 else 0)
        xor += row

    mask = and_mask(pixels, size)
    colour_table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return info_header(size, bits, len(xor) + len(mask)) + colour_table + bytes(xor) + mask


def truecolour_dib(image):
    size = image.width
    rgba = list(image.getdata())
    xor = bytearray()
    for y in reversed(range(size)):
        for r, g, b, a in rgba[y * size:(y + 1) * size]:
            xor += bytes((b, g, r, a))
    mask = and_mask([((r, g, b), a) for r, g, b, a in rgba], size)
    return info_header(size, 32, len(xor) + len(mask)) + bytes(xor) + mask


def load(png_dir, size):
    image = Image.open(png_dir / f"icon-{size}.png").convert("RGBA")
    if image.size != (size, size):
        sys.exit(f"icon-{size}.png is {image.width}x{image.height}, not {size}x{size}")
    return image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    output, png_dir = Path(sys.argv[1]), Path(sys.argv[2])

    entries = []
    for bits, size in IMAGES:
        if bits == 0:
            data = (png_dir / f"icon-{size}.png").read_bytes()
            entries.append((size, 0, 32, data))
        elif bits == 32:
            entries.append((size, 0, 32, truecolour_dib(load(png_dir, size))))
        else:
            colour_count = 16 if bits == 4 else 0  # the byte cannot hold 256
            entries.append((size, colour_count, bits, paletted_dib(load(png_dir, size), bits)))

    offset = ICONDIR.size + ICONDIRENTRY.size * len(entries)
    directory = ICONDIR.pack(0, 1, len(entries))
    for size, colour_count, bits, data in entries:
        side = size if size < 256 else 0  # 0 stands for 256
        directory += ICONDIRENTRY.pack(side, side, colour_count, 0, 1, bits, len(data), offset)
        offset += len(data)

    output.write_bytes(directory + b"".join(data for *_, data in entries))


if __name__ == "__main__":
    main()
