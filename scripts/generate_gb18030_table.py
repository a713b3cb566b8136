#!/usr/bin/env python3
"""Writes text/gb18030_table.cpp, the GB18030-2022 code of every BMP character.

Usage: generate_gb18030_table.py [OUTPUT.cpp]
       generate_gb18030_table.py --check FILE.cpp   (fails unless FILE.cpp is what it would write)

The codes come from ICU's own gb18030 converter on this machine, read through
`uconv` (Debian icu-devtools). ICU up to 72 follows the 2005 edition; the 36
code points the 2022 edition moved are patched here, so an ICU of either
edition gives the same file, byte for byte. The output is committed; building
never runs this script.

How the table is laid out (see text/gb18030_table.h): the BMP is cut into
blocks of 64 code points. A block with two-byte codes has a bit mask of them;
most of its codes follow one another (GBK's later areas hold the ideographs in
Unicode order), so only a mask of those and the first one's position are kept,
and the rest are listed one by one. Four-byte codes run in Unicode order and
are kept as runs: a first code point and its four-byte index.
"""

import bisect
import subprocess
import sys
from pathlib import Path

BLOCK_BITS = 6
BLOCK_SIZE = 1 << BLOCK_BITS
BMP_SIZE = 0x10000
SURROGATES = range(0xD800, 0xE000)
ASCII_END = 0x80

TRAILS_PER_LEAD = 190          # 0x40..0x7E and 0x80..0xFE
FOUR_BYTE_BMP_CODES = 39420    # 0x81308130..0x8431A439
SUPPLEMENTARY_FIRST_INDEX = 189000  # the four-byte index of U+10000

# The code points whose bytes the 2022 edition changed: (2005 bytes, 2022 bytes).
EDITION_2022_CHANGES = {
    0xFE10: ("84318236", "A6D9"), 0xFE11: ("84318237", "A6DB"), 0xFE12: ("84318238", "A6DA"),
    0xFE13: ("84318239", "A6DC"), 0xFE14: ("84318330", "A6DD"), 0xFE15: ("84318331", "A6DE"),
    0xFE16: ("84318332", "A6DF"), 0xFE17: ("84318333", "A6EC"), 0xFE18: ("84318334", "A6ED"),
    0xFE19: ("84318335", "A6F3"),
    0x9FB4: ("82359037", "FE59"), 0x9FB5: ("82359038", "FE61"), 0x9FB6: ("82359039", "FE66"),
    0x9FB7: ("82359130", "FE67"), 0x9FB8: ("82359131", "FE6D"), 0x9FB9: ("82359132", "FE7E"),
    0x9FBA: ("82359133", "FE90"), 0x9FBB: ("82359134", "FEA0"),
    0xE78D: ("A6D9", "84318236"), 0xE78E: ("A6DA", "84318238"), 0xE78F: ("A6DB", "84318237"),
    0xE790: ("A6DC", "84318239"), 0xE791: ("A6DD", "84318330"), 0xE792: ("A6DE", "84318331"),
    0xE793: ("A6DF", "84318332"), 0xE794: ("A6EC", "84318333"), 0xE795: ("A6ED", "84318334"),
    0xE796: ("A6F3", "84318335"),
    0xE81E: ("FE59", "82359037"), 0xE826: ("FE61", "82359038"), 0xE82B: ("FE66", "82359039"),
    0xE82C: ("FE67", "82359130"), 0xE832: ("FE6D", "82359131"), 0xE843: ("FE7E", "82359132"),
    0xE854: ("FE90", "82359133"), 0xE864: ("FEA0", "82359134"),
}


def fail(message):
    sys.exit("generate_gb18030_table: " + message)


def icu_codes(code_points):
    """ICU's gb18030 bytes for each code point. The codes never hold a line
    feed byte (0x0A), so one line per code point splits them apart."""
    text = "".join(chr(c) + "\n" for c in code_points).encode("utf-8")
    result = subprocess.run(["uconv", "-f", "UTF-8", "-t", "gb18030", "--callback", "stop"],
                            input=text, capture_output=True, check=True)
    codes = result.stdout.split(b"\n")
    if codes[-1] != b"" or len(codes) != len(code_points) + 1:
        fail("uconv gave %d codes for %d code points" % (len(codes) - 1, len(code_points)))
    return dict(zip(code_points, codes))


