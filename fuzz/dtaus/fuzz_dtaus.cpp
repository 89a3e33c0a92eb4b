// Fuzz target: the DTAUS reader. Every input is read (refused or listed) and
// its cover sheet built; the reader must never read past the input, and what
// it lists must agree with what it counted.
#include "shared/dtaus/dtaus.h"

#include <cstdlib>

using namespace orvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TDtausDatei datei;
    const bool ok = datei.Lesen(bytes, QStringLiteral("fuzz.dta"));
    if (ok != datei.Fehler().isEmpty())
        std::abort();
    // A C record takes at least two blocks, the A and E records one each.
    if (ok && qint64(datei.AnzahlCSaetze()) * 256 + 256 > qint64(size))
        std::abort();
    const QStringList zettel = datei.Begleitzettel(QDate(2024, 1, 1));
    if (zettel.size() != 18)
        std::abort();
    return 0;
}
