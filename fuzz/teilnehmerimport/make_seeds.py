#!/usr/bin/env python3
"""Writes the small seed corpus of the DOS participant files' fuzz target (run
once by hand). The first byte of a seed chooses the reader: 0 the club file,
1 the starter file."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def seed(name, reader, data):
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(bytes([reader]) + data)


def text(rec, pos, value, length=None):
    b = value.encode("cp850")
    rec[pos] = len(b) if length is None else length
    rec[pos + 1:pos + 1 + len(b)] = b


def starter(nr, name, club=1, place="84424 Isen", marker=0, days=29000, namelen=None):
    rec = bytearray(165)
    struct.pack_into("<Ii", rec, 0, marker, nr)
    text(rec, 8, name, namelen)
    struct.pack_into("<H", rec, 34, club)
    text(rec, 36, "SK")
    text(rec, 41, place)
    text(rec, 67, "Hauptstraße 1")
    struct.pack_into("<H", rec, 93, days)
    text(rec, 95, "12345678")
    text(rec, 111, "70050000")
    text(rec, 120, "1234567")
    return bytes(rec)


seed("vereine-gut", 0, "SV Öd\r\nSchützengesellschaft Tell\r\n   \r\n".encode("cp850") + b"\x1a")
seed("vereine-ohne-zeilenende", 0, b"Verein A\nVerein B")
seed("vereine-nullbyte", 0, b"Verein\x00A\r\n")
seed("vereine-zwei-cr", 0, b"SV`\x99d\r\r\nSch\x81tzen\n\x1a")
seed("starter-gut", 1, starter(1, "Müller, Jürgen") + starter(2, "Huber Eva", 2, "Isen", days=0))
seed("starter-umlaute", 1, starter(7, "Schön Ärger", 3, "84032 Höhenberg", days=36524))
seed("starter-uebersprungen", 1, starter(1, "Gelöscht", marker=1, namelen=200) + starter(1, "Bauer, Eva"))
seed("starter-doppelt", 1, starter(3, "Bauer") + starter(3, "Maier"))
seed("starter-abgeschnitten", 1, starter(1, "Bauer") + starter(2, "Maier")[:100])
seed("starter-laengenbyte", 1, starter(1, "Bauer", namelen=26))
seed("starter-startnr-null", 1, starter(0, "Niemand"))
seed("starter-leer", 1, b"")
