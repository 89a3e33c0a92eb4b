#pragma once
// Values of the member database between the stored form and what a user sees
// and types: text of a fixed width, whole numbers, dates ("dd.mm.yyyy",
// stored ISO-8601), amounts (integer cents, stored as euro), yes/no.
#include <QString>
#include <QVariant>

#include <optional>

namespace orvo {

enum class TFeldArt { Text, Ganzzahl, Datum, Betrag, Zahl, JaNein };

// What a list or an edit shows for a stored value.
QString AnzeigeText(TFeldArt art, const QVariant &gespeichert);
// What an editor starts with (amounts without the euro sign).
QString EditText(TFeldArt art, const QVariant &gespeichert);

// The date of a stored value (ISO text, also with a time); invalid when none.
QDate DatumAusWert(const QVariant &gespeichert);

// Converts typed or given input into the stored form. Accepts text as typed
// (German date and number rules) and typed values (QDate, numbers, bool).
// An empty text is NULL. `breite` > 0 limits a text. nullopt with a German
// `fehler` naming `titel` when the input does not fit.
std::optional<QVariant> SpeicherWert(TFeldArt art, const QVariant &eingabe, int breite, const QString &titel,
                                     QString *fehler);

// The kind of a column from its declared SQL type ("TEXT(30)", "DATETIME", ...).
TFeldArt FeldArtAusTyp(const QString &typ);

// True when `eingabe` is what an editor shows of the stored value
// `gespeichert`: a cell or field left as it was. Such a value is taken as it
// is stored, never converted again nor refused (a stored text longer than its
// column stays whole).
bool Unveraendert(TFeldArt art, const QVariant &eingabe, const QVariant &gespeichert);

// NULL of the right kind for a column.
QVariant NullWert(TFeldArt art);

} // namespace orvo
