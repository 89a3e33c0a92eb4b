/*
 * Describes where and how each known member table layout is read, and lists the member columns a
 * search uses.
 */
#include "registration/mitgliederquelle.h"

namespace orvo {

QString TMitgliederQuelle::ErsteSpalte() const
{
    // In member-number mode (layout 3) the grid starts with the ident column. Every other layout
    // starts with the district.
    return MitgliedsnummerModus ? KennungFeld : QStringLiteral("Gau");
}

const QStringList &MitgliederSpalten()
{
    // Built once, on first use, and shared by every caller.
    static const QStringList spalten = {
        QStringLiteral("Gau"),        QStringLiteral("Vorname"),      QStringLiteral("Strasse"),
        QStringLiteral("PLZ"),        QStringLiteral("Ort"),          QStringLiteral("VereinsNr"),
        QStringLiteral("Geburtsdatum"), QStringLiteral("Geschlecht"), QStringLiteral("Stammverein"),
        QStringLiteral("Blz"),        QStringLiteral("Kontonr")};
    return spalten;
}

TMitgliederQuelle LayoutBeschreibung(TMitgliederLayout layout)
{
    TMitgliederQuelle q;
    q.Layout = layout;
    switch (layout) {
    // Keins keeps the defaults: table "tblMitglieder", empty column names and "Passnummer".
    case TMitgliederLayout::Keins:
        break;
    case TMitgliederLayout::VerbandZentral:
        q.MitgliederTabelle = QStringLiteral("tblMitgliederZentral");
        q.PassnummerFeld = QStringLiteral("Ausweisnummer");
        q.NameFeld = QStringLiteral("NAME");
        q.KennungFeld = QStringLiteral("IDENTNR");
        break;
    case TMitgliederLayout::VerbandMitglieder:
        q.MitgliederTabelle = QStringLiteral("tblMitglieder");
        q.PassnummerFeld = QStringLiteral("PASSNUMMER");
        q.NameFeld = QStringLiteral("MNAME");
        q.KennungFeld = QStringLiteral("MITGLIED_GAU");
        q.Bankspalten = true;
        break;
    case TMitgliederLayout::Mitgliederprogramm:
        q.MitgliederTabelle = QStringLiteral("Mitglieder");
        q.PassnummerFeld = QStringLiteral("PASSNUMMER");
        q.NameFeld = QStringLiteral("MNAME");
        q.KennungFeld = QStringLiteral("MG_NR");
        q.MitgliedsnummerModus = true;
        q.PassnummerBezeichnung = QStringLiteral("Mitgliedsnummer");
        q.Bankspalten = true;
        break;
    }
    return q;
}

} // namespace orvo
