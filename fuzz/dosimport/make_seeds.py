#!/usr/bin/env python3
"""Writes the small seed corpus of the DOS member files' fuzz target (run once
by hand). The first byte of a seed chooses the reader: 0 fee levels, 1
classes, 2 members."""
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


def member(nr, name, place="84424 Isen", marker=0, days=29000, payer=0):
    rec = bytearray(509)
    struct.pack_into("<IH", rec, 0, marker, nr)
    text(rec, 6, name)
    text(rec, 32, "SK")
    text(rec, 63, "M")
    text(rec, 65, place)
    text(rec, 91, "A")
    struct.pack_into("<HH", rec, 120, days, 36524)
    rec[124] = ord("J")
    text(rec, 138, "70050000")
    text(rec, 171, "Notiz")
    struct.pack_into("<H", rec, 471, payer)
    return bytes(rec)


seed("stufen-gut", 0, b"A 100.00 Aktive\r\nB   5.50 Jugend\r\n\x1a")
seed("stufen-umrechnen", 0x80 | 0, b"A 100.00 Aktive\r\n")
seed("stufen-ohne-text", 0, b"A 100.00\r\n")
seed("stufen-kurz", 0, b"A\r\nB 1")
seed("klassen-gut", 1, "SK   Schützenklasse       21   45\r\nJU   Jugend               15   16\r\n".encode("cp850"))
seed("klassen-kurz", 1, b"SEN  Senioren\r\nX")
seed("klassen-falsch", 1, b"X    Falsch               ab   16\r\n")
head = bytes(509)
seed("mitglieder-gut", 2, head + member(3, "Bauer, Eva") + member(5, "Huber Max Josef", "84032 Isen am Inn"))
seed("mitglieder-umlaute", 2, head + member(7, "Müller, Jürgen", "84032 Höhenberg", days=0, payer=3))
seed("mitglieder-uebersprungen", 2, head + member(3, "", marker=1) + member(3, "Bauer, Eva"))
seed("mitglieder-doppelt", 2, head + member(3, "Bauer, Eva") + member(3, "Huber, Max"))
seed("mitglieder-abgeschnitten", 2, head + member(3, "Bauer, Eva")[:300])
long = bytearray(member(9, "Maier"))
long[32] = 200
seed("mitglieder-laengenbyte", 2, head + bytes(long))
