"""Compiles the Windows resource script with the MinGW resource compiler and reads the
compiled resources back: the version block and the icon group with its images.

Usage: check_windres.py WINDRES PREPROCESSOR RESOURCES_DIR RC_SCRIPT [INCLUDE_DIR...]

The preprocessor is given because windres would otherwise look for the MinGW C
compiler, which a Linux build machine need not have; any C preprocessor does.
"""

import struct
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass
from pathlib import Path

from formats import read_ico

WINDRES = PREPROCESSOR = ""
RESOURCES = SCRIPT = Path()
INCLUDE_DIRS = []

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
CHINESE_SIMPLIFIED = 0x0804
UNICODE_CODE_PAGE = 1200
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD
WEB_ADDRESS = "https://zentavo.example.org/"


@dataclass
class Resource:
    kind: object        # an int for an ordinal type, else a name
    name: object
    language: int
    data: bytes


def align4(n):
    return (n + 3) & ~3


def read_id(blob, pos):
    """A type or name field of a resource header: 0xFFFF and an ordinal, or a UTF-16 name."""
    (first,) = struct.unpack_from("<H", blob, pos)
    if first == 0xFFFF:
        return struct.unpack_from("<H", blob, pos + 2)[0], pos + 4
    end = pos
    while blob[end:end + 2] != b"\0\0":
        end += 2
    return blob[pos:end].decode("utf-16-le"), end + 2


def read_res(blob):
    """The resources of a 32-bit .res file, after its empty leading entry."""
    resources = []
    pos = 0
    while pos < len(blob):
        data_size, header_size = struct.unpack_from("<II", blob, pos)
        kind, at = read_id(blob, pos + 8)
        name, at = read_id(blob, at)
        at = align4(at)
        _data_version, _flags, language = struct.unpack_from("<IHH", blob, at)
        start = pos + header_size
        resources.append(Resource(kind, name, language, blob[start:start + data_size]))
        pos = align4(start + data_size)
    if not resources or resources[0].kind != 0 or resources[0].data:
        raise ValueError("no empty entry at the start: not a 32-bit .res file")
    return resources[1:]


@dataclass
class VersionNode:
    key: str
    value: object       # str for text nodes, bytes for binary ones
    children: list

    def child(self, key):
        matches = [c for c in self.children if c.key == key]
        if len(matches) != 1:
            raise KeyError(f"{self.key} has {len(matches)} children named {key!r}")
        return matches[0]


def read_version_node(blob, pos=0):
    """One node of a VS_VERSIONINFO tree (wLength, wValueLength, wType, szKey, Value, Children)."""
    length, value_length, text = struct.unpack_from("<HHH", blob, pos)
    end = pos + length
    at = pos + 6
    key_end = at
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = blob[at:key_end].decode("utf-16-le")
    at = align4(key_end + 2)
    if text:
        # The length of a text value counts UTF-16 units, including the terminating zero.
        raw = blob[at:at + 2 * value_length]
        value = raw.decode("utf-16-le").rstrip("\0")
        if value_length and raw[-2:] != b"\0\0":
            raise ValueError(f"value of {key!r} is not zero-terminated")
        at += 2 * value_length
    else:
        value = blob[at:at + value_length]
        at += value_length
    children = []
    at = align4(at)
    while at < end:
        child, at = read_version_node(blob, at)
        children.append(child)
        at = align4(at)
    return VersionNode(key, value, children), end


class CompiledResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as work:
            output = Path(work) / "zentavo.res"
            # Run from elsewhere: the files the script names come from its include directories.
            subprocess.run([WINDRES, f"--preprocessor={PREPROCESSOR}",
                            "--preprocessor-arg=-DRC_INVOKED",
                            *(f"--include-dir={d}" for d in [RESOURCES, *INCLUDE_DIRS]),
                            str(SCRIPT), "-O", "res", "-o", str(output)],
                           check=True, cwd=work)
            cls.resources = read_res(output.read_bytes())
        cls.icon = read_ico((RESOURCES / "zentavo.ico").read_bytes())

    def only(self, kind, name):
        found = [r for r in self.resources if r.kind == kind and r.name == name]
        self.assertEqual(len(found), 1, f"resources of type {kind} named {name}")
        return found[0]

    def test_every_resource_is_chinese_simplified(self):
        for resource in self.resources:
            with self.subTest(kind=resource.kind, name=resource.name):
                self.assertEqual(resource.language, CHINESE_SIMPLIFIED)

    def test_fixed_versions_are_1_0_0_0(self):
        root, _ = read_version_node(self.only(RT_VERSION, 1).data)
        self.assertEqual(root.key, "VS_VERSION_INFO")
        (signature, _struct_version, file_ms, file_ls, product_ms, product_ls, _mask, flags,
         _os, file_type, _subtype, _date_ms, _date_ls) = struct.unpack("<13I", root.value)
        self.assertEqual(signature, FIXED_FILE_INFO_SIGNATURE)
        self.assertEqual((file_ms, file_ls), (0x00010000, 0))
        self.assertEqual((product_ms, product_ls), (0x00010000, 0))
        self.assertEqual(flags, 0, "no debug, pre-release or patched flag")
        self.assertEqual(file_type, 1, "an application")

    def test_string_table_080404B0(self):
        root, _ = read_version_node(self.only(RT_VERSION, 1).data)
        tables = root.child("StringFileInfo").children
        self.assertEqual([t.key for t in tables], ["080404B0"])
        strings = {s.key: s.value for s in tables[0].children}
        expected = {
            "FileVersion": "1.00",
            "ProductVersion": "1.00",
            "ProductName": "Zentavo",
            "InternalName": "Zentavo",
            "OriginalFilename": "Zentavo.exe",
            "Comments": WEB_ADDRESS,
            "CompanyName": WEB_ADDRESS,
        }
        for key, value in expected.items():
            with self.subTest(key=key):
                self.assertEqual(strings.get(key), value)
        # The description is the one field in Chinese: it must arrive as those
        # characters, not as the UTF-8 bytes read one by one.
        self.assertIn("摘要", strings.get("FileDescription", ""))

    def test_translation_is_chinese_simplified_unicode(self):
        root, _ = read_version_node(self.only(RT_VERSION, 1).data)
        translation = root.child("VarFileInfo").child("Translation").value
        self.assertEqual(translation, struct.pack("<HH", CHINESE_SIMPLIFIED, UNICODE_CODE_PAGE))

    def test_icon_group_lists_the_fourteen_images_of_the_icon_file(self):
        group = self.only(RT_GROUP_ICON, 1).data
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind, count), (0, 1, 14))
        self.assertEqual(len(self.icon), 14)
        self.assertEqual(len([r for r in self.resources if r.kind == RT_ICON]), 14)
        for i, image in enumerate(self.icon):
            with self.subTest(image=i):
                *fields, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
                # The group repeats the icon file's directory entry, offset replaced by an id.
                self.assertEqual(tuple(fields), image.raw_entry)
                self.assertEqual(self.only(RT_ICON, image_id).data, image.data)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__.strip().splitlines()[2])
    WINDRES, PREPROCESSOR = sys.argv[1], sys.argv[2]
    RESOURCES, SCRIPT = Path(sys.argv[3]), Path(sys.argv[4])
    INCLUDE_DIRS = [Path(d) for d in sys.argv[5:]]
    unittest.main(argv=sys.argv[:1], verbosity=2)
