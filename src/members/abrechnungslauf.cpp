#include "members/abrechnungslauf.h"

#include "core/reports/designstore.h"
#include "members/mgregeln.h"
#include "members/sqlfunktionen.h"
#include "platform/dateischreiber.h"
#include "platform/german.h"
#include "platform/sql.h"
#include "shared/bank/iban.h"
#include "shared/bank/sepa.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlRecord>

#include <map>

#include <cerrno>
#include <cstdio>

namespace orvo {

namespace {

const QString kOffen = QStringLiteral("(b.Bezahlt IS NULL OR TRIM(b.Bezahlt) = '')");
const QString kNichtsGebucht = QStringLiteral("Es wurde nichts gebucht; der Abrechnungslauf wurde abgebrochen.");
const QString kNichtsGeschrieben =
    QStringLiteral("Der Abrechnungslauf wurde abgebrochen; es wurde nichts geschrieben und nichts gebucht.");

// The file could not be put in place after the bookings were committed (the
// rename failed): what was booked, that the file is missing, and what to do.
QString DateiFehltText(const TSchreibErgebnis &e, bool gebucht, int anzahl, qint64 summe, const QDate &datum)
{
    QString text = gebucht ? QStringLiteral("Die Lastschriften von %1 Mitglied(ern) über %2 EUR wurden als bezahlt am %3 "
                                            "gebucht, aber die Datei für die Bank fehlt:\n")
                                 .arg(anzahl)
                                 .arg(AllgemeinerBetrag(summe), GermanDate(datum))
                           : QStringLiteral("Es wurde nichts gebucht, und die Datei für die Bank fehlt:\n");
    text += e.Text();
    if (QFileInfo::exists(e.Pfad))
        text += QStringLiteral("\nDie Datei, die dort liegt, ist nicht die dieses Laufs: geben Sie sie nicht an die Bank.");
    text += gebucht ? QStringLiteral("\nDamit die Beträge eingezogen werden, löschen Sie bei diesen Beiträgen das Datum "
                                     "unter \"Bezahlt\" (Reiter \"Abrechnung\" der Mitglieder) und starten Sie den "
                                     "Abrechnungslauf erneut.")
                    : QStringLiteral("\nStarten Sie den Abrechnungslauf erneut.");
    return text;
}

// The notes of runs whose file is not yet known to be in place (one row per
// run, made when the table is first needed).
const QString kVermerke = QStringLiteral("LastschriftdateiOffen");

void VermerkTabelleAnlegen(const QSqlDatabase &db)
{
    db::Ausfuehren(db, QStringLiteral("CREATE TABLE IF NOT EXISTS LastschriftdateiOffen ("
                                      "Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "Begonnen TEXT, "        // when the run was started
                                      "Ziel TEXT NOT NULL, "   // the file for the bank
                                      "Neu TEXT, "             // its new file beside it, once booked
                                      "Pruefsumme TEXT, "      // SHA-256 of the new file
                                      "Anzahl INTEGER, "       // debits in the file
                                      "Summe INTEGER, "        // their total in cents
                                      "Faellig TEXT, "         // the collection date
                                      "Gebucht INTEGER)"));    // -1: the entries were booked as paid
}

QByteArray Pruefsumme(const QByteArray &daten)
{
    return QCryptographicHash::hash(daten, QCryptographicHash::Sha256).toHex();
}

// The note of one run: made (and committed) before the file is begun,
// completed inside the transaction that books, removed when the run ends by
// itself, whichever way. Only a run ended from outside leaves it behind.
class TLaufVermerk {
public:
    TLaufVermerk(const QSqlDatabase &db, const QString &ziel, const QDateTime &begonnen) : m_db(db)
    {
        db::TTransaktion t(db);
        VermerkTabelleAnlegen(db);
        m_id = db::Ausfuehren(db,
                              QStringLiteral("INSERT INTO LastschriftdateiOffen (Begonnen, Ziel) VALUES (:b, :z)"),
                              {{QStringLiteral(":b"), IsoDateTime(begonnen)}, {QStringLiteral(":z"), ziel}})
                   .lastInsertId()
                   .toLongLong();
        t.Commit();
    }
    ~TLaufVermerk()
    {
        try {
            db::TTransaktion t(m_db);
            db::Ausfuehren(m_db, QStringLiteral("DELETE FROM LastschriftdateiOffen WHERE Id = :id"),
                           {{QStringLiteral(":id"), m_id}});
            t.Commit();
        } catch (const db::TDatenbankFehler &) {
            // The note stays; the next start finds the file in place (or the
            // run without booking) and removes it.
        }
    }
    TLaufVermerk(const TLaufVermerk &) = delete;
    TLaufVermerk &operator=(const TLaufVermerk &) = delete;

