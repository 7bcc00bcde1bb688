#!/usr/bin/env python3
"""Rewrites an MSI's summary information in Polish: code page 1250, the
package's language 1045, its title and author as given, and every text stored
in that code page (wixl writes UTF-8 under code page 1252, which Windows reads
as other letters, and msibuild cannot set the code page). The stream is rewritten in place in the
MSI's compound file, at its length; the new texts must fit in it.

Usage: summary_information.py MSI TITLE AUTHOR"""
import struct
import sys

CODEPAGE, TITLE, AUTHOR, TEMPLATE = 1, 2, 4, 7
VT_I2, VT_LPSTR = 2, 30


def read_properties(data):
    (offset,) = struct.unpack_from("<I", data, 44)
    _, count = struct.unpack_from("<II", data, offset)
    properties = {}
    for i in range(count):
        pid, at = struct.unpack_from("<II", data, offset + 8 + 8 * i)
        (kind,) = struct.unpack_from("<I", data, offset + at)
        if kind == VT_LPSTR:
            (size,) = struct.unpack_from("<I", data, offset + at + 4)
            value = data[offset + at + 8 : offset + at + 8 + size].rstrip(b"\0").decode("utf-8")
        else:
            end = offset + at + 4
            value = data[end : end + {VT_I2: 4, 3: 4, 64: 8}[kind]]
        properties[pid] = (kind, value)
    return data[:48], properties


def write_properties(header, properties):
    values = []
    for pid in sorted(properties):
        kind, value = properties[pid]
        if kind == VT_LPSTR:
            text = value.encode("cp1250") + b"\0"
            body = struct.pack("<I", len(text)) + text
        else:
            body = value
        body = struct.pack("<I", kind) + body
        values.append((pid, body + b"\0" * (-len(body) % 4)))
    table_size = 8 + 8 * len(values)
    table, blobs, at = b"", b"", table_size
    for pid, body in values:
        table += struct.pack("<II", pid, at)
        blobs += body
        at += len(body)
    return header + struct.pack("<II", at, len(values)) + table + blobs


class CompoundFile:
    """The sectors of one stream of a compound file (the MSI's container)."""

    def __init__(self, data):
        self.data = data
        self.sector = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini = 1 << struct.unpack_from("<H", data, 0x20)[0]
        self.cutoff, first_mini_fat = struct.unpack_from("<II", data, 0x38)
        first_difat, difat_count = struct.unpack_from("<II", data, 0x44)
        fat_sectors = [s for s in struct.unpack_from("<109I", data, 0x4C) if s < 0xFFFFFFFA]
        next_difat = first_difat
        for _ in range(difat_count):
            entries = struct.unpack_from("<%dI" % (self.sector // 4), data, self.offset(next_difat))
            fat_sectors += [s for s in entries[:-1] if s < 0xFFFFFFFA]
            next_difat = entries[-1]
        self.fat = []
        for s in fat_sectors:
            self.fat += struct.unpack_from("<%dI" % (self.sector // 4), data, self.offset(s))
        mini_fat = b"".join(self.sector_bytes(s) for s in self.chain(first_mini_fat))
        self.mini_fat = struct.unpack("<%dI" % (len(mini_fat) // 4), mini_fat)
        directory = b"".join(self.sector_bytes(s) for s in self.chain(struct.unpack_from("<I", data, 0x30)[0]))
        self.entries = {}
        for at in range(0, len(directory), 128):
            name_length = struct.unpack_from("<H", directory, at + 64)[0]
            name = directory[at : at + max(name_length - 2, 0)].decode("utf-16-le")
            start, size = struct.unpack_from("<II", directory, at + 116)
            self.entries.setdefault(name, (start, size))
        self.mini_stream = list(self.chain(self.entries["Root Entry"][0]))

    def offset(self, sector):
        return (sector + 1) * self.sector

    def sector_bytes(self, sector):
        return self.data[self.offset(sector) : self.offset(sector) + self.sector]

    def chain(self, first, fat=None):
        fat = self.fat if fat is None else fat
        while first < 0xFFFFFFFA:
            yield first
            first = fat[first]

    def pieces(self, name):
        """(offset in the file, length) of each piece of the stream, in order."""
        start, size = self.entries[name]
        if size >= self.cutoff:
            return [(self.offset(s), self.sector) for s in self.chain(start)], size
        per_sector = self.sector // self.mini
        places = []
        for m in self.chain(start, self.mini_fat):
            big = self.mini_stream[m // per_sector]
            places.append((self.offset(big) + (m % per_sector) * self.mini, self.mini))
        return places, size

    def read(self, name):
        places, size = self.pieces(name)
        return b"".join(self.data[at : at + length] for at, length in places)[:size]

    def write(self, name, content):
        places, size = self.pieces(name)
        if len(content) > size:
            sys.exit("summary_information.py: the new summary information does not fit in its stream")
        content = content + b"\0" * (size - len(content))
        for at, length in places:
            piece, content = content[:length], content[length:]
            self.data[at : at + len(piece)] = piece


def main():
    msi, title, author = sys.argv[1:4]
    with open(msi, "rb") as stream:
        container = CompoundFile(bytearray(stream.read()))
    stream_name = "\x05SummaryInformation"
    header, properties = read_properties(container.read(stream_name))
    properties[CODEPAGE] = (VT_I2, struct.pack("<hH", 1250, 0))
    for pid, text in ((TITLE, title), (AUTHOR, author)):
        properties[pid] = (VT_LPSTR, text)
    platform = properties[TEMPLATE][1].split(";")[0]
    properties[TEMPLATE] = (VT_LPSTR, platform + ";1045")
    container.write(stream_name, write_properties(header, properties))
    with open(msi, "r+b") as stream:
        stream.write(container.data)


if __name__ == "__main__":
    main()
