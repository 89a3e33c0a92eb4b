#!/usr/bin/env python3
"""Writes the small seed corpus of the archive fuzz targets (run once by hand)."""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
blocks = os.path.join(here, "corpus", "blocks")
archives = os.path.join(here, "corpus", "archives")
os.makedirs(blocks, exist_ok=True)
os.makedirs(archives, exist_ok=True)


def i32(v):
    return struct.pack("<i", v)


def header(title=b"", total=0, files=1):
    return i32(len(title)) + title + i32(total) + i32(files)


def entry(name, dos=0x5A2E6000):
    return i32(len(name)) + name + i32(dos)


def zlist(data):
    out = b"EC2\0"
    for at in range(0, len(data), 16384):
        c = zlib.compress(data[at:at + 16384], 6)
        out += i32(len(c)) + c
    return out + i32(0)


def stored(data):
    return b"EC2\0" + i32(-len(data)) + data + i32(0)


def legacy(chunks):
    body = b"".join(i32(len(c)) + c for c in chunks)
    return b"ECS\0" + i32(len(body)) + body


abc = bytes([0x40, 0x54, 0x00, 0x41, 0x00, 0x14, 0x42, 0x00, 0x14, 0x43, 0x00, 0x14])
run = bytes([0x40, 0x80, 0x00, 0x00, 0x03, 0xF0, 0x90])
text = b"Startnr;Name;Verein;Ringe\r\n" + b"".join(b"%d;Meyer;Gau 12;%d,%d\r\n" % (i, 90 + i % 10, i % 10) for i in range(120))

seeds_blocks = {
    "lzrw-abc": abc,
    "lzrw-run": run,
    "lzrw-stored": b"\x80stored bytes",
    "zlib-text": zlib.compress(text, 6),
    "zlib-empty": zlib.compress(b"", 1),
}
seeds_archives = {
    "one-file": header(b"Titel", len(text)) + entry(b"c:\\daten\\sport.mdb") + zlist(text) + i32(0),
    "empty-and-stored": header(b"", 5, 2) + entry(b"leer.dat") + zlist(b"") + entry(b"s.dat") + stored(b"12345") + i32(0),
    "legacy": header(b"", 1048, 1) + entry(b"C:\\ALT\\SPORT.MDB") + legacy([abc, run]) + i32(0),
    "file-list": header(b"", 10, 1) + entry(b"FILE:LIST") + zlist(b"x\t1=1\r\n") + entry(b"a.txt") + zlist(b"abc") + i32(0),
    "voll-hostile": header(b"", 6, 4) + entry(b"..\\..\\boese") + zlist(b"x") + entry(b"/etc/boese") + zlist(b"y")
    + entry(b"link/boese") + zlist(b"z") + entry(b"ok/gut") + zlist(b"gut") + i32(0),
    "next-disk": header(b"", 3, 1) + entry(b"a.bin") + zlist(b"abc") + i32(12) + b"NEXT:DISK002",
    "truncated": (header(b"", len(text)) + entry(b"sport.mdb") + zlist(text) + i32(0))[:-60],
}
for name, data in seeds_blocks.items():
    open(os.path.join(blocks, name), "wb").write(data)
for name, data in seeds_archives.items():
    open(os.path.join(archives, name), "wb").write(data)