    // Inside the booking transaction: the new file that must go to `ziel`.
    // Throws when the note is gone (another start took the run for ended).
    void Buchen(const TDateiSchreiber &datei, const QByteArray &pruefsumme, int anzahl, qint64 summe,
                const QDate &faellig, bool gebucht)
    {
        const QSqlQuery q = db::Ausfuehren(
            m_db,
            QStringLiteral("UPDATE LastschriftdateiOffen SET Ziel = :z, Neu = :n, Pruefsumme = :p, Anzahl = :a, "
                           "Summe = :s, Faellig = :f, Gebucht = :g WHERE Id = :id"),
            {{QStringLiteral(":z"), datei.Pfad()},
             {QStringLiteral(":n"), datei.Neuname()},
             {QStringLiteral(":p"), QString::fromLatin1(pruefsumme)},
             {QStringLiteral(":a"), anzahl},
             {QStringLiteral(":s"), summe},
             {QStringLiteral(":f"), IsoDate(faellig)},
             {QStringLiteral(":g"), db::JaNeinWert(gebucht)},
             {QStringLiteral(":id"), m_id}});
        if (q.numRowsAffected() != 1)
            throw db::TDatenbankFehler(QStringLiteral("Der Abrechnungslauf wurde in der Mitgliederdatenbank von einem "
                                                      "anderen Start des Programms als abgebrochen vermerkt."));
    }

private:
    QSqlDatabase m_db;
    qint64 m_id = 0;
};

struct TVermerk {
    qint64 Id = 0;
    QDateTime Begonnen;
    QString Ziel;
    QString Neu;   // empty: the run never booked
    QByteArray Pruefsumme;
    int Anzahl = 0;
    qint64 Summe = 0;
    QDate Faellig;
    bool Gebucht = false;
};

std::vector<TVermerk> VermerkeLesen(const QSqlDatabase &db)
{
    std::vector<TVermerk> vermerke;
    for (const QSqlRecord &r :
         db::Zeilen(db, QStringLiteral("SELECT Id, Begonnen, Ziel, Neu, Pruefsumme, Anzahl, Summe, Faellig, Gebucht "
                                       "FROM LastschriftdateiOffen ORDER BY Id"))) {
        TVermerk v;
        v.Id = r.value(0).toLongLong();
        v.Begonnen = FromIsoDateTime(r.value(1).toString()).value_or(QDateTime());
        v.Ziel = r.value(2).toString();
        v.Neu = r.value(3).toString();
        v.Pruefsumme = r.value(4).toString().toLatin1();
        v.Anzahl = r.value(5).toInt();
        v.Summe = r.value(6).toLongLong();
        v.Faellig = FromIsoDate(r.value(7).toString()).value_or(QDate());
        v.Gebucht = db::JaNein(r.value(8));
        vermerke.push_back(std::move(v));
    }
    return vermerke;
}

QString LaufText(const TVermerk &v)
{
    if (!v.Begonnen.isValid())
        return QStringLiteral("Ein Abrechnungslauf");
    return QStringLiteral("Der Abrechnungslauf vom %1 um %2 Uhr")
        .arg(GermanDate(v.Begonnen.date()), v.Begonnen.time().toString(QStringLiteral("hh:mm")));
}

QString DateiBeschreibung(const TVermerk &v)
{
    return QStringLiteral("\"%1\" mit %2 Lastschrift(en) über %3 EUR, fällig am %4")
        .arg(QDir::toNativeSeparators(v.Ziel))
        .arg(v.Anzahl)
        .arg(AllgemeinerBetrag(v.Summe), GermanDate(v.Faellig));
}

QString Unterbrochen(const TVermerk &v)
{
    return LaufText(v) +
           (v.Gebucht ? QStringLiteral(" wurde unterbrochen, nachdem die Beiträge als bezahlt am %1 gebucht waren.")
                            .arg(GermanDate(v.Faellig))
                      : QStringLiteral(" wurde unterbrochen, bevor seine Datei für die Bank an ihrem Platz lag "
                                       "(gebucht wurde nichts)."));
}

// Why the file cannot be put at `ziel` (errno of the rename or of a look at it).
QString Hindernis(const QString &ziel, int fehlernummer)
{
    const TSchreibErgebnis e = SchreibFehlerAus(ziel, fehlernummer);
    const QString ordner = QDir::toNativeSeparators(QFileInfo(ziel).absolutePath());
    switch (e.Ursache) {
    case TSchreibUrsache::OrdnerFehlt:
        return QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden (ist der Datenträger angeschlossen?).").arg(ordner);
    case TSchreibUrsache::KeineBerechtigung:
        return QStringLiteral("Der Ordner \"%1\" ist schreibgeschützt, oder es fehlt die Berechtigung, dort zu "
                              "schreiben.")
            .arg(ordner);
    case TSchreibUrsache::DatentraegerVoll:
    case TSchreibUrsache::ZuGross:
        return QStringLiteral("Der Datenträger ist voll.");
    default:
        return QStringLiteral("Das System meldet: %1.").arg(e.Systemtext);
    }
}

// What lies at the target of a booked run whose new file is gone.
enum class TZiel { Gleich, Anders, Fehlt, Unlesbar };

TZiel ZielPruefen(const TVermerk &v, int *fehlernummer)
{
    QFile f(v.Ziel);
    if (!f.exists())
        return TZiel::Fehlt;
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        *fehlernummer = errno ? errno : EACCES;
        return TZiel::Unlesbar;
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f) || f.error() != QFileDevice::NoError) {
        *fehlernummer = EIO;
        return TZiel::Unlesbar;
    }
    return h.result().toHex() == v.Pruefsumme ? TZiel::Gleich : TZiel::Anders;
}

