/*
 * Converts field values between the form stored in the database, the text shown to the user, the
 * text put into an editor, and the value written back, each chosen by TFeldArt. Dates are read
 * from date, date-time or ISO text and written as ISO text. Amounts go through cents (CentAusWert,
 * WertAusCent). SpeicherWert refuses bad input with a German text. Unveraendert compares editor
 * input against both shown forms of the stored value. FeldArtAusTyp maps a column's SQL type name
 * to a TFeldArt.
 */
#include "members/felder.h"

#include "platform/sql.h"
#include "members/mgregeln.h"
#include "platform/german.h"

#include <QDate>
#include <QDateTime>

namespace orvo {

QDate DatumAusWert(const QVariant &gespeichert)
{
    if (gespeichert.isNull() || !gespeichert.isValid())
        return {};
    if (gespeichert.typeId() == QMetaType::QDate)
        return gespeichert.toDate();
    if (gespeichert.typeId() == QMetaType::QDateTime)
        return gespeichert.toDateTime().date();
    const QString text = gespeichert.toString().trimmed();
    // Text is cut to ten characters first, so a timestamp text whose first ten characters are an
    // ISO date yields that date; anything else yields an invalid date.
    if (const auto d = FromIsoDate(text.left(10)))
        return *d;
    return {};
}

QString AnzeigeText(TFeldArt art, const QVariant &gespeichert)
{
    if (gespeichert.isNull() || !gespeichert.isValid())
        return {};
    switch (art) {
    case TFeldArt::Datum:
        return GermanDate(DatumAusWert(gespeichert));
    case TFeldArt::Betrag:
        return BetragText(CentAusWert(gespeichert));
    case TFeldArt::Zahl:
        return GermanNumber(gespeichert.toDouble(), 2);
    case TFeldArt::JaNein:
        return db::JaNein(gespeichert) ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case TFeldArt::Ganzzahl:
    case TFeldArt::Text:
        break;
    }
    return gespeichert.toString();
}

QString EditText(TFeldArt art, const QVariant &gespeichert)
{
    if (art == TFeldArt::Betrag) {
        if (gespeichert.isNull() || !gespeichert.isValid())
            return {};
        // The editor shows the amount as a plain number of euros with two decimals (1250 cents as
        // 12.5), while AnzeigeText formats it through BetragText.
        return GermanNumber(static_cast<double>(CentAusWert(gespeichert)) / 100.0, 2);
    }
    return AnzeigeText(art, gespeichert);
}

bool Unveraendert(TFeldArt art, const QVariant &eingabe, const QVariant &gespeichert)
{
    const bool leer = gespeichert.isNull() || !gespeichert.isValid();
    // A null input counts as unchanged only when the stored value is null too.
    if (eingabe.isNull() || !eingabe.isValid())
        return leer;
    if (eingabe.typeId() != QMetaType::QString)
        return !leer && eingabe == gespeichert;
    const QString text = eingabe.toString();
    // Text input counts as unchanged when it equals either the edit text or the display text, so
    // leaving a field whose shown text was not edited causes no write.
    return text == EditText(art, gespeichert) || text == AnzeigeText(art, gespeichert);
}

QVariant NullWert(TFeldArt art)
{
    switch (art) {
    case TFeldArt::Ganzzahl:
    case TFeldArt::JaNein:
        // The null keeps a type matching the column's kind, so bound parameters carry a typed
        // NULL.
        return QVariant(QMetaType::fromType<int>());
    case TFeldArt::Betrag:
    case TFeldArt::Zahl:
        return QVariant(QMetaType::fromType<double>());
    case TFeldArt::Datum:
    case TFeldArt::Text:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

std::optional<QVariant> SpeicherWert(TFeldArt art, const QVariant &eingabe, int breite, const QString &titel,
                                     QString *fehler)
{
    auto ablehnen = [&](const QString &text) -> std::optional<QVariant> {
        if (fehler)
            *fehler = text;
        return std::nullopt;
    };
    if (eingabe.isNull() || !eingabe.isValid())
        return NullWert(art);
    const int typ = eingabe.typeId();
    const bool istText = typ == QMetaType::QString;
    const QString text = istText ? eingabe.toString() : QString();
    // Blank or whitespace-only text becomes a typed null for every kind, so clearing a field
    // stores NULL; non-blank text is kept untrimmed.
    if (istText && text.trimmed().isEmpty())
        return NullWert(art);

    switch (art) {
    case TFeldArt::Text:
        // A width of zero or less means no length limit.
        if (breite > 0 && eingabe.toString().size() > breite)
            return ablehnen(QStringLiteral("Der Eintrag für \"%1\" ist zu lang (höchstens %2 Zeichen).")
                                .arg(titel)
                                .arg(breite));
        return QVariant(eingabe.toString());
    case TFeldArt::Ganzzahl: {
        // Non-text input is converted directly when possible; otherwise its text form is parsed,
        // and the error message quotes that text.
        if (!istText) {
            bool ok = false;
            const qlonglong n = eingabe.toLongLong(&ok);
            if (ok)
                return QVariant(n);
        }
        if (const auto n = ParseInteger(eingabe.toString()))
            return QVariant(*n);
        return ablehnen(QStringLiteral("\"%1\" ist für \"%2\" keine gültige ganze Zahl.").arg(eingabe.toString(), titel));
    }
    case TFeldArt::Datum: {
        QDate d;
        if (typ == QMetaType::QDate)
            d = eingabe.toDate();
        else if (typ == QMetaType::QDateTime)
            d = eingabe.toDateTime().date();
        else if (const auto g = ParseGermanDate(text))
            d = *g;
        if (!d.isValid())
            return ablehnen(QStringLiteral("\"%1\" ist für \"%2\" kein gültiges Datum (TT.MM.JJJJ).")
                                .arg(eingabe.toString(), titel));
        return QVariant(IsoDate(d));
    }
    case TFeldArt::Betrag: {
        if (!istText)
            return WertAusCent(CentAusWert(eingabe));
        if (const auto cent = BetragAusText(text))
            return WertAusCent(*cent);
        return ablehnen(QStringLiteral("\"%1\" ist für \"%2\" kein gültiger Betrag.").arg(text, titel));
    }
    case TFeldArt::Zahl: {
        if (!istText)
            return QVariant(eingabe.toDouble());
        if (const auto z = ParseGermanNumber(text))
            return QVariant(*z);
        return ablehnen(QStringLiteral("\"%1\" ist für \"%2\" keine gültige Zahl.").arg(text, titel));
    }
    case TFeldArt::JaNein:
        if (typ == QMetaType::Bool)
            return QVariant(db::JaNeinWert(eingabe.toBool()));
        // Input that is neither text nor bool is judged by db::JaNein before being turned into the
        // stored yes/no value.
        return QVariant(db::JaNeinWert(db::JaNein(eingabe)));
    }
    // Reached only for an art value outside the listed cases.
    return NullWert(art);
}

TFeldArt FeldArtAusTyp(const QString &typ)
{
    // Matching is by upper-case prefix, so "datetime" gives Datum, "INTEGER" gives Ganzzahl, and
    // an unknown name such as "VARCHAR(30)" falls back to Text.
    const QString t = typ.trimmed().toUpper();
    if (t.startsWith(QLatin1String("DATE")))
        return TFeldArt::Datum;
    if (t.startsWith(QLatin1String("INT")) || t.startsWith(QLatin1String("SMALLINT")) ||
        t.startsWith(QLatin1String("TINYINT")) || t.startsWith(QLatin1String("BIGINT")))
        return TFeldArt::Ganzzahl;
    if (t.startsWith(QLatin1String("YESNO")) || t.startsWith(QLatin1String("BOOL")))
        return TFeldArt::JaNein;
    if (t.startsWith(QLatin1String("DOUBLE")) || t.startsWith(QLatin1String("REAL")) ||
        t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("DECIMAL")) ||
        t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("CURRENCY")))
        return TFeldArt::Zahl;
    return TFeldArt::Text;
}

} // namespace orvo
