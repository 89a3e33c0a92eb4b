#pragma once
// Which member table the member source holds and how its columns are named.
// Three layouts are known, probed in this order:
//   1 the federation's central table "tblMitgliederZentral",
//   2 the federation's member table "tblMitglieder" (also the table that the
//     import of the federation's export fills in the competition database),
//   3 the member program's own table "Mitglieder" (member numbers instead of
//     pass numbers).
// The description in force belongs to the member source that is open
// (TDamPass::Quelle); readers get it from there or through their
// TMitgliederZugriff.
#include <QString>
#include <QStringList>

namespace orvo {

enum class TMitgliederLayout { Keins = 0, VerbandZentral = 1, VerbandMitglieder = 2, Mitgliederprogramm = 3 };

struct TMitgliederQuelle {
    TMitgliederLayout Layout = TMitgliederLayout::Keins;
    QString MitgliederTabelle = QStringLiteral("tblMitglieder");
    QString PassnummerFeld;        // column of the pass number
    QString NameFeld;              // column of the surname
    QString KennungFeld;           // ident within the district (1, 2) or member number (3)
    bool MitgliedsnummerModus = false;
    QString PassnummerBezeichnung = QStringLiteral("Passnummer");  // the word used in messages
    int PassnummerLaenge = 8;      // length of a full pass number
    bool Bankspalten = false;      // the grid shows bank code and account number
    // The columns a search reads (names as the table spells them); empty:
    // every column. Set by the layout probe to the member columns the table
    // has, so that pictures and notes are not read with every hit.
    QStringList Spalten;

    // The column a search grid shows first: the member number in layout 3,
    // else the district.
    QString ErsteSpalte() const;
};

// The member columns every search reads when the table has them.
const QStringList &MitgliederSpalten();

// The description of a layout (Keins: the state before any source is open).
TMitgliederQuelle LayoutBeschreibung(TMitgliederLayout layout);

} // namespace orvo
