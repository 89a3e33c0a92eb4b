/*
 * Supplies the header dialog's fixed texts and maps capture modes between text and enum. A mode's
 * enum value is its index into ErfassungsTexte, so the enum and that list must keep the same
 * order.
 */
#include "league/kopfdaten.h"

namespace orvo::liga {

const QStringList &KopfTitel()
{
    static const QStringList titel = {QStringLiteral("Waffe:"),   QStringLiteral("Klasse:"),
                                      QStringLiteral("Liga:"),    QStringLiteral("Gruppe"),
                                      QStringLiteral("Durchgang"), QStringLiteral("Datum"),
                                      QStringLiteral("Gast.Vereinsnr:")};
    return titel;
}

const QStringList &ErfassungsTexte()
{
    static const QStringList texte = {QStringLiteral("Ringlesegerät"), QStringLiteral("Serien manuell eingeben"),
                                      QStringLiteral("Einzelschuss eingeben")};
    return texte;
}

TErfassung ErfassungAusText(const QString &text)
{
    // Only the first letter counts: "Serien manuell eingeben" gives SerienManuell, while an empty
    // text falls through to Einzelschuss.
    if (text.startsWith(QLatin1Char('R')))
        return TErfassung::Ringlesegeraet;
    if (text.startsWith(QLatin1Char('S')))
        return TErfassung::SerienManuell;
    return TErfassung::Einzelschuss;
}

QString ErfassungsText(TErfassung erfassung)
{
    return ErfassungsTexte().at(int(erfassung));
}

bool KopfdatenUebernehmen(const TKopfdaten &vorher, const TKopfdaten &nachher, TyMannschaft &gast)
{
    // The guest number is taken even when nothing changed; the comparison covers all eight texts,
    // the capture mode included.
    gast.Vnr = nachher[KopfGastVnr];
    return vorher != nachher;
}

} // namespace orvo::liga