// Whether the file at `pfad` is the one with that checksum.
bool DateiIstDa(const QString &pfad, const QByteArray &pruefsumme)
{
    TVermerk v;
    v.Ziel = pfad;
    v.Pruefsumme = pruefsumme;
    int fehlernummer = 0;
    return ZielPruefen(v, &fehlernummer) == TZiel::Gleich;
}

// The new files a run that never booked left beside its target (the
// writer's ".<name>.neu-…"), except those a booked run still needs.
void ResteEntfernen(const QString &ziel, const QSet<QString> &benannt)
{
    const QFileInfo info(ziel);
    const QString anfang = u'.' + info.fileName() + QStringLiteral(".neu-");
    const QDir ordner = info.absoluteDir();
    for (const QString &name : ordner.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString pfad = ordner.absoluteFilePath(name);
        if (name.startsWith(anfang) && !benannt.contains(pfad))
            QFile::remove(pfad);
    }
}

struct TMitgliedDebit {
    TSepaDebit debit;
    QString MName, Vorname;
    std::vector<int> beIds;
};

// The debit of every member who pays by direct debit and whose open entries
// sum to more than 0, in member order, with the entries it books.
std::vector<TMitgliedDebit> Lastschriften(const QSqlDatabase &db)
{
    std::map<int, std::vector<TOffenerBeitrag>> offen;
    std::map<int, std::pair<QString, QString>> namen;
    std::map<int, std::pair<QString, QString>> konten;
    std::vector<int> reihenfolge;
    const auto zeilen = db::Zeilen(
        db, QStringLiteral("SELECT m.MG_Nr, m.MName, m.Vorname, b.Be_id, b.Betrag, b.Bezeichnung, b.Notiz, "
                           "m.IBAN, m.BIC "
                           "FROM Mitglieder m INNER JOIN Beitraege b ON b.MG_nr = m.MG_Nr "
                           "WHERE m.Zahlweise = 'B' AND %1 ORDER BY m.MG_Nr, b.Be_id")
                .arg(kOffen));
    for (const QSqlRecord &r : zeilen) {
        const int nr = r.value(0).toInt();
        if (!offen.count(nr)) {
            reihenfolge.push_back(nr);
            namen[nr] = {r.value(1).toString(), r.value(2).toString()};
            konten[nr] = {r.value(7).toString(), r.value(8).toString()};
        }
        offen[nr].push_back({r.value(3).toInt(), CentAusWert(r.value(4)), r.value(5).toString(), r.value(6).toString()});
    }
    std::vector<TMitgliedDebit> debits;
    for (int nr : reihenfolge) {
        TMitgliedDebit m;
        m.debit = DebitAusBeitraegen(nr, namen[nr].first, namen[nr].second, offen[nr]);
        if (m.debit.Summe <= 0)
            continue;   // nothing to collect: no debit, nothing booked
        m.debit.IBAN = konten[nr].first;
        m.debit.BIC = konten[nr].second;
        m.MName = namen[nr].first;
        m.Vorname = namen[nr].second;
        for (const TOffenerBeitrag &e : offen[nr])
            m.beIds.push_back(e.BeId);
        debits.push_back(std::move(m));
    }
    return debits;
}

} // namespace

