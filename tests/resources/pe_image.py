"""A reader for 32-bit Windows executables (PE32): the DOS and PE headers, the
sections, the DLLs of the import table and the functions taken from each, and
the resources of the .rsrc tree."""

import struct
from dataclasses import dataclass, field

from windows_resources import Resource

IMAGE_FILE_MACHINE_I386 = 0x14C
PE32_MAGIC = 0x10B
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x0020
IMAGE_ORDINAL_FLAG32 = 0x80000000
IMPORT_DIRECTORY, RESOURCE_DIRECTORY, BASE_RELOCATION_DIRECTORY = 1, 2, 5
IMAGE_SCN_MEM_EXECUTE = 0x20000000

# DllCharacteristics
IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE = 0x0040     # ASLR may move the image
IMAGE_DLLCHARACTERISTICS_NX_COMPAT = 0x0100        # data pages are not executable (DEP)
IMAGE_DLLCHARACTERISTICS_NO_SEH = 0x0400           # no SEH handler may lie in the image
IMAGE_DLLCHARACTERISTICS_GUARD_CF = 0x4000         # Control Flow Guard

# Offsets in the optional header of a PE32 image.
OPTIONAL_CHECKSUM = 64
OPTIONAL_DLL_CHARACTERISTICS = 70


@dataclass
class Section:
    name: str
    virtual_address: int
    virtual_size: int
    raw_offset: int
    raw_size: int
    characteristics: int = 0  # IMAGE_SCN_* flags


@dataclass
class PeImage:
    machine: int
    characteristics: int  # the file header's IMAGE_FILE_* flags
    magic: int
    subsystem: int
    imports: list       # DLL names in the order of the import table
    resources: list     # Resource entries of the .rsrc tree
    # Each DLL's imported functions, by name, or "#n" for one taken by ordinal n.
    imported_functions: dict = field(default_factory=dict)
    time_stamp: int = 0            # the file header's TimeDateStamp, seconds since 1970 UTC
    checksum: int = 0              # the optional header's CheckSum
    checksum_offset: int = 0       # where it lies in the file
    dll_characteristics: int = 0   # IMAGE_DLLCHARACTERISTICS_* flags
    sections: list = field(default_factory=list)
    base_relocation_size: int = 0  # bytes of the base relocation directory


def read_pe(blob):
    if blob[:2] != b"MZ":
        raise ValueError("no MZ header")
    (pe_offset,) = struct.unpack_from("<I", blob, 0x3C)
    if blob[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine, section_count, time_stamp, _symbols, _symbol_count, optional_size, characteristics = \
        struct.unpack_from("<HHIIIHH", blob, pe_offset + 4)
    optional = pe_offset + 24
    (magic,) = struct.unpack_from("<H", blob, optional)
    if magic != PE32_MAGIC:
        return PeImage(machine, characteristics, magic, 0, [], [])
    (checksum,) = struct.unpack_from("<I", blob, optional + OPTIONAL_CHECKSUM)
    (subsystem, dll_characteristics) = struct.unpack_from("<HH", blob, optional + 68)
    (directory_count,) = struct.unpack_from("<I", blob, optional + 92)
    directories = [struct.unpack_from("<II", blob, optional + 96 + 8 * i)
                   for i in range(directory_count)]

    sections = []
    for i in range(section_count):
        header = optional + optional_size + 40 * i
        name, virtual_size, virtual_address, raw_size, raw_offset = \
            struct.unpack_from("<8sIIII", blob, header)
        (section_characteristics,) = struct.unpack_from("<I", blob, header + 36)
        sections.append(Section(name.rstrip(b"\0").decode("ascii"), virtual_address,
                                virtual_size, raw_offset, raw_size, section_characteristics))

    def offset_of(rva):
        for s in sections:
            if s.virtual_address <= rva < s.virtual_address + max(s.virtual_size, s.raw_size):
                return s.raw_offset + rva - s.virtual_address
        raise ValueError(f"address 0x{rva:x} lies in no section")

    def c_string(rva):
        start = offset_of(rva)
        return blob[start:blob.index(b"\0", start)].decode("ascii")

    def functions(table):
        """The entries of an import lookup table, up to its zero entry."""
        names = []
        at = offset_of(table)
        while True:
            (entry,) = struct.unpack_from("<I", blob, at)
            if entry == 0:
                return names
            if entry & IMAGE_ORDINAL_FLAG32:
                names.append(f"#{entry & 0xFFFF}")
            else:
                names.append(c_string(entry + 2))  # past the hint
            at += 4

    imports = []
    imported_functions = {}
    if directory_count > IMPORT_DIRECTORY and directories[IMPORT_DIRECTORY][0]:
        at = offset_of(directories[IMPORT_DIRECTORY][0])
        while True:
            # IMAGE_IMPORT_DESCRIPTOR: lookup table, time stamp, forwarder, name, address table.
            lookup, _stamp, _forwarder, name, thunks = struct.unpack_from("<5I", blob, at)
            if not (lookup or name or thunks):
                break
            dll = c_string(name)
            imports.append(dll)
            # The address table holds the same entries until the loader binds it.
            imported_functions.setdefault(dll, []).extend(functions(lookup or thunks))
            at += 20

    resources = []
    if directory_count > RESOURCE_DIRECTORY and directories[RESOURCE_DIRECTORY][0]:
        resources = read_resource_tree(blob, offset_of(directories[RESOURCE_DIRECTORY][0]),
                                       offset_of)
    base_relocation_size = 0
    if directory_count > BASE_RELOCATION_DIRECTORY:
        base_relocation_size = directories[BASE_RELOCATION_DIRECTORY][1]
    return PeImage(machine, characteristics, magic, subsystem, imports, resources, imported_functions,
                   time_stamp, checksum, optional + OPTIONAL_CHECKSUM, dll_characteristics, sections,
                   base_relocation_size)


def pe_checksum(blob, checksum_offset):
    """The image checksum as the loader computes it (imagehlp's CheckSumMappedFile):
    the file's 16-bit words summed with end-around carry, its own field counted as
    zero, plus the file's length."""
    data = bytearray(blob)
    data[checksum_offset:checksum_offset + 4] = bytes(4)
    if len(data) % 2:
        data.append(0)
    total = sum(struct.unpack(f"<{len(data) // 2}H", data))
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(blob)


def read_resource_tree(blob, root, offset_of):
    """The three levels of a .rsrc tree (type, name, language), flattened."""

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", blob, root + directory + 12)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", blob, root + directory + 16 + 8 * i)
            if key & 0x80000000:
                at = root + (key & 0x7FFFFFFF)
                (length,) = struct.unpack_from("<H", blob, at)
                key = blob[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield key, target

    resources = []
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            for language, leaf in entries(languages & 0x7FFFFFFF):
                if leaf & 0x80000000:
                    raise ValueError("a fourth level in the resource tree")
                data_rva, size, _code_page, _reserved = struct.unpack_from("<4I", blob, root + leaf)
                start = offset_of(data_rva)
                resources.append(Resource(kind, name, language, blob[start:start + size]))
    return resources
