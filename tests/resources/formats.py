"""Readers for the binary formats the resource checks look into.

Each reader parses the bytes itself, from the published layouts (ICO/DIB as
in the Windows SDK, PNG as in RFC 2083, JPEG as in ITU T.81), and shares no
code with the generator, so a fault in one is not mirrored in the other.
"""

import struct
from dataclasses import dataclass

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


@dataclass
class IconEntry:
    width: int          # the directory stores 256 as 0; this is the real size
    height: int
    colour_count: int
    reserved: int
    planes: int
    bit_count: int
    offset: int
    data: bytes
    raw_entry: tuple    # the directory fields as stored, for comparing with a group icon


def read_ico(blob):
    """The images of an .ico file, in directory order."""
    reserved, kind, count = struct.unpack_from("<HHH", blob, 0)
    if reserved != 0 or kind != 1:
        raise ValueError(f"not an icon: reserved {reserved}, type {kind}")
    entries = []
    for i in range(count):
        fields = struct.unpack_from("<BBBBHHII", blob, 6 + 16 * i)
        width, height, colours, res, planes, bits, size, offset = fields
        if offset + size > len(blob):
            raise ValueError(f"image {i} runs past the end of the file")
        entries.append(IconEntry(width or 256, height or 256, colours, res, planes, bits, offset,
                                 blob[offset:offset + size], fields[:7]))
    return entries


@dataclass
class Dib:
    header_size: int
    width: int
    height: int         # XOR bitmap and AND mask together: twice the icon's height
    planes: int
    bit_count: int
    compression: int
    colours_used: int
    palette: list       # (r, g, b) triples
    xor: bytes
    mask: bytes

    def stride(self, bits):
        return (self.width * bits + 31) // 32 * 4

    def transparent(self, x, y):
        """Whether the AND mask lets the screen show through at (x, y), y from the top."""
        row = (self.height // 2 - 1 - y) * self.stride(1)
        return bool(self.mask[row + x // 8] & (0x80 >> (x % 8)))

    def pixel(self, x, y):
        """The XOR value at (x, y), y from the top: a palette index, or (b, g, r, a)."""
        row = (self.height // 2 - 1 - y) * self.stride(self.bit_count)
        if self.bit_count == 32:
            return tuple(self.xor[row + 4 * x:row + 4 * x + 4])
        if self.bit_count == 8:
            return self.xor[row + x]
        if self.bit_count == 4:
            byte = self.xor[row + x // 2]
            return byte >> 4 if x % 2 == 0 else byte & 0x0F
        raise ValueError(f"no reader for {self.bit_count}-bit pixels")


def read_dib(data):
    """A BITMAPINFOHEADER DIB as stored in an icon; raises if its sizes do not add up."""
    (header_size, width, height, planes, bits, compression, _image_size,
     _xppm, _yppm, used, _important) = struct.unpack_from("<IiiHHIIiiII", data, 0)
    if header_size != 40:
        raise ValueError(f"header of {header_size} bytes, not a BITMAPINFOHEADER")
    entries = (used or (1 << bits)) if bits <= 8 else 0
    palette_end = header_size + 4 * entries
    palette = [(data[i + 2], data[i + 1], data[i])
               for i in range(header_size, palette_end, 4)]
    rows = height // 2
    xor_size = (width * bits + 31) // 32 * 4 * rows
    mask_size = (width + 31) // 32 * 4 * rows
    if palette_end + xor_size + mask_size != len(data):
        raise ValueError(f"{len(data)} bytes, but header, palette, XOR bitmap and AND mask "
                         f"need {palette_end + xor_size + mask_size}")
    xor = data[palette_end:palette_end + xor_size]
    mask = data[palette_end + xor_size:]
    return Dib(header_size, width, height, planes, bits, compression, used, palette, xor, mask)


@dataclass
class PngHeader:
    width: int
    height: int
    bit_depth: int
    colour_type: int


def read_png_header(data):
    """The IHDR of a PNG; raises unless the signature and a first IHDR chunk are there."""
    if data[:8] != PNG_SIGNATURE:
        raise ValueError("no PNG signature")
    length, kind = struct.unpack_from(">I4s", data, 8)
    if kind != b"IHDR" or length != 13:
        raise ValueError(f"first chunk is {kind!r} of {length} bytes, not IHDR")
    width, height, depth, colour = struct.unpack_from(">IIBB", data, 16)
    return PngHeader(width, height, depth, colour)


def read_jpeg_frame(data):
    """(marker, width, height, components) of the first start-of-frame segment."""
    if data[:2] != b"\xff\xd8":
        raise ValueError("no JPEG start-of-image marker")
    pos = 2
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            raise ValueError(f"lost marker sync at byte {pos}")
        marker = data[pos + 1]
        if marker == 0xFF:          # fill byte before a marker
            pos += 1
            continue
        if marker in (0x01, *range(0xD0, 0xD8)):
            pos += 2                # markers without a length
            continue
        (length,) = struct.unpack_from(">H", data, pos + 2)
        # SOF0..SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            _precision, height, width, components = struct.unpack_from(">BHHB", data, pos + 4)
            return marker, width, height, components
        if marker == 0xDA:
            break                   # scan data without a frame header first
        pos += 2 + length
    raise ValueError("no start-of-frame segment before the scan")
