"""Windows resources as the resource compiler stores them: the entries of a 32-bit
.res file and the VS_VERSIONINFO tree of a version resource."""

import struct
from dataclasses import dataclass

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 10, 14, 16, 24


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