def two_byte_position(code):
    """0..23939: the code's place among all two-byte codes, lead byte first."""
    lead, trail = code
    return (lead - 0x81) * TRAILS_PER_LEAD + trail - 0x40 - (trail > 0x7F)


def four_byte_index(code):
    """The code's place among all four-byte codes, 0 for 0x81308130."""
    b1, b2, b3, b4 = code
    return (((b1 - 0x81) * 10 + b2 - 0x30) * 126 + b3 - 0x81) * 10 + b4 - 0x30


def edition_2022_codes():
    bmp = [c for c in range(ASCII_END, BMP_SIZE) if c not in SURROGATES]
    codes = icu_codes(bmp)
    for code_point, (old, new) in EDITION_2022_CHANGES.items():
        icu = codes[code_point].hex().upper()
        if icu not in (old, new):
            fail("ICU gives U+%04X as %s, neither edition's code" % (code_point, icu))
        codes[code_point] = bytes.fromhex(new)

    supplementary = range(0x10000, 0x110000)
    for code_point, code in icu_codes(supplementary).items():
        if len(code) != 4 or four_byte_index(code) != SUPPLEMENTARY_FIRST_INDEX + code_point - 0x10000:
            fail("ICU gives U+%X as %s, off the supplementary planes' sequence" % (code_point, code.hex()))
    return codes


def check_one_to_one(codes):
    two = sorted(two_byte_position(c) for c in codes.values() if len(c) == 2)
    four = sorted(four_byte_index(c) for c in codes.values() if len(c) == 4)
    if two != list(range(23940)) or four != list(range(FOUR_BYTE_BMP_CODES)):
        fail("the BMP's codes are not every two-byte code and the first %d four-byte ones once each"
             % FOUR_BYTE_BMP_CODES)


def longest_chain(positions):
    """The longest run of code points, in order, whose positions go up by one
    each: {code point: position} in, the chain's code points out."""
    length, before = {}, {}
    by_position = {}
    for code_point, position in positions.items():
        previous = by_position.get(position - 1)
        before[code_point] = previous
        length[code_point] = length[previous] + 1 if previous is not None else 1
        by_position[position] = code_point
    if not length:
        return []
    last = max(length, key=lambda c: (length[c], -c))
    chain = []
    while last is not None:
        chain.append(last)
        last = before[last]
    return chain[::-1]


