#!/usr/bin/env python3
"""Writes the small seed corpus of the DTAUS fuzz target (run once by hand).
The DTAUS files of the shared test data are further seeds; run.sh adds them."""
import os

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)


def feld(text, width, fill=b" "):
    return text[:width] + fill * max(0, width - len(text))


def zahl(value, width):
    z = str(value).encode()
    return b"0" * max(0, width - len(z)) + z[-width:]


def a_satz(art=b"G", euro=True, ausf=b"15012003"):
    b = b"0128A" + art + b"K" + b"76050101" + zahl(0, 8) + feld(b"MUSTER[VEREIN", 27) + b"010103"
    b += feld(b"", 4) + b"0012345678" + zahl(0, 10) + feld(b"", 15) + feld(ausf, 8) + feld(b"", 24)
    return b + (b"1" if euro else b" ")


def c_satz(teile, cent=12345, euro=True):
    n = len(teile)
    b = zahl(187 + 29 * n, 4) + b"C" + zahl(0, 8) + b"70150000" + b"0000123456" + zahl(0, 13) + b"51000 "
    b += (zahl(0, 11) if euro else zahl(cent, 11)) + b"76050101" + b"0012345678"
    b += (zahl(cent, 11) if euro else zahl(0, 11)) + feld(b"", 3) + feld(b"EMPF}NGER", 27) + feld(b"", 8)
    b += feld(b"MUSTER[VEREIN", 27) + feld(b"PREISGELD", 27) + (b"1" if euro else b" ") + b"  " + zahl(n, 2)

    def teil(i):
        return feld(teile[i][0], 2) + feld(teile[i][1], 27) if i < n else feld(b"", 29)

    b += teil(0) + teil(1) + feld(b"", 11)
    for i in range(2, n, 4):
        b += teil(i) + teil(i + 1) + teil(i + 2) + teil(i + 3) + feld(b"", 12)
    return b


def e_satz(anzahl, cent, euro=True):
    b = b"0128E" + feld(b"", 5) + zahl(anzahl, 7) + (zahl(0, 13) if euro else zahl(cent, 13))
    b += zahl(123456, 17) + zahl(70150000, 17) + (zahl(cent, 13) if euro else zahl(0, 13))
    return b + feld(b"", 51)


zweck = [(b"02", b"ZWECK %d" % i) for i in range(1, 16)]
seeds = {
    "leer-datei": a_satz() + e_satz(0, 0),
    "ein-c": a_satz() + c_satz([]) + e_satz(1, 12345),
    "ein-teil": a_satz() + c_satz(zweck[:1]) + e_satz(1, 12345),
    "fuenf-teile": a_satz() + c_satz(zweck[:5]) + e_satz(1, 12345),
    "fuenfzehn-teile": a_satz() + c_satz([(b"01", b"NAME")] + zweck[:13] + [(b"03", b"AUFTRAGGEBER")]) + e_satz(1, 12345),
    "dm-lastschrift": a_satz(b"L", False, b"        ") + c_satz([], 990, False) + e_satz(1, 990, False),
    "summen-falsch": a_satz() + c_satz([]) + c_satz(zweck[:2]) + e_satz(3, 1),
    "abgeschnitten": (a_satz() + c_satz(zweck[:9]) + e_satz(1, 12345))[:600],
}
for name, data in seeds.items():
    open(os.path.join(corpus, name), "wb").write(data)
