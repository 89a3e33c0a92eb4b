/*
 * Parses DTAUS data held in memory: Lesen cuts it into 128-byte blocks, dispatches on the record
 * kind at position 5, and fills both the listing lines and the stored A and E values. Along the
 * way it adds up the C records' amounts, accounts and bank codes to compare them with the E
 * record. DtausLesen only loads the file and hands the bytes to Lesen, which resets all state
 * first. Every refusal goes through Abbruch, which keeps the message and returns false, so lines
 * already listed stay. Begleitzettel then formats the stored values, and DtausText and DtausBetrag
 * convert fields and amounts for both.
 */
#include "shared/dtaus/dtaus.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/legacytext.h"

#include <QFile>

#include <array>
#include <optional>

namespace orvo {

namespace {

// Size of every block; an A or E record fills one, a C record two or more.
constexpr qsizetype kBlock = 128;
// Separator between the listed transactions; the E record writes it twice before its totals.
const QString kTrennlinie = QString(85, u'-');

// One 128-character block of the file, addressed by 1-based positions as
// the format describes its fields.
class TBlock {
public:
    TBlock() = default;
    explicit TBlock(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    qsizetype Laenge() const { return m_bytes.size(); }
    // The last block of the data may be shorter, since mid stops at the end of the data; the
    // record handlers refuse such a block as incomplete.
    bool Vollstaendig() const { return m_bytes.size() == kBlock; }
    // Positions von..bis (1-based, inclusive); shorter when the block ends
    // before.
    QByteArray Roh(int von, int bis) const { return m_bytes.mid(von - 1, bis - von + 1); }
    QString Text(int von, int bis) const { return DtausText(Roh(von, bis)); }
    // A position past the end gives '\0', so a block shorter than five bytes matches no record
    // kind and the switch in Lesen skips it.
    char Zeichen(int pos) const { return pos <= m_bytes.size() ? m_bytes.at(pos - 1) : '\0'; }
    bool BeginntMit(const QByteArray &kopf) const { return m_bytes.startsWith(kopf); }

private:
    QByteArray m_bytes;
};

// A numeric field: digits, optionally with blanks before or after.
std::optional<qint64> Zahl(const QByteArray &feld)
{
    // Blanks around the digits are dropped but inner ones are not: " 0042 " gives 42, while "4 2"
    // gives nothing. At most 18 digits keep the value below 10^18, inside qint64, so the loop
    // cannot overflow.
    const QByteArray t = feld.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qint64 wert = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        wert = wert * 10 + (c - '0');
    }
    return wert;
}

} // namespace

// The table is built once, on the first call, by converting each single byte through the DIN_66003
// codepage; a byte that does not yield exactly one character maps to U+FFFD. The result has one
// character per byte, so positions in the text match byte positions in the block.
QString DtausText(const QByteArray &bytes)
{
    // One converter run for all 256 byte values, then a table.
    static const std::array<QChar, 256> tabelle = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QString s = FromCodepage(QByteArray(1, char(b)), "DIN_66003");
            t[size_t(b)] = s.size() == 1 ? s.at(0) : QChar(QChar::ReplacementCharacter);
        }
        return t;
    }();
    // Uninitialized is enough because the loop writes every index.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = tabelle[size_t(quint8(bytes.at(i)))];
    return text;
}

QString DtausBetrag(qint64 cent, const QString &maske)
{
    // The cents become a double amount, 250 -> 2.5, before the mask formats it with German
    // separators.
    return FormatFloat(maske, double(cent) / 100.0, kGermanSeparators);
}

// Assigning a fresh object returns every field to its initializer, so the error text is empty and
// AnzahlText is "0" again.
void TDtausDatei::Zuruecksetzen()
{
    *this = TDtausDatei();
}

bool TDtausDatei::Abbruch(const QString &text)
{
    // Lines listed so far are kept; returning false lets callers write "return Abbruch(...)".
    m_fehler = text;
    return false;
}

QString TDtausDatei::ArtText() const
{
    return m_gutschrift ? QStringLiteral("Gutschrift(en)") : QStringLiteral("Lastschrift(en)");
}

QDate TDtausDatei::Ausfuehrungsdatum() const
{
    return m_ausfuehrung.isValid() ? m_ausfuehrung : m_erstellung;
}

