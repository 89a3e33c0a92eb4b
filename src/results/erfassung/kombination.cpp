/*
 * Turns a chosen list of shooting type ids into a selection table and checks, row by row, whether
 * those types can be read together in one machine run. The first refusal found is returned in
 * Fehler, and the returned TKombination keeps whatever was filled in up to that point. The helpers
 * work on the same table cells and option rows: finding the highest marked series, toggling a
 * cell, checking classes and series limits, and splitting barcode scanner lines into a start
 * number and type ids. None of these functions keeps state between calls.
 */
#include "results/erfassung/kombination.h"

#include "shared/targets/scheibenmasse.h"

#include <algorithm>

namespace orvo {

namespace {

const QString kX = QStringLiteral("X");
// A blank is not greater than itself under IstSerienMarke, so kLeer reads as unmarked and toggles
// back to kX.
const QString kLeer = QStringLiteral(" ");

bool IstOption(const TWkOption &o, const char *name)
{
    // Callers pass names in upper case, so the option text matches regardless of its case.
    return o.Option.toUpper() == QLatin1String(name);
}

// The option rows the combination looks at: the rows "keine" carry a
// negative number and are left out.
bool Zaehlt(const TWkOption &o)
{
    // Rows without an integer value count. Only rows whose integer is negative are skipped.
    return !o.WertInt || *o.WertInt >= 0;
}

} // namespace

TKombination KombinationAufbauen(const QList<int> &auswahl, const std::map<int, TSchiessartDaten> &arten,
                                 bool festmodus, int restriktionsstufe)
{
    TKombination k;
    if (auswahl.isEmpty()) {
        k.Fehler = kKeineSchiessart;
        return k;
    }
    // The largest series count has to be known before any row is built, because outside festival
    // mode every row is marked up to it. In festival mode Serienanzahl stays 0.
    if (!festmodus) {
        for (const int id : auswahl)
            if (const auto a = arten.find(id); a != arten.end())
                k.Serienanzahl = std::max(k.Serienanzahl, a->second.ZehnerSerien);
    }

    // The table: one row per type; a type chosen again marks its next series.
    for (const int id : auswahl) {
        const auto zeile = std::find_if(k.Tabelle.begin(), k.Tabelle.end(),
                                        [id](const TAuswahlTabellenZeile &z) { return z.DpId == id; });
        // A repeated id extends its existing row by one column. For example, if columns 1..4 are
        // marked, Zellen[4] (column 5) is set. A row already marked at column 12 refuses.
        if (zeile != k.Tabelle.end()) {
            int hoechste = 0;
            for (int c = 1; c <= kMaxSerien; ++c)
                if (zeile->Zellen[size_t(c - 1)] == kX)
                    hoechste = c;
            if (hoechste == kMaxSerien) {
                k.Fehler = QStringLiteral("Mehr als 12 Einzel-Serien können nicht angewählt werden!");
                return k;
            }
            zeile->Zellen[size_t(hoechste)] = kX;
            continue;
        }
        const auto a = arten.find(id);
        // Ids with no entry in arten get no row, so every row's DpId can be looked up with at()
        // below.
        if (a == arten.end())
            continue;
        TAuswahlTabellenZeile z;
        z.DpId = id;
        z.Bezeichnung = a->second.Bezeichnung;
        // The shot column shows ZehnerSerien x SchussProZwSumme, for example 4 x 10 gives "40".
        z.Schuss = QString::number(a->second.ZehnerSerien * a->second.SchussProZwSumme);
        const int marken = festmodus ? a->second.ZehnerSerien : k.Serienanzahl;
        for (int c = 1; c <= kMaxSerien; ++c)
            z.Zellen[size_t(c - 1)] = c <= marken ? kX : kLeer;
        k.Tabelle.push_back(z);
    }

    bool erste = true;
    std::optional<int> kaliber;
    for (const TAuswahlTabellenZeile &zeile : k.Tabelle) {
        const TSchiessartDaten &art = arten.at(zeile.DpId);
        const QString &name = art.Bezeichnung;
        // A type without series or without shots per series cannot be read.
        if (art.ZehnerSerien < 1) {
            k.Fehler = QStringLiteral("Kombination nicht möglich: Bei \"%1\" ist keine Serienanzahl "
                                      "(\"Gesamtserie besteht aus\") eingestellt")
                           .arg(name);
            return k;
        }
        if (art.SchussProZwSumme < 1) {
            k.Fehler = QStringLiteral("Kombination nicht möglich: Bei \"%1\" ist keine Schusszahl "
                                      "(\"Zwischensumme nach\") eingestellt")
                           .arg(name);
            return k;
        }

        const QString messung = art.Teilermessung.toUpper();
        for (const auto &[kennung, wert] : {std::pair{QStringLiteral("ZR"), 1}, std::pair{QStringLiteral("RING"), 0}}) {
            if (!messung.contains(kennung))
                continue;
            // Ringauswertung starts at 2 (undecided). The first type that names ZR (tenths) or
            // RING (whole rings) decides it, and any later different value refuses.
            if (k.Ringauswertung == 2) {
                k.Ringauswertung = wert;
            } else if (k.Ringauswertung != wert) {
                k.Fehler = QStringLiteral("Fehler: Ganze und Zehntelringe könnne nicht kombiniert werden");
                return k;
            }
        }
        if (messung.contains(QLatin1String("BLATTL"))) {
            k.Teilerauswertung = 1;
            // Only types measuring with BLATTL raise the teiler limit, and the largest of their
            // limits is kept.
            k.Teilergrenze = std::max(k.Teilergrenze, art.Teilergrenze);
        }

        k.Aufdruck += art.ScheibenKZ;

        // The first table row fixes the target type name. Every later row must carry the exact
        // same string.
        if (erste) {
            k.Scheibentyp = art.Scheibentyp;
        } else if (art.Scheibentyp != k.Scheibentyp) {
            k.Fehler = QStringLiteral("Kombination unterschiedlicher Scheibentypen ist nicht erlaubt");
            return k;
        }
        const std::optional<TypeScheiben> typ = ScheibentypAusName(k.Scheibentyp);
        if (!typ) {
            k.Fehler = QStringLiteral("Ungültiger Scheibentyp");
            return k;
        }
        k.Scheibe = *typ;

        // Calibers are only looked at for target types ordered after Sch_KK50. A KALIBER value
        // that matches no known caliber name is ignored, and if no caliber is found at all,
        // Kaliber ends up as 0.
        if (k.Scheibe > Sch_KK50) {
            for (const TWkOption &o : art.Optionen) {
                if (!Zaehlt(o) || !IstOption(o, "KALIBER"))
                    continue;
                for (int i = 0; i < kAnzahlKaliber; ++i) {
                    if (Kalibername(i) != o.WertStr)
                        continue;
                    if (!kaliber) {
                        kaliber = i;
                    } else if (*kaliber != i) {
                        k.Fehler = QStringLiteral("Bei den Schießarten sind unterschiedliche Kaliber angewählt");
                        return k;
                    }
                }
            }
        }

        // This is overwritten for each row, so after the loop it reflects the last table row.
        k.TeilerMarkieren = std::any_of(art.Optionen.begin(), art.Optionen.end(),
                                        [](const TWkOption &o) { return Zaehlt(o) && IstOption(o, "T_MARK"); });

        for (const TWkOption &o : art.Optionen) {
            if (!Zaehlt(o))
                continue;
            QStringList texte;
            // ZKOMB names a required partner id, and VKOMB a forbidden one. A forbidden partner
            // chosen twice yields two texts. At level 0 these become warnings; at any other level
            // the first text refuses.
            if (IstOption(o, "ZKOMB") && !auswahl.contains(o.WertInt.value_or(-1)))
                texte << QStringLiteral("\"%1\" muss mit \"%2\" kombiniert werden").arg(name, o.WertStr);
            if (IstOption(o, "VKOMB"))
                for (const int id : auswahl)
                    if (o.WertInt && id == *o.WertInt)
                        texte << QStringLiteral("\"%1\" darf nicht mit \"%2\" kombiniert werden").arg(name, o.WertStr);
            for (const QString &text : texte) {
                if (restriktionsstufe != 0) {
                    k.Fehler = text;
                    return k;
                }
                k.Warnungen << kAchtung + text;
            }
        }

        // The mode is reset for each row, so it ends as the last row's setting. Punktefaktor is
        // only written when a PUNKT row is found.
        k.Punktemodus = false;
        for (const TWkOption &o : art.Optionen) {
            if (Zaehlt(o) && IstOption(o, "PUNKT")) {
                k.Punktemodus = true;
                k.Punktefaktor = o.WertFloat;
            }
        }

        // The first row sets the shots per series and per sheet, and every later row must match
        // both.
        if (erste) {
            k.SchussProSerie = art.SchussProZwSumme;
            k.SchussProScheibe = art.SchussProScheibe;
        } else if (art.SchussProZwSumme != k.SchussProSerie) {
            k.Fehler = QStringLiteral(
                "Kombination nicht möglich: Die Einstellung \"Schuss pro Zwischensumme\" ist unterschiedlich\"");
            return k;
        } else if (art.SchussProScheibe != k.SchussProScheibe) {
            k.Fehler = QStringLiteral(
                "Kombination nicht möglich: Die Einstellung \"Schuss pro Scheibe\" ist unterschiedlich\"");
            return k;
        }
        k.KleinsteSerienzahl = erste ? art.ZehnerSerien : std::min(k.KleinsteSerienzahl, art.ZehnerSerien);
        erste = false;
    }
    k.Kaliber = kaliber.value_or(0);

    // The table is empty when none of the chosen ids exists in arten.
    if (k.Tabelle.empty()) {
        k.Fehler = kKeineSchiessart;
        return k;
    }
    // The largest series count must be a multiple of the smallest. For example, 6 with 3 passes,
    // while 6 with 4 leaves 2 and refuses. In festival mode 0 % n always passes.
    if (k.Serienanzahl % k.KleinsteSerienzahl != 0) {
        k.Fehler = QStringLiteral("Die Schusszahlen lassen sich nicht kombinieren! ");
        return k;
    }
    return k;
}

int HoechsteMarkierteSerie(const std::vector<TAuswahlTabellenZeile> &tabelle)
{
    // Only the exact text "X" counts here, unlike the text comparison used by the toggle.
    int hoechste = 0;
    for (const TAuswahlTabellenZeile &z : tabelle)
        for (int c = 1; c <= kMaxSerien; ++c)
            if (z.Zellen[size_t(c - 1)] == kX)
                hoechste = std::max(hoechste, c);
    return hoechste;
}

void SerienzelleUmschalten(TAuswahlTabellenZeile &zeile, int serie)
{
    // Columns outside 1..12 are ignored.
    if (serie < 1 || serie > kMaxSerien)
        return;
    QString &zelle = zeile.Zellen[size_t(serie - 1)];
    zelle = IstSerienMarke(zelle) ? kLeer : kX;
}

QStringList KlassenPruefen(const QList<int> &auswahl, const std::map<int, TSchiessartDaten> &arten,
                           const QString &starterKlasse)
{
    QStringList texte;
    QList<int> gesehen;
    // Each type is checked once even if it was chosen several times. Ids missing from arten are
    // skipped.
    for (const int id : auswahl) {
        const auto a = arten.find(id);
        if (a == arten.end() || gesehen.contains(id))
            continue;
        gesehen << id;
        std::vector<const TWkOption *> klassen;
        for (const TWkOption &o : a->second.Optionen)
            if (o.Option.compare(QLatin1String("Klasse"), Qt::CaseInsensitive) == 0)
                klassen.push_back(&o);
        // A type with no "Klasse" rows, or whose first such row is "keine", accepts every class.
        // Otherwise the starter's class must match one row, compared case-insensitively.
        if (klassen.empty() || klassen.front()->WertStr.compare(QLatin1String("keine"), Qt::CaseInsensitive) == 0)
            continue;
        const bool erlaubt = std::any_of(klassen.begin(), klassen.end(), [&](const TWkOption *o) {
            return o->WertStr.compare(starterKlasse, Qt::CaseInsensitive) == 0;
        });
        if (!erlaubt)
            texte << QStringLiteral("Klasse \"%1\" ist in nicht \"%2\" erlaubt!").arg(starterKlasse, a->second.Bezeichnung);
    }
    return texte;
}

QStringList SerienlimitPruefen(const QList<int> &auswahl, const std::vector<TSerienStand> &staende)
{
    QStringList texte;
    QList<int> gesehen;
    for (const int id : auswahl) {
        if (gesehen.contains(id))
            continue;
        gesehen << id;
        for (const TSerienStand &s : staende) {
            // Rows with ZehnerSerien below 1 are skipped, which keeps the division from hitting
            // zero.
            if (s.DpId != id || s.ZehnerSerien < 1)
                continue;
            // Complete total series are counted by integer division. For example, 25 positions
            // with 10 per series gives 2, which already reaches a MaxGSerien of 2.
            if (s.AnzahlPos / s.ZehnerSerien >= s.MaxGSerien)
                texte << QStringLiteral("Bei %1 ist die maximale Gesamtserienanzahl bereits erreicht").arg(s.Bezeichnung);
        }
    }
    return texte;
}

TScannerErgebnis ScannerAuswerten(const QStringList &zeilen, const QString &startnummerText,
                                  const std::function<std::optional<int>(const QString &code)> &kennung)
{
    TScannerErgebnis e;
    QString startnummer = startnummerText.trimmed();
    bool ersteZeile = true;
    for (int i = 0; i < zeilen.size(); ++i) {
        QString zeile = zeilen[i].trimmed();
        if (zeile.contains(QLatin1String("AS")))
            zeile.chop(1);
        // Empty lines are kept as they are and do not end the first-line state, so the first
        // non-empty line sets the start number.
        if (zeile.isEmpty()) {
            e.Zeilen << zeile;
            continue;
        }
        zeile.remove(QLatin1Char(' '));
        e.Zeilen << zeile;
        qsizetype ziffern = 0;
        // Only leading ASCII digits form the number, because isDigit alone also accepts non-ASCII
        // digits. For example, "123AB" splits into "123" and the code "AB".
        while (ziffern < zeile.size() && zeile[ziffern].isDigit() && zeile[ziffern].unicode() < 0x80)
            ++ziffern;
        if (ziffern > 0) {
            const QString nummer = zeile.left(ziffern);
            if (ersteZeile) {
                // A number on the first non-empty line replaces the edited start number. Later
                // lines must repeat that number, or the edited one if the first line had no
                // number.
                startnummer = nummer;
                e.Startnummer = nummer;
            } else if (nummer != startnummer) {
                e.Fehler = kUnterschiedlicheStartnummer;
                break;
            }
        }
        ersteZeile = false;
        const QString code = zeile.mid(ziffern);
        if (code.isEmpty())
            continue;
        // An unknown code refuses and stops reading. Types found before it stay in Auswahl.
        const std::optional<int> id = kennung(code);
        if (!id) {
            e.Fehler = QStringLiteral("Kennbuchstaben \"%1\" ist nicht definiert").arg(code);
            break;
        }
        e.Auswahl << *id;
    }
    // Lines after a refusal stay as they were.
    for (int i = int(e.Zeilen.size()); i < zeilen.size(); ++i)
        e.Zeilen << zeilen[i];
    return e;
}

} // namespace orvo
