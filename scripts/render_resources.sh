#!/usr/bin/env bash
# Regenerates every derived file under resources/ from the SVG artwork in
# resources/art: the program icon (.ico and hicolor PNGs) and the banner JPEGs.
# The outputs are committed, so building never needs these tools.
#
# Needs: rsvg-convert (librsvg2-bin), Debian's /usr/bin/python3 with python3-pil,
# and the fonts the banner names (fonts-dejavu-core, fonts-noto-cjk).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
resources=$root/resources
art=$resources/art
# Debian's interpreter, since a python3 earlier on PATH may lack PIL.
python=/usr/bin/python3

for tool in rsvg-convert "$python"; do
    command -v "$tool" >/dev/null || { echo "render_resources.sh: $tool not found" >&2; exit 1; }
done
"$python" -c 'import PIL' 2>/dev/null || { echo "render_resources.sh: python3-pil missing" >&2; exit 1; }
for family in "DejaVu Sans" "DejaVu Sans Mono" "Noto Sans CJK SC"; do
    # fc-match always answers; a different family in the answer means a fallback.
    fc-match -f '%{family}' "$family" | grep -q "$family" \
        || { echo "render_resources.sh: font '$family' not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every size any output needs, rendered straight from the vector art.
for size in 16 24 32 48 64 256; do
    rsvg-convert --width="$size" --height="$size" "$art/icon.svg" --output="$work/icon-$size.png"
done

for size in 16 24 32 48 64 256; do
    target=$resources/icons/hicolor/${size}x${size}/apps
    mkdir -p "$target"
    cp "$work/icon-$size.png" "$target/zentavo.png"
done

"$python" "$root/scripts/pack_ico.py" "$resources/zentavo.ico" "$work"

rsvg-convert --width=456 --height=76 "$art/banner.svg" --output="$work/banner.png"
rsvg-convert --width=912 --height=152 "$art/banner.svg" --output="$work/banner@2x.png"
"$python" "$root/scripts/render_jpeg.py" "$work/banner.png" "$resources/banner.jpg"
"$python" "$root/scripts/render_jpeg.py" "$work/banner@2x.png" "$resources/banner@2x.jpg"

echo "render_resources.sh: wrote zentavo.ico, banner.jpg, banner@2x.jpg and the hicolor PNGs"
