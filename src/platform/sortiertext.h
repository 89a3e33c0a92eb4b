#pragma once
// German alphabetical order of names (DIN 5007, first form, as in
// dictionaries and telephone books): "Öztürk" stands among the O,
// "Weiß" beside "Weiss", "émile" beside "Emil", without regard to case.
//
// Every list of people, clubs, places or teams orders by the sort text of
// its names: the name with its letters folded to their base letters
//   Ä ä -> a, Ö ö -> o, Ü ü -> u, ß ẞ -> ss, Æ æ -> ae, Œ œ -> oe,
//   accented letters (é, Ñ, č, ...) -> their base letter, A-Z -> a-z.
// Names whose sort texts are equal (Weiss, Weiß; Weber, weber) follow one
// another in the order of their stored text, so that an order never depends
// on how the rows happen to be stored.
//
// In SQL the fold is the function Sortiertext(text), which every SQLite
// connection of the programs carries (SortiertextAnmelden). It is used in
// queries only, never in the schema (no index, view, trigger or default
// names it), so that the database files stay readable and writable with the
// plain `sqlite3` command, which does not know it (db::ProgrammFunktionsnamen
// in platform/jetsql.h lists it with the other functions of the programs):
//
//   "ORDER BY " + SortiertextOrdnung({"MName", "Vorname"})
//     -> ORDER BY Sortiertext(MName), Sortiertext(Vorname), MName, Vorname
//
// Lists sorted in a model compare with SortiertextVergleich, which gives the
// same order.
#include <QString>
#include <QStringList>

#include <string>

namespace orvo {

// The name of the SQL function.
inline constexpr char kSortiertextFunktion[] = "Sortiertext";

// The sort text of a name: "Öztürk" -> "ozturk", "Weiß" -> "weiss".
QString Sortiertext(const QString &text);
// The same as UTF-8 bytes (as the SQL function returns it): compared byte
// by byte they give the order of SQLite's ORDER BY.
std::string SortiertextUtf8(const QString &text);

// < 0, 0, > 0: the sort texts, on a tie the texts themselves.
int SortiertextVergleich(const QString &a, const QString &b);
inline bool SortiertextVor(const QString &a, const QString &b) { return SortiertextVergleich(a, b) < 0; }

// The ORDER BY terms for the given columns (or expressions): first the sort
// text of each, then each as stored for a stable order of equal names.
// `absteigend` adds DESC to every term.
QString SortiertextOrdnung(const QStringList &spalten, bool absteigend = false);

// Makes every SQLite connection opened from now on in this process carry the
// SQL function Sortiertext(text) (NULL and numbers stay as they are). Called
// again it does nothing; connections that are open already are not changed.
// The helpers that open the programs' databases call it before they open
// (VerbindungOeffnen, the member look-up of the competition program); the
// test programs call it at their start for the connections they open by hand.
void SortiertextAnmelden();

} // namespace orvo
