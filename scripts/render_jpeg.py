#!/usr/bin/python3
"""Converts an opaque PNG rendering into a baseline JPEG.

Usage: render_jpeg.py INPUT.png OUTPUT.jpg

Full-resolution chroma (4:4:4) keeps the thin coloured text of the banner
crisp; no EXIF or other metadata is written, so the output depends only on
the input pixels.
"""

import sys

from PIL import Image

QUALITY = 92


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    image = Image.open(sys.argv[1])
    if image.mode == "RGBA":
        # The artwork paints every pixel; flatten on white in case an edge is not.
        flat = Image.new("RGB", image.size, (255, 255, 255))
        flat.paste(image, mask=image.getchannel("A"))
        image = flat
    image.convert("RGB").save(sys.argv[2], "JPEG", quality=QUALITY, subsampling=0,
                              optimize=True, progressive=False)


if __name__ == "__main__":
    main()
