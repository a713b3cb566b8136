"""The checks that compiled resources must pass wherever they are read from: a .res
file straight from the resource compiler, or the .rsrc tree of a linked program.

A test case mixes in CompiledResourceChecks and sets `resources`, a list of
windows_resources.Resource, in its setUpClass. The expected values come from the
command line (parse_expected), which CMake fills from its one statement of them.
"""

import argparse
import struct
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass
from pathlib import Path

from formats import read_ico, read_jpeg_frame
from windows_resources import (RT_GROUP_ICON, RT_ICON, RT_MANIFEST, RT_RCDATA, RT_VERSION,
                               read_version_node)

CHINESE_SIMPLIFIED = 0x0804
UNICODE_CODE_PAGE = 1200
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD

# resource_ids.h
IDI_ZENTAVO, IDR_BANNER, IDR_BANNER_2X, IDR_MANIFEST = 1, 101, 102, 1

# The supportedOS ids Microsoft gives Windows 7, 8, 8.1, and 10 and 11.
WINDOWS_7_TO_11 = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


@dataclass
class Expected:
    resources: Path         # the source folder: icon and banners
    manifest: Path          # the manifest as configured
    display_version: str    # "1.00"
    version: str            # "1.0.0.0"
    web_address: str


EXPECTED = None


def parse_expected(argv, description):
    """Reads the expected values; returns the remaining positional arguments."""
    global EXPECTED
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--resources", type=Path, required=True)
    parser.add_argument("--manifest", type=Path, required=True)
    parser.add_argument("--display-version", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--web-address", required=True)
    parser.add_argument("rest", nargs="*")
    arguments = parser.parse_args(argv)
    EXPECTED = Expected(arguments.resources, arguments.manifest, arguments.display_version,
                        arguments.version, arguments.web_address)
    return arguments.rest


def version_words(version):
    """"1.0.0.0" as the two DWORDs of VS_FIXEDFILEINFO: (major << 16 | minor, build << 16 | patch)."""
    a, b, c, d = (int(part) for part in version.split("."))
    return (a << 16 | b, c << 16 | d)


class CompiledResourceChecks:
    resources = []

    def only(self, kind, name):
        found = [r for r in self.resources if r.kind == kind and r.name == name]
        self.assertEqual(len(found), 1, f"resources of type {kind} named {name}")
        return found[0]

    def version_root(self):
        root, _ = read_version_node(self.only(RT_VERSION, 1).data)
        self.assertEqual(root.key, "VS_VERSION_INFO")
        return root

    def test_every_resource_is_chinese_simplified(self):
        self.assertTrue(self.resources)
        for resource in self.resources:
            with self.subTest(kind=resource.kind, name=resource.name):
                self.assertEqual(resource.language, CHINESE_SIMPLIFIED)

    def test_fixed_versions(self):
        (signature, _struct_version, file_ms, file_ls, product_ms, product_ls, _mask, flags,
         _os, file_type, _subtype, _date_ms, _date_ls) = struct.unpack("<13I", self.version_root().value)
        self.assertEqual(signature, FIXED_FILE_INFO_SIGNATURE)
        self.assertEqual((file_ms, file_ls), version_words(EXPECTED.version))
        self.assertEqual((product_ms, product_ls), version_words(EXPECTED.version))
        self.assertEqual(flags, 0, "no debug, pre-release or patched flag")
        self.assertEqual(file_type, 1, "an application")

    def test_string_table_080404B0(self):
        tables = self.version_root().child("StringFileInfo").children
        self.assertEqual([t.key for t in tables], ["080404B0"])
        strings = {s.key: s.value for s in tables[0].children}
        expected = {
            "FileVersion": EXPECTED.display_version,
            "ProductVersion": EXPECTED.display_version,
            "ProductName": "Zentavo",
            "InternalName": "Zentavo",
            "OriginalFilename": "Zentavo.exe",
            "Comments": EXPECTED.web_address,
            "CompanyName": EXPECTED.web_address,
        }
        for key, value in expected.items():
            with self.subTest(key=key):
                self.assertEqual(strings.get(key), value)
        # The description is the one field in Chinese: it must arrive as those
        # characters, not as the UTF-8 bytes read one by one.
        self.assertIn("摘要", strings.get("FileDescription", ""))

    def test_translation_is_chinese_simplified_unicode(self):
        translation = self.version_root().child("VarFileInfo").child("Translation").value
        self.assertEqual(translation, struct.pack("<HH", CHINESE_SIMPLIFIED, UNICODE_CODE_PAGE))

    def test_icon_group_lists_the_fourteen_images_of_the_icon_file(self):
        icon = read_ico((EXPECTED.resources / "zentavo.ico").read_bytes())
        group = self.only(RT_GROUP_ICON, IDI_ZENTAVO).data
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind, count), (0, 1, 14))
        self.assertEqual(len(icon), 14)
        self.assertEqual(len([r for r in self.resources if r.kind == RT_ICON]), 14)
        for i, image in enumerate(icon):
            with self.subTest(image=i):
                *fields, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
                # The group repeats the icon file's directory entry, offset replaced by an id.
                self.assertEqual(tuple(fields), image.raw_entry)
                self.assertEqual(self.only(RT_ICON, image_id).data, image.data)

    def test_banners_are_the_jpeg_files(self):
        for name, file, size in [(IDR_BANNER, "banner.jpg", (456, 76)),
                                 (IDR_BANNER_2X, "banner@2x.jpg", (912, 152))]:
            with self.subTest(file=file):
                data = self.only(RT_RCDATA, name).data
                self.assertEqual(data, (EXPECTED.resources / file).read_bytes())
                self.assertEqual(read_jpeg_frame(data)[1:3], size)

    def test_manifest(self):
        data = self.only(RT_MANIFEST, IDR_MANIFEST).data
        self.assertEqual(data, EXPECTED.manifest.read_bytes())
        root = ElementTree.fromstring(data)
        self.assertEqual(root.tag, f"{ASM_V1}assembly")

        identity = root.find(f"{ASM_V1}assemblyIdentity")
        self.assertEqual(identity.get("version"), EXPECTED.version)
        self.assertEqual(identity.get("processorArchitecture"), "x86")

        controls = root.find(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity")
        self.assertEqual(controls.get("name"), "Microsoft.Windows.Common-Controls")
        self.assertEqual(controls.get("version"), "6.0.0.0")
        self.assertEqual(controls.get("publicKeyToken"), "6595b64144ccf1df")

        supported = {os.get("Id") for os in
                     root.iterfind(f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/"
                                   f"{COMPATIBILITY}supportedOS")}
        self.assertEqual(supported, WINDOWS_7_TO_11)

        settings = root.find(f"{ASM_V3}application/{ASM_V3}windowsSettings")
        self.assertEqual(settings.findtext(f"{SETTINGS_2016}dpiAwareness"), "PerMonitorV2, PerMonitor")
        self.assertEqual(settings.findtext(f"{SETTINGS_2005}dpiAware"), "true/pm")
