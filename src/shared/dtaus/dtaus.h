#pragma once
// Reader of DTAUS files, the German banks' former disk exchange format for
// credit transfers and debits: an A record (sender), C records (one per
// transaction, with up to 15 extension parts) and an E record (totals), in
// blocks of 128 characters. Texts are DIN 66003 (German ISO 646: "[\]~"
// stand for "ÄÖÜß", "{|}" for "äöü", "@" for "§").
//
// The reader lists the transactions as text lines and keeps the values of
// the A and E records for the cover sheet that goes to the bank with the
// file. Nothing here shows a message: a refused file gives false and a
// German text in Fehler().
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace orvo {

class TDtausDatei {
public:
    // Reads the file: fills Zeilen() and the values below. False when the
    // file cannot be opened or is no complete DTAUS file; Fehler() then says
    // why and Zeilen() keeps the lines listed before the fault.
    bool DtausLesen(const QString &dateiname);
    // The same for bytes already read; `dateiname` only names the file in
    // messages.
    bool Lesen(const QByteArray &daten, const QString &dateiname);

    // The listing: sender, every transaction with its remittance parts, the
    // totals, and a warning line when the E record's totals or check sums
    // (accounts, bank codes) disagree with the C records.
    const QStringList &Zeilen() const { return m_zeilen; }
    // Why the last read failed; empty after a successful read.
    const QString &Fehler() const { return m_fehler; }

    // The cover sheet of the file read last ("Begleitzettel"), dated `heute`.
    QStringList Begleitzettel(const QDate &heute) const;

    // Values of the file read last.
    bool Gutschrift() const { return m_gutschrift; }            // A 6 = "G"
    QString ArtText() const;                                    // "Gutschrift(en)" / "Lastschrift(en)"
    const QString &AbsenderName() const { return m_absenderName; }
    const QString &AbsenderBlz() const { return m_absenderBlz; }
    const QString &AbsenderKonto() const { return m_absenderKonto; }
    const QDate &Erstellungsdatum() const { return m_erstellung; }
    // The A record's execution date when filled, else the creation date.
    QDate Ausfuehrungsdatum() const;
    bool Euro() const { return m_euro; }
    QString Waehrung() const { return m_euro ? QStringLiteral("EURO") : QStringLiteral("DM"); }
    // The E record's count of C records as written there ("0" before a read).
    const QString &AnzahlText() const { return m_anzahlText; }
    qint64 SummeCent() const { return m_summeCent; }
    const QString &KontrollsummeKonten() const { return m_summeKonten; }
    const QString &KontrollsummeBlz() const { return m_summeBlz; }
    // What the C records themselves hold.
    int AnzahlCSaetze() const { return m_anzahlC; }
    qint64 SummeCSaetzeCent() const { return m_summeC; }

private:
    void Zuruecksetzen();
    bool Abbruch(const QString &text);

    QStringList m_zeilen;
    QString m_fehler;
    bool m_gutschrift = false;
    QString m_absenderName;
    QString m_absenderBlz;
    QString m_absenderKonto;
    QDate m_erstellung;
    QDate m_ausfuehrung;
    bool m_euro = false;
    QString m_anzahlText = QStringLiteral("0");
    qint64 m_summeCent = 0;
    QString m_summeKonten;
    QString m_summeBlz;
    int m_anzahlC = 0;
    qint64 m_summeC = 0;
    qint64 m_summeKontenC = 0;   // the C records' accounts, added up
    qint64 m_summeBlzC = 0;      // the C records' bank codes, added up
};

// DIN 66003 bytes as text, one character per byte (bytes above 127 become
// U+FFFD).
QString DtausText(const QByteArray &bytes);

// An amount in cents as the listing writes it ("#####.00" German: 12345 ->
// "123,45", 0 -> ",00").
QString DtausBetrag(qint64 cent, const QString &maske = QStringLiteral("#####.00"));

} // namespace orvo