QString AllgemeinerBetrag(qint64 cent)
{
    const bool negativ = cent < 0;
    const quint64 betrag = negativ ? quint64(-(cent + 1)) + 1 : quint64(cent);
    QString text = QString::number(betrag / 100);
    const quint64 rest = betrag % 100;
    if (rest != 0) {
        text += u',' + QStringLiteral("%1").arg(rest, 2, 10, QChar(u'0'));
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return negativ ? u'-' + text : text;
}

TSepaDebit DebitAusBeitraegen(int mgNr, const QString &name, const QString &vorname,
                              const std::vector<TOffenerBeitrag> &eintraege)
{
    TSepaDebit d;
    d.MG_Nr = mgNr;
    d.Name = name + u' ' + vorname;
    for (size_t i = 0; i < eintraege.size(); ++i) {
        const TOffenerBeitrag &e = eintraege[i];
        d.Summe += e.Cent;
        if (i == 0)
            d.Verwendungszweck = e.Bezeichnung;
        else
            d.Verwendungszweck += u' ' + AllgemeinerBetrag(e.Cent) + u' ' + e.Bezeichnung + u' ' + e.Notiz.trimmed();
    }
    d.EndToEndBasis = (eintraege.empty() ? QString() : eintraege.front().Bezeichnung) + QString::number(mgNr);
    d.EndToEndBasis.remove(u' ');
    return d;
}

std::optional<QDate> FaelligkeitLesen(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString FaelligkeitFehler(const QString &text)
{
    return QStringLiteral("\"%1\" ist kein gültiges Datum (TT.MM.JJJJ).").arg(text.trimmed());
}

QString KeineBankleitzahlenMeldung()
{
    return QStringLiteral("Es sind keine Bankleitzahlen geladen, daher können die BIC-Nummern nicht überprüft werden.\n"
                          "Die Bankleitzahlen lesen Sie unter \"Extras\" - \"Bankleitzahl\" mit \"Importieren\" aus "
                          "der Bankleitzahlendatei der Deutschen Bundesbank ein.");
}

QString GlaeubigerPruefen(const TGlaeubigerKonto &konto)
{
    QStringList fehler;
    if (!IbanGueltig(konto.IBAN))
        fehler << QStringLiteral("Die IBAN Ihres Vereins \"%1\" (Grundeinstellungen, MGIBAN) ist nicht gültig.")
                      .arg(konto.IBAN.trimmed());
    if (!BicGueltig(konto.BIC))
        fehler << QStringLiteral("Die BIC Ihres Vereins \"%1\" (Grundeinstellungen, MGBIC) ist nicht gültig.")
                      .arg(konto.BIC.trimmed());
    if (!CheckGlaeubigerId(konto.GlaeubigerID.trimmed()))
        fehler << QStringLiteral("Die Gläubiger-ID \"%1\" (Grundeinstellungen, GlaeubigerID) ist nicht gültig.")
                      .arg(konto.GlaeubigerID.trimmed());
    if (SepaCleanText(konto.Kontoinhaber).trimmed().isEmpty())
        fehler << QStringLiteral("Der Kontoinhaber Ihres Vereins (Grundeinstellungen, MGKontoinhaber) fehlt.");
    return fehler.join(u'\n');
}

TNachholung AbrechnungslaufNachholen(const QSqlDatabase &db)
{
    TNachholung n;
    std::optional<db::TTransaktion> t;
    std::vector<TVermerk> vermerke;
    try {
        if (!db.isValid() || !db.isOpen() || !db::TabelleVorhanden(db, kVermerke) || VermerkeLesen(db).empty())
            return n;
        // Under the write lock no run of another program is between its
        // note and its booking; without it (a database that cannot be written
        // or that another program holds) the notes stay as they are.
        if (!db::Schreibgeschuetzt(db)) {
            try {
                t.emplace(db, db::TTransaktion::Schreiben);
            } catch (const db::TDatenbankFehler &) {
            }
        }
        vermerke = VermerkeLesen(db);
    } catch (const db::TDatenbankFehler &) {
        return n;   // the database cannot be read: the next start looks again
    }
    const bool gesperrt = t.has_value();
    QSet<QString> benannt;
    for (const TVermerk &v : vermerke)
        if (!v.Neu.isEmpty())
            benannt.insert(v.Neu);

    QStringList absaetze;
    std::vector<qint64> erledigt;
    for (const TVermerk &v : vermerke) {
        if (v.Neu.isEmpty()) {
            // Never booked: its new file goes, a former file stays.
            if (!gesperrt) {
                n.Offen = true;
                continue;
            }
            ResteEntfernen(v.Ziel, benannt);
            erledigt.push_back(v.Id);
            absaetze << LaufText(v) +
                            QStringLiteral(" wurde unterbrochen, bevor etwas gebucht war: Es ist nichts gebucht, und "
                                           "die Datei \"%1\" wurde nicht geschrieben (eine frühere Datei dieses "
                                           "Namens ist unverändert). Starten Sie den Abrechnungslauf erneut.")
                                .arg(QDir::toNativeSeparators(v.Ziel));
            continue;
        }
        const QString neuName = QFileInfo(v.Neu).fileName();
        const auto offen = [&](const QString &grund) {
            n.Offen = true;
            n.Warnung = true;
            n.OffeneZiele << v.Ziel;
            absaetze << Unterbrochen(v) + u' ' +
                            QStringLiteral("Seine Datei für die Bank konnte noch nicht an ihren Platz %1 gelegt "
                                           "werden. %2 Die fertige Datei liegt unter dem Namen \"%3\" in diesem "
                                           "Ordner; sobald er wieder beschrieben werden kann, legt der nächste Start "
                                           "von Mitglieder sie an ihren Platz. Geben Sie bis dahin keine andere Datei "
                                           "dieses Namens an die Bank.")
                                .arg(DateiBeschreibung(v), grund, neuName);
        };
        const QByteArray neu = QFile::encodeName(v.Neu);
        if (QFileInfo::exists(v.Neu)) {
            if (std::rename(neu.constData(), QFile::encodeName(v.Ziel).constData()) != 0) {
                offen(Hindernis(v.Ziel, errno));
                continue;
            }
            OrdnerAufPlatte(QFileInfo(v.Ziel).absolutePath());
            erledigt.push_back(v.Id);
            absaetze << Unterbrochen(v) + u' ' +
                            QStringLiteral("Seine Datei für die Bank wurde jetzt fertiggestellt: %1.").arg(DateiBeschreibung(v));
            continue;
        }
        if (!QFileInfo(QFileInfo(v.Ziel).absolutePath()).isDir()) {
            offen(Hindernis(v.Ziel, ENOENT));
            continue;
        }
        int fehlernummer = 0;
        switch (ZielPruefen(v, &fehlernummer)) {
        case TZiel::Gleich:
            // Put in place before the run ended: only the note was left.
            erledigt.push_back(v.Id);
            if (gesperrt)
                absaetze << Unterbrochen(v) + u' ' +
                                QStringLiteral("Seine Datei für die Bank liegt vollständig an ihrem Platz: %1.")
                                    .arg(DateiBeschreibung(v));
            break;
        case TZiel::Unlesbar:
            offen(Hindernis(v.Ziel, fehlernummer));
            break;
        case TZiel::Fehlt:
        case TZiel::Anders: {
            // Removed by hand: nothing can finish it.
            erledigt.push_back(v.Id);
            n.Warnung = true;
            QString text = Unterbrochen(v) + u' ' +
                           QStringLiteral("Seine Datei für die Bank ist nicht mehr vorhanden (weder %1 noch die "
                                          "fertige Datei \"%2\" in diesem Ordner).")
                               .arg(DateiBeschreibung(v), neuName);
            if (QFileInfo::exists(v.Ziel))
                text += QStringLiteral(" Die Datei, die dort liegt, ist nicht die dieses Laufs: geben Sie sie nicht an "
                                       "die Bank.");
            text += v.Gebucht ? QStringLiteral(" Damit die Beträge eingezogen werden, löschen Sie bei diesen Beiträgen "
                                               "das Datum unter \"Bezahlt\" (Reiter \"Abrechnung\" der Mitglieder) "
                                               "und starten Sie den Abrechnungslauf erneut.")
                              : QStringLiteral(" Starten Sie den Abrechnungslauf erneut.");
            absaetze << text;
            break;
        }
        }
    }
    if (!erledigt.empty()) {
        if (!gesperrt) {
            n.Offen = true;
        } else {
            try {
                for (qint64 id : erledigt)
                    db::Ausfuehren(db, QStringLiteral("DELETE FROM LastschriftdateiOffen WHERE Id = :id"),
                                   {{QStringLiteral(":id"), id}});
                t->Commit();
            } catch (const db::TDatenbankFehler &f) {
                n.Offen = true;
                n.Warnung = true;
                absaetze << QStringLiteral("Der Vermerk dazu in der Mitgliederdatenbank konnte nicht gelöscht werden; "
                                           "der nächste Start prüft ihn erneut.\n") +
                                f.Text();
            }
        }
    }
    n.Text = absaetze.join(QStringLiteral("\n\n"));
    return n;
}

void AbrechnungslaufNachholen(const QSqlDatabase &db, IUserDialogs &dialoge)
{
    const TNachholung n = AbrechnungslaufNachholen(db);
    if (!n.Text.isEmpty())
        dialoge.MessageDlg(n.Text, n.Warnung ? MsgType::Warning : MsgType::Information, mbOK);
}

TAbrechnungslauf::TAbrechnungslauf(std::function<QSqlDatabase()> verbindung, const tSetupdaten &setupdaten,
                                   IUserDialogs &dialoge)
    : Jetzt([] { return QDateTime::currentDateTime(); }), NeueId(&SepaNeueId), m_verbindung(std::move(verbindung)),
      m_setupdaten(setupdaten), m_dialoge(dialoge)
{
}

void TAbrechnungslauf::Log(const QString &zeile)
{
    m_protokoll << zeile;
    if (ProtokollGeaendert)
        ProtokollGeaendert(m_protokoll);
}

void TAbrechnungslauf::Hinweis(const QString &zeile)
{
    m_hinweise << zeile;
    Log(zeile);
}

void TAbrechnungslauf::LogLeeren()
{
    m_protokoll = m_hinweise;
    if (ProtokollGeaendert)
        ProtokollGeaendert(m_protokoll);
}

void TAbrechnungslauf::Fehler(const QString &text)
{
    // In the log first, so that the window shows it beside the message.
    for (const QString &zeile : text.split(u'\n'))
        Log(zeile);
    m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
}

// Shows the design with that title (the lowest id of several), with
// `abwarten` until the user closed its preview; false when there is none.
bool TAbrechnungslauf::DesignZeigen(const QString &titel, bool abwarten)
{
    const auto id = TDesignTabelle(m_verbindung()).IdMitTitel(titel);
    if (!id)
        return false;
    if (abwarten && VorschauAbwarten)
        VorschauAbwarten(*id);
    else if (Vorschau)
        Vorschau(*id);
    return true;
}

TLaufErgebnis TAbrechnungslauf::RunBilling(const TAbrechnungsAuftrag &auftrag)
{
    // Every run starts with an empty log: its refusals are logged, and they
    // must not stand below the end of the run before.
    m_hinweise.clear();
    LogLeeren();
    const auto faelligkeit = FaelligkeitLesen(auftrag.Faelligkeit);
    if (!faelligkeit) {
        Fehler(FaelligkeitFehler(auftrag.Faelligkeit));
        return TLaufErgebnis::Fehler;
    }
    const QSqlDatabase db = m_verbindung();
    bool gebucht = false;   // the run wrote its file and committed its bookings
    try {
        BankfunktionenAnmelden(db);

        // A run ended from outside is finished first; the file of a booked
        // run that still cannot be put in place is not replaced by this one.
        const TNachholung nachgeholt = AbrechnungslaufNachholen(db);
        if (!nachgeholt.Text.isEmpty()) {
            for (const QString &zeile : nachgeholt.Text.split(u'\n'))
                Hinweis(zeile);
            m_dialoge.MessageDlg(nachgeholt.Text, nachgeholt.Warnung ? MsgType::Warning : MsgType::Information, mbOK);
        }
        const QString ziel = auftrag.Dateiname.trimmed();
        const QString zielPfad = ziel.isEmpty() ? QString() : TDateiSchreiber(ziel).Pfad();
        if (!zielPfad.isEmpty() && nachgeholt.OffeneZiele.contains(zielPfad)) {
            Fehler(QStringLiteral("Die Datei \"%1\" eines früheren Abrechnungslaufs liegt noch nicht an ihrem Platz; "
                                  "dieser Lauf ersetzt sie nicht.\n")
                       .arg(QDir::toNativeSeparators(zielPfad)) +
                   kNichtsGeschrieben);
            return TLaufErgebnis::Fehler;
        }

        // 1. The list of everything to be billed; the run goes on once the
        // user has closed it.
        if (auftrag.ListeDrucken && !DesignZeigen(kDesignAbrechnungsliste, true))
            Hinweis(QStringLiteral("Der Report \"%1\" wurde nicht gefunden.").arg(kDesignAbrechnungsliste));

        // 2. Bank data of everyone who pays by direct debit. A member without
        // BIC is debited by IBAN only.
        const auto falsch = db::Zeilen(db, QStringLiteral("SELECT MG_Nr FROM Mitglieder WHERE Zahlweise = 'B' "
                                                          "AND (CheckIban(IBAN) = 0 "
                                                          "OR (TRIM(COALESCE(BIC, '')) <> '' AND CheckBic(BIC) = 0))"));
        if (!falsch.empty()) {
            m_dialoge.MessageDlg(QStringLiteral("Bei %1 Mitglied(er) ist die Bankverbindung offensichtlich falsch!")
                                     .arg(falsch.size()),
                                 MsgType::Warning, mbOK);
            if (DesignZeigen(kDesignBankverbindungscheck))
                Fehler(QStringLiteral("Abrechungslauf wurde abgebrochen (Fehler 90)"));
            else
                Fehler(QStringLiteral("Der Report \"Bankverbindungscheck\" wurde nicht gefunden! (Fehler 91)"));
            return TLaufErgebnis::Fehler;
        }
        LogLeeren();
        Log(QStringLiteral("BIC- und IBAN-Check i.O."));
        Log(Strichlinie());

        // 3. BICs the bank-code table does not know.
        if (auftrag.BicPruefen) {
            QSet<QString> bekannt;
            for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT DISTINCT BicNorm(BIC) FROM blz "
                                                                     "WHERE TRIM(COALESCE(BIC, '')) <> ''")))
                bekannt.insert(r.value(0).toString());
            // Without bank codes no BIC can be found in the table: that is
            // said once, and no member is reported.
            const bool geladen = !bekannt.isEmpty();
            if (!geladen)
                m_dialoge.MessageDlg(KeineBankleitzahlenMeldung(), MsgType::Information, mbOK);
            int unbekannt = 0;
            for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT BicNorm(BIC) FROM Mitglieder WHERE Zahlweise = 'B' "
                                                                     "AND COALESCE(ZusammenmitMgNr, 0) = 0 "
                                                                     "AND TRIM(COALESCE(BIC, '')) <> ''")))
                if (geladen && !bekannt.contains(r.value(0).toString()))
                    ++unbekannt;
            if (unbekannt > 0) {
                m_dialoge.MessageDlg(QStringLiteral("Bei %1 Mitglied(er) ist vermutlich die BIC-Nr. falsch!").arg(unbekannt),
                                     MsgType::Warning, mbOK);
                if (!DesignZeigen(kDesignBankleitzahlencheck)) {
                    Fehler(QStringLiteral("Der Report \"Bankleitzahlencheck\" wurde nicht gefunden! (Fehler 93)"));
                    return TLaufErgebnis::Fehler;
                }
                if (m_dialoge.MessageDlg(QStringLiteral("Abrechnungslauf fortführen?"), MsgType::Confirmation,
                                         mbOK | mbCancel)
                    != MsgResult::Ok) {
                    Log(kNichtsGeschrieben);
                    return TLaufErgebnis::Abgebrochen;
                }
            }
            LogLeeren();
            Log(geladen ? QStringLiteral("BIC-Nummern überprüft")
                        : QStringLiteral("BIC-Nummern nicht überprüft: keine Bankleitzahlen geladen"));
            Log(Strichlinie());
        }

        // The run is noted before its file is begun; the note goes when the
        // run ends, unless it is ended from outside.
        std::optional<TLaufVermerk> vermerk;
        if (!zielPfad.isEmpty())
            vermerk.emplace(db, zielPfad, Jetzt());

        // 4. The open entries of everyone who pays by direct debit, read and
        // booked under one write lock: the checks below, the file and the
        // booking all take these rows. A refusal gives the lock back before
        // it is shown.
        std::optional<db::TTransaktion> t(std::in_place, db, db::TTransaktion::Schreiben);
        const std::vector<TMitgliedDebit> debits = Lastschriften(db);
        if (debits.empty()) {
            Log(QStringLiteral("Es sind keine Beträge für eine Lastschrift zu verbuchen"));
            Log(Strichlinie());
            Log(Strichlinie());
            t->Commit();
            t.reset();
            m_dialoge.MessageDlg(QStringLiteral("Für den Bankeinzug sind keine Beträge zu verbuchen"),
                                 MsgType::Information, mbOK);
        } else {
            // A debit the bank's schema refuses: a name of which the cleaning
            // leaves nothing (no Latin letter, digit or sign).
            QStringList ohneName;
            for (const TMitgliedDebit &m : debits)
                if (SepaCleanText(m.debit.Name).trimmed().isEmpty())
                    ohneName << QStringLiteral("  Mitglied %1: %2").arg(m.debit.MG_Nr).arg(m.debit.Name.trimmed());
            if (!ohneName.isEmpty()) {
                t.reset();
                Fehler(QStringLiteral("Bei %1 Mitglied(er) fehlt der Name für die Lastschrift: er enthält keine "
                                      "Buchstaben, die die Bank annimmt (A bis Z, Ziffern).\n%2\nBitte den Namen in "
                                      "lateinischer Schrift eintragen.\nDer Abrechnungslauf wurde abgebrochen; es wurde "
                                      "nichts geschrieben und nichts gebucht.")
                           .arg(ohneName.size())
                           .arg(ohneName.join(u'\n')));
                return TLaufErgebnis::Fehler;
            }

            // 5. The creditor's account.
            const TGlaeubigerKonto konto = GetCreditorAccount(m_setupdaten);
            const QString kontoFehler = GlaeubigerPruefen(konto);
            if (!kontoFehler.isEmpty()) {
                t.reset();
                Fehler(QStringLiteral("Der Abrechnungslauf kann nicht ausgeführt werden:\n") + kontoFehler);
                return TLaufErgebnis::Fehler;
            }
            if (auftrag.Dateiname.trimmed().isEmpty()) {
                t.reset();
                Fehler(QStringLiteral("Bitte geben Sie Pfad und Dateinamen für die Weitergabe an Ihre Bank an."));
                return TLaufErgebnis::Fehler;
            }
            Log(QStringLiteral("Bankverbindung Ihres Schützenvereines:"));
            Log(QStringLiteral("IBAN: ") + konto.IBAN + QStringLiteral("   BIC: ") + konto.BIC);
            Log(QStringLiteral("Kontoinhaber: ") + konto.Kontoinhaber);
            Log(konto.Bank);
            Log(Strichlinie());

            // 6. and 7. The file.
            qint64 gesamt = 0;
            for (const TMitgliedDebit &m : debits)
                gesamt += m.debit.Summe;
            const int n = static_cast<int>(debits.size());
            const QString summe = QStringLiteral("Summe: ") + AllgemeinerBetrag(gesamt) + QStringLiteral(" EUR");
            TSepaLastschriften doc;
            doc.Jetzt = Jetzt;
            doc.NeueId = NeueId;
            SepaWriteDebitHeader(doc, konto.IBAN, konto.BIC, *faelligkeit, n, gesamt, konto.GlaeubigerID,
                                 konto.Kontoinhaber);
            Log(QString());
            Log(QString());
            // The two lines of the progress, replaced by the result.
            const auto fortschrittEntfernen = [this] {
                m_protokoll.removeLast();
                m_protokoll.removeLast();
            };
            for (int k = 0; k < n; ++k) {
                const TMitgliedDebit &m = debits[static_cast<size_t>(k)];
                m_protokoll[m_protokoll.size() - 2] = QStringLiteral("%1 %2 %3").arg(k + 1).arg(m.MName, m.Vorname);
                m_protokoll.last() = summe;
                if (ProtokollGeaendert)
                    ProtokollGeaendert(m_protokoll);
                SepaWriteDebit(doc, m.debit.EndToEndBasis, m.debit.Verwendungszweck, m.debit.MG_Nr, m.debit.Summe,
                               m.debit.IBAN, m.debit.Name, m.debit.BIC);
            }

            // 8. The file's bytes are on disk beside the target before the
            // booking, which goes into the same transaction as the reading,
            // with the note of the new file; the file is put in place after
            // the commit: a failed write books nothing, a failed commit leaves
            // no file (a former one stays).
            const QString pfad = ziel;
            TDateiSchreiber datei(pfad);
            if (Schritt)
                Schritt(TLaufSchritt::VorDerDatei);
            if (!SepaWriteDebitFooter(doc, datei)) {
                t.reset();
                fortschrittEntfernen();
                Fehler(datei.Ergebnis().Text() + u'\n' + kNichtsGebucht);
                return TLaufErgebnis::Fehler;
            }
            if (Schritt)
                Schritt(TLaufSchritt::DateiBereit);
            const QByteArray pruefsumme = Pruefsumme(SepaDateiInhalt(doc.Zeilen));
            if (auftrag.AlsBezahltBuchen)
                for (const TMitgliedDebit &m : debits)
                    for (int beId : m.beIds)
                        db::Ausfuehren(db, QStringLiteral("UPDATE Beitraege SET Bezahlt = :d WHERE Be_id = :id"),
                                       {{QStringLiteral(":d"), IsoDate(*faelligkeit)}, {QStringLiteral(":id"), beId}});
            try {
                if (vermerk)
                    vermerk->Buchen(datei, pruefsumme, n, gesamt, *faelligkeit, auftrag.AlsBezahltBuchen);
                t->Commit();
            } catch (const db::TDatenbankFehler &f) {
                datei.Verwerfen();
                t.reset();
                fortschrittEntfernen();
                Fehler(QStringLiteral("Die Beiträge konnten nicht als bezahlt gebucht werden:\n%1\nDie Datei \"%2\" "
                                      "wurde nicht geschrieben; eine bereits vorhandene Datei dieses Namens bleibt "
                                      "unverändert.\n")
                           .arg(f.Text(), QDir::toNativeSeparators(pfad))
                       + kNichtsGebucht);
                return TLaufErgebnis::Fehler;
            }
            t.reset();
            if (Schritt)
                Schritt(TLaufSchritt::Gebucht);
            // A start of the program in the meantime may have put the file in
            // place already.
            if (!datei.Einsetzen() && !DateiIstDa(datei.Pfad(), pruefsumme)) {
                fortschrittEntfernen();
                Fehler(DateiFehltText(datei.Ergebnis(), auftrag.AlsBezahltBuchen, n, gesamt, *faelligkeit));
                return TLaufErgebnis::Fehler;
            }
            if (Schritt)
                Schritt(TLaufSchritt::DateiEingesetzt);
            m_protokoll[m_protokoll.size() - 2] =
                QStringLiteral("%1 Einzugsermächtigung(en) wurden erfolgreich auf %2 geschrieben").arg(n).arg(pfad);
            m_protokoll.last() = summe;
            if (ProtokollGeaendert)
                ProtokollGeaendert(m_protokoll);
            if (auftrag.AlsBezahltBuchen) {
                Log(Strichlinie());
                Log(QStringLiteral("Alle Lastschriftbeträge wurden als bezahlt gebucht"));
            }
            gebucht = true;
        }
    } catch (const db::TDatenbankFehler &f) {
        Fehler(QStringLiteral("Der Abrechnungslauf wurde abgebrochen; es wurde nichts geschrieben und nichts gebucht.\n")
               + f.Text());
        return TLaufErgebnis::Fehler;
    }
    try {
        return Rechnungen(db);
    } catch (const db::TDatenbankFehler &f) {
        Fehler((gebucht ? QStringLiteral("Die Lastschriften sind geschrieben und gebucht, ") : QString())
               + QStringLiteral("die Rechnungen können nicht gezeigt werden:\n") + f.Text());
        return TLaufErgebnis::Fehler;
    }
}

// 9. The invoices of everything still open.
TLaufErgebnis TAbrechnungslauf::Rechnungen(const QSqlDatabase &db)
{
    if (!DesignZeigen(kDesignRechnungen))
        Log(QStringLiteral("Der Report \"%1\" wurde nicht gefunden.").arg(kDesignRechnungen));
    qint64 offen = 0;
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT b.Betrag FROM Beitraege b WHERE %1").arg(kOffen)))
        offen += CentAusWert(r.value(0));
    Log(Strichlinie());
    Log(AllgemeinerBetrag(offen) + QStringLiteral(" EUR als Rechungen ausgedruckt"));
    Log(QString(40, u'='));
    Log(QString());
    Log(QStringLiteral("Abrechnungslauf ist erfolgreich beendet"));
    return TLaufErgebnis::Beendet;
}

} // namespace orvo