bool TDtausDatei::DtausLesen(const QString &dateiname)
{
    QFile datei(dateiname);
    if (!datei.open(QIODevice::ReadOnly)) {
        // Resetting before the error keeps values of an earlier read from standing beside the new
        // message.
        Zuruecksetzen();
        return Abbruch(QStringLiteral("DtaFile %1 konnte nicht geöffnet werden").arg(dateiname));
    }
    const QByteArray daten = datei.readAll();
    // A read error after opening counts as a failed open, so a partly read file is never parsed.
    if (datei.error() != QFileDevice::NoError) {
        Zuruecksetzen();
        return Abbruch(QStringLiteral("DtaFile %1 konnte nicht geöffnet werden").arg(dateiname));
    }
    return Lesen(daten, dateiname);
}

bool TDtausDatei::Lesen(const QByteArray &daten, const QString &name)
{
    // Every read starts from the defaults, so the counters and sums below hold only this data's C
    // records.
    Zuruecksetzen();

    qsizetype pos = 0;
    // Advances by the bytes actually taken; a shorter last block brings pos to daten.size(), which
    // ends the loop.
    auto naechsterBlock = [&]() {
        TBlock b(daten.mid(pos, kBlock));
        pos += b.Laenge();
        return b;
    };
    const QString datei = QStringLiteral("Datei %1: ").arg(name);
    auto keineZahl = [&](int satzNr, char art, const QString &feld, const QByteArray &wert) {
        return Abbruch(datei + QStringLiteral("Im %1-Satz (Satz Nr. %2) ist das Feld \"%3\" keine Zahl: \"%4\".")
                                   .arg(QChar(art)).arg(satzNr).arg(feld, DtausText(wert)));
    };
    auto unvollstaendig = [&](int satzNr, char art) {
        return Abbruch(datei + QStringLiteral("Der %1-Satz (Satz Nr. %2) ist unvollständig: die Datei endet vorher.")
                                   .arg(QChar(art)).arg(satzNr));
    };

    bool eGelesen = false;
    int satzNr = 0;
    // A do loop, so empty data still runs once: its empty first block lacks "0128A" and is refused
    // as having no first record.
    do {
        const TBlock block = naechsterBlock();
        ++satzNr;
        // "0128" is the record length and "A" the kind; only the first block is tested for it
        // here.
        if (satzNr == 1 && !block.BeginntMit("0128A"))
            return Abbruch(datei + QStringLiteral("Satz Nr. 1 nicht gefunden!"));
        switch (block.Zeichen(5)) {
        case 'A': {
            // A later block with "A" at position 5 must also carry the full header; if it does, it
            // is read again and overwrites the sender fields.
            if (!block.BeginntMit("0128A"))
                return Abbruch(datei + QStringLiteral("Satz Nr. 1 nicht gefunden!"));
            if (!block.Vollstaendig())
                return unvollstaendig(satzNr, 'A');
            // "G" at position 6 marks credit transfers; any other character gives debits.
            m_gutschrift = block.Zeichen(6) == 'G';
            m_absenderName = block.Text(24, 50);
            m_absenderBlz = block.Text(8, 15);
            m_absenderKonto = block.Text(61, 70);
            // Day, month and a two-digit year.
            const QString erstellt = block.Text(51, 52) + u'.' + block.Text(53, 54) + u'.' + block.Text(55, 58);
            const std::optional<QDate> datum = ParseGermanDate(erstellt.trimmed());
            if (!datum)
                return Abbruch(QStringLiteral("Erstellungsdatum ist kein Datum"));
            m_erstellung = *datum;
            // Positions 96 to 103 are optional; blanks leave m_ausfuehrung invalid, so
            // Ausfuehrungsdatum falls back to the creation date.
            const QByteArray ausf = block.Roh(96, 103);
            if (!ausf.trimmed().isEmpty()) {
                const QDate d = QDate::fromString(QString::fromLatin1(ausf), QStringLiteral("ddMMyyyy"));
                if (!d.isValid())
                    return Abbruch(datei + QStringLiteral("Ausführungsdatum ist kein Datum: \"%1\".")
                                               .arg(DtausText(ausf)));
                m_ausfuehrung = d;
            }
            // A non-blank position 128 switches the C and E records to their euro amount fields;
            // the first block is always the A record, so this is set before any C record.
            m_euro = block.Zeichen(128) != ' ';
            m_zeilen << QStringLiteral("Auftraggber: %1    Kontonr.: %2    BLZ: %3")
                            .arg(m_absenderName, m_absenderKonto, m_absenderBlz)
                     << ArtText() + QStringLiteral(" in der Währung ") + Waehrung()
                            + QStringLiteral("                             Datum: ") + GermanDate(m_erstellung);
            break;
        }
        case 'C': {
            // The first block must be complete and followed by at least one more byte, the start
            // of the second block.
            if (!block.Vollstaendig() || pos >= daten.size())
                return unvollstaendig(satzNr, 'C');
            const TBlock zweiter = naechsterBlock();
            if (!zweiter.Vollstaendig())
                return unvollstaendig(satzNr, 'C');
            // Positions 58 and 59 of the second block count the extension parts.
            const std::optional<qint64> n = Zahl(zweiter.Roh(58, 59));
            if (!n)
                return Abbruch(QStringLiteral("Anzahlsätze ist keine Zahl"));
            // The record length is 187 plus 29 per extension part, written with a leading zero: 0
            // parts give "0187C", 2 parts give "0245C".
            const QByteArray kopf = "0" + QByteArray::number(*n * 29 + 187) + "C";
            if (!block.BeginntMit(kopf))
                return Abbruch(datei + QStringLiteral("Satz Nr. 2 nicht gefunden!"));
            // Euro files hold the amount at 80 to 90, DM files at 51 to 61.
            const QByteArray betragFeld = m_euro ? block.Roh(80, 90) : block.Roh(51, 61);
            const std::optional<qint64> betrag = Zahl(betragFeld);
            if (!betrag)
                return keineZahl(satzNr, 'C', QStringLiteral("Betrag"), betragFeld);
            // Every further block holds four extension parts.
            const qint64 weitere = *n > 2 ? (*n - 2 + 3) / 4 : 0;
            // All further blocks must be present before anything is listed: with n = 7, (7 - 2 +
            // 3) / 4 = 2 blocks, 256 bytes, must remain.
            if (pos + weitere * kBlock > daten.size())
                return unvollstaendig(satzNr, 'C');

            // The first line of a transaction joins block fields 94-120, 22-31 and 14-21, the
            // amount with its currency, and second-block positions 28 to 54.
            m_zeilen << kTrennlinie
                     << block.Text(94, 120) + QStringLiteral("   Kontonr.:   ") + block.Text(22, 31)
                            + QStringLiteral("   BLZ:  ") + block.Text(14, 21) + QStringLiteral("  Betrag:   ")
                            + DtausBetrag(*betrag)
                            + (m_euro ? QStringLiteral("-EUR       ") : QStringLiteral("-DM        "))
                            + zweiter.Text(28, 54);
            const QString einzug(97, u' ');
            // Each extension part is 29 characters: a 2-character type at typ and 27 characters of
            // text from typ + 2. Only type "02" parts are listed, one indented line each.
            auto teil = [&](const TBlock &b, int typ, int text) {
                if (b.Roh(typ, typ + 1) == "02")
                    m_zeilen << einzug + b.Text(text, text + 26);
            };
            // The second block holds two parts, at 60 and 89.
            teil(zweiter, 60, 62);
            teil(zweiter, 89, 91);
            // Each further block holds four parts, 29 positions apart; slots after the last used
            // part are read too, and are listed only when they hold "02".
            for (qint64 i = 0; i < weitere; ++i) {
                const TBlock b = naechsterBlock();
                teil(b, 1, 3);
                teil(b, 30, 32);
                teil(b, 59, 61);
                teil(b, 88, 90);
            }
            // The count and the three sums are compared with the E record later.
            ++m_anzahlC;
            m_summeC += *betrag;
            // A field that is no number leaves the check sums unequal.
            m_summeKontenC += Zahl(block.Roh(22, 31)).value_or(0);
            m_summeBlzC += Zahl(block.Roh(14, 21)).value_or(0);
            break;
        }
        case 'E': {
            if (!block.Vollstaendig())
                return unvollstaendig(satzNr, 'E');
            m_zeilen << kTrennlinie << kTrennlinie;
            // Positions 11 to 17 hold the number of C records.
            const QByteArray anzahlFeld = block.Roh(11, 17);
            const std::optional<qint64> anzahl = Zahl(anzahlFeld);
            if (!anzahl)
                return keineZahl(satzNr, 'E', QStringLiteral("Anzahl der Datensätze"), anzahlFeld);
            // Euro files hold the total at 65 to 77, DM files at 18 to 30.
            const QByteArray summeFeld = m_euro ? block.Roh(65, 77) : block.Roh(18, 30);
            const std::optional<qint64> summe = Zahl(summeFeld);
            if (!summe)
                return keineZahl(satzNr, 'E', QStringLiteral("Summe der Beträge"), summeFeld);
            // Kept as written, with blanks and leading zeros, for the cover sheet.
            m_anzahlText = block.Text(11, 17);
            m_summeCent = *summe;
            m_summeKonten = block.Text(31, 47);
            m_summeBlz = block.Text(48, 64);
            m_zeilen << (QStringLiteral("   %1 Überweisungen").arg(*anzahl)).leftJustified(57, u' ')
                            + QStringLiteral("    Summe Beträge:   ") + DtausBetrag(m_summeCent, QStringLiteral("#.00"))
                            + u'-' + Waehrung();
            // Disagreements only add warning lines; the read still succeeds.
            if (*anzahl != m_anzahlC)
                m_zeilen << QStringLiteral("Achtung: Der E-Satz nennt %1 Datensätze, die Datei enthält %2 C-Sätze.")
                                .arg(*anzahl).arg(m_anzahlC);
            if (*summe != m_summeC)
                m_zeilen << QStringLiteral("Achtung: Die Summe des E-Satzes (%1) weicht von der Summe der C-Sätze (%2) ab.")
                                .arg(DtausBetrag(*summe, QStringLiteral("#0.00")),
                                     DtausBetrag(m_summeC, QStringLiteral("#0.00")));
            // The bank compares these with the transactions; a file whose
            // check sums disagree is refused there.
            const auto pruefsumme = [&](const QByteArray &feld, qint64 soll, const QString &was) {
                const std::optional<qint64> wert = Zahl(feld);
                // A field that is no number counts as unequal and is shown as its trimmed text.
                if (!wert || *wert != soll)
                    m_zeilen << QStringLiteral("Achtung: Die Kontrollsumme der %1 des E-Satzes (%2) weicht von der "
                                               "Summe der C-Sätze (%3) ab.")
                                    .arg(was, DtausText(feld).trimmed())
                                    .arg(soll);
            };
            pruefsumme(block.Roh(31, 47), m_summeKontenC, QStringLiteral("Kontonummern"));
            pruefsumme(block.Roh(48, 64), m_summeBlzC, QStringLiteral("Bankleitzahlen"));
            // Reading does not stop at the E record; blocks after it are still handled until the
            // data ends.
            eGelesen = true;
            break;
        }
        default:
            break;   // blocks of other kinds are skipped
        }
    } while (pos < daten.size());

    // Data that ends without an E record is refused, with the lines listed so far kept.
    if (!eGelesen)
        return Abbruch(datei + QStringLiteral("Der E-Satz (Dateiende) fehlt; die Datei ist unvollständig."));
    return true;
}