def build_tables(codes):
    block_index = []
    blocks = []   # (sequential mask, listed mask, first sequential position, first listed)
    listed = []   # two-byte codes as 16-bit numbers, lead byte high
    for block in range(BMP_SIZE // BLOCK_SIZE):
        first = block * BLOCK_SIZE
        positions = {c: two_byte_position(codes[c]) for c in range(first, first + BLOCK_SIZE)
                     if c in codes and len(codes[c]) == 2}
        if not positions:
            block_index.append(None)
            continue
        chain = longest_chain(positions)
        sequential = sum(1 << (c - first) for c in chain)
        listed_mask = sum(1 << (c - first) for c in positions if c not in chain)
        block_index.append(len(blocks))
        blocks.append((sequential, listed_mask, positions[chain[0]], len(listed)))
        listed += [int.from_bytes(codes[c], "big") for c in sorted(positions) if c not in chain]

    runs = []  # (first code point, its four-byte index)
    previous = None
    for code_point in sorted(codes):
        code = codes[code_point]
        if len(code) != 4:
            continue
        index = four_byte_index(code)
        if previous is None or previous != (code_point - 1, index - 1):
            runs.append((code_point, index))
        previous = (code_point, index)
    return block_index, blocks, listed, runs


def lookup(code_point, block_index, blocks, listed, runs):
    """The code the C++ lookup finds with these tables, as bytes."""
    block = block_index[code_point >> BLOCK_BITS]
    bit = 1 << (code_point % BLOCK_SIZE)
    if block is not None and (blocks[block][0] | blocks[block][1]) & bit:
        sequential, listed_mask, first_position, first_listed = blocks[block]
        below = bit - 1
        if sequential & bit:
            lead, trail = divmod(first_position + bin(sequential & below).count("1"), TRAILS_PER_LEAD)
            return bytes([0x81 + lead, 0x40 + trail + (trail >= 0x3F)])
        return listed[first_listed + bin(listed_mask & below).count("1")].to_bytes(2, "big")
    first, index = runs[bisect.bisect_right(runs, (code_point, FOUR_BYTE_BMP_CODES)) - 1]
    index += code_point - first
    digits = []
    for radix in (10, 126, 10):
        index, digit = divmod(index, radix)
        digits.append(digit)
    return bytes([0x81 + index, 0x30 + digits[2], 0x81 + digits[1], 0x30 + digits[0]])


def rows(items, per_row, indent="    "):
    return "".join(indent + " ".join(items[i:i + per_row]) + "\n" for i in range(0, len(items), per_row))


def render(block_index, blocks, listed, runs):
    no_block = "kNoTwoByteCodes,"
    index_items = [(no_block if b is None else "%d," % b).rjust(len(no_block)) for b in block_index]
    block_items = ["{0x%016X, 0x%016X, %5d, %5d}," % b for b in blocks]
    listed_items = ["0x%04X," % code for code in listed]
    run_items = ["{0x%04X, %5d}," % run for run in runs]
    return (
        "// Generated by scripts/generate_gb18030_table.py from ICU's gb18030 converter\n"
        "// with the 2022 edition's changes. Do not edit; run the script again.\n"
        "\n"
        "#include \"text/gb18030_table.h\"\n"
        "\n"
        "namespace zentavo::gb18030 {\n"
        "namespace {\n"
        "\n"
        "// {first code point, its four-byte index}\n"
        "constexpr FourByteRun kRuns[] = {\n" + rows(run_items, 4) +
        "};\n"
        "\n"
        "}  // namespace\n"
        "\n"
        "const std::array<std::uint16_t, kBlockCount> kTwoByteBlockIndex = {\n" + rows(index_items, 8) +
        "};\n"
        "\n"
        "// {sequential, listed, first sequential position, first listed}\n"
        "const TwoByteBlock kTwoByteBlocks[] = {\n" + rows(block_items, 1) +
        "};\n"
        "\n"
        "const std::uint16_t kListedTwoByteCodes[] = {\n" + rows(listed_items, 12) +
        "};\n"
        "\n"
        "const std::span<const FourByteRun> kFourByteRuns = kRuns;\n"
        "\n"
        "}  // namespace zentavo::gb18030\n")


def main():
    arguments = sys.argv[1:]
    check_only = arguments[:1] == ["--check"]
    if check_only:
        arguments = arguments[1:]
    if len(arguments) > 1 or (check_only and not arguments):
        fail("usage: generate_gb18030_table.py [--check] [OUTPUT.cpp]")
    root = Path(__file__).resolve().parent.parent
    output = Path(arguments[0]) if arguments else root / "text" / "gb18030_table.cpp"

    codes = edition_2022_codes()
    check_one_to_one(codes)
    tables = build_tables(codes)
    for code_point, code in codes.items():
        if lookup(code_point, *tables) != code:
            fail("the tables give U+%04X a wrong code" % code_point)
    source = render(*tables)
    if check_only:
        if output.read_text(encoding="utf-8") != source:
            fail("%s is not what this machine's ICU gives; run the script again" % output)
        print("generate_gb18030_table: %s is up to date" % output)
        return
    output.write_text(source, encoding="utf-8")
    _, blocks, listed, runs = tables
    table_bytes = 2 * len(tables[0]) + 24 * len(blocks) + 2 * len(listed) + 4 * len(runs)
    print("generate_gb18030_table: wrote %s: %d blocks, %d listed codes, %d runs, %d bytes of tables"
          % (output, len(blocks), len(listed), len(runs), table_bytes))


if __name__ == "__main__":
    main()
