// Fuzz target: the readers of the DOS member program's files. The first byte
// chooses the file (0: fee levels, 1: classes, else: members); every input
// is read or refused with a message, and what is read agrees with the input.
#include "members/dosimport.h"

#include <cstdlib>

using namespace orvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QString fehler;
    switch (data[0] % 3) {
    case 0: {
        const auto stufen = DosStufenLesen(bytes, QStringLiteral("mgbeconf.txt"), data[0] & 0x80, &fehler);
        if (stufen.has_value() == !fehler.isEmpty())
            std::abort();
        if (stufen)
            for (const TDosStufe &s : *stufen)
                if (s.Stufe.size() != 1 || s.Bezeichnung.isEmpty() || s.Cent < 0 || s.Cent > 999999)
                    std::abort();
        break;
    }
    case 1: {
        const auto klassen = DosKlassenLesen(bytes, QStringLiteral("mgKLconf.txt"), &fehler);
        if (klassen.has_value() == !fehler.isEmpty())
            std::abort();
        if (klassen)
            for (const TDosKlasse &k : *klassen)
                if (k.Kurzb.isEmpty() || k.Kurzb.size() > 4 || k.Bezeichnung.size() > 20)
                    std::abort();
        break;
    }
    default: {
        int saetze = 0;
        const auto mitglieder = DosMitgliederLesen(bytes, QStringLiteral("Mgdaten.dat"), &saetze, &fehler);
        if (mitglieder.has_value() == !fehler.isEmpty())
            std::abort();
        if (mitglieder) {
            if (qint64(saetze + 1) * kDosSatzLaenge != bytes.size() || int(mitglieder->size()) > saetze)
                std::abort();
            for (const TDosMitglied &m : *mitglieder)
                if (m.MName.isEmpty() || m.MName.size() > 25 || m.Ort.size() > 25 || m.Klasse.size() > 4)
                    std::abort();
        }
        break;
    }
    }
    return 0;
}