// Uses only values stored by the last read; after a refused read they may be partly filled.
QStringList TDtausDatei::Begleitzettel(const QDate &heute) const
{
    // The same mask as the total line of the listing.
    const QString summe = DtausBetrag(m_summeCent, QStringLiteral("#.00"));
    QStringList z;
    z << QStringLiteral("  ")
      << QStringLiteral("                          BEGLEITLISTE FÜR BELEGLOSEN DATENAUSTAUSCH")
      << QStringLiteral("  ") << QStringLiteral("  ")
      << QStringLiteral("ERSTELLUNGSDATUM......................................................:  ")
             + GermanDate(m_erstellung)
      << QStringLiteral("AUSFÜHRUNGSDATUM......................................................:  ")
             + GermanDate(Ausfuehrungsdatum())
      << QStringLiteral("ANZAHL DER DATENSÄTZE.................................................:  ") + m_anzahlText
      << (m_euro ? QStringLiteral("SUMME (EURO) DER DATENSÄTZE...........................................:  ")
                 : QStringLiteral("SUMME (DM) DER DATENSÄTZE...........................................:  "))
             + summe
      << QStringLiteral("KONTROLLSUMME DER BANKLEITZAHLEN......................................:  ") + m_summeBlz
      << QStringLiteral("KONTROLLSUMME DER KONTONUMMERN........................................:  ") + m_summeKonten
      << QStringLiteral("BANKLEITZAHL DES ABSENDERS............................................:  ") + m_absenderBlz
      << QStringLiteral("KONTONUMMER DES ABSENDERS.............................................:  ") + m_absenderKonto
      << QStringLiteral("NAME DES ABSENDERS....................................................:  ") + m_absenderName
      << QStringLiteral("  ")
      << GermanDate(heute) + QStringLiteral("....................................... ") + m_absenderName
      << QStringLiteral("  ") << QStringLiteral("  ")
      << QStringLiteral("                                             Unterschrift: ____________________________________");
    return z;
}

} // namespace orvo
