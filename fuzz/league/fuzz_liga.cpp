// Fuzz target: the readers of the league program. The first byte picks the
// reader (match file, guest-team file, machine configuration text); the rest
// is the input. Every input must be read or refused, never crash.
#include "league/ligakommando.h"
#include "league/wettkampfdatei.h"
#include "platform/legacytext.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace orvo::liga;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir scratch;
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const QString pfad = scratch.filePath(QStringLiteral("f.RW"));
        QFile f(pfad);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        f.close();
        const auto r = LoadCompetition(pfad, kZehntelFormat);
        if (r.Wettkampf)
            (void)SaveCompetition(pfad, *r.Wettkampf, false);
        break;
    }
    case 1: {
        const QString pfad = scratch.filePath(QStringLiteral("f.GS"));
        QFile f(pfad);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        f.close();
        (void)LoadGuestTeam(pfad);
        break;
    }
    default:
        (void)KommandoZerlegen(orvo::FromWindows1252(bytes));
        break;
    }
    return 0;
}
