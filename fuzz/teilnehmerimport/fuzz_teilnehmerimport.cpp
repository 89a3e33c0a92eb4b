// Fuzz target: the readers of the DOS participant program's files. The
// first byte chooses the file (even: club file, odd: starter file); every
// input is read or refused with a message, and what is read agrees with the
// input.
#include "registration/teilnehmerimport/teilnehmerimport.h"

#include <QSet>

#include <cstdlib>

using namespace orvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QString fehler;
    if (data[0] % 2 == 0) {
        const auto vereine = TeilnehmerVereineLesen(bytes, kTeilnehmerVereinDatei, &fehler);
        if (vereine.has_value() == !fehler.isEmpty())
            std::abort();
        if (vereine)
            for (const QString &v : *vereine)
                if (v.contains(u'\n') || v.endsWith(u'\r'))
                    std::abort();
        return 0;
    }
    int saetze = -1;
    const auto starter = TeilnehmerSaetzeLesen(bytes, kTeilnehmerDatei, &saetze, &fehler);
    if (starter.has_value() == !fehler.isEmpty())
        std::abort();
    if (saetze != int(bytes.size() / kTeilnehmerSatzLaenge))
        std::abort();
    if (starter) {
        if (bytes.size() % kTeilnehmerSatzLaenge != 0 || int(starter->size()) > saetze)
            std::abort();
        QSet<int> nummern;
        for (const TTeilnehmerSatz &s : *starter) {
            if (s.startnr <= 0 || nummern.contains(s.startnr) || s.satz < 1 || s.satz > saetze)
                std::abort();
            nummern.insert(s.startnr);
            if (s.name.size() > 25 || s.klasse.size() > 4 || s.plzOrt.size() > 25 || s.strasse.size() > 25 ||
                s.passnr.size() > 15 || s.blz.size() > 8 || s.kontonr.size() > 44)
                std::abort();
            const TNamensTeile n = NameTeilen(s.name);
            if (n.nachname.isEmpty() || n.vorname.isEmpty())
                std::abort();
            if (!DosDatum(s.geburtsTage).isValid())
                std::abort();
        }
    }
    return 0;
}
