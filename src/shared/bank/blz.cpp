/*
 * Imports the central bank's fixed-column bank-code file into the table "blz" plus a side table of
 * IBAN rules, and answers searches and look-ups on both. ImportBlzFile parses every line with
 * ParseBlzZeile into memory first, then empties and refills both tables inside one transaction,
 * and builds the search index on Ort only after the commit. BicSuchen, IbanRegel and
 * MakeIbanMitRegel read back what the import stored, and IbanZumSpeichern acts on the check flag
 * MakeIbanMitRegel sets. Code that touches the rule table checks first that it exists, because
 * only an import creates it.
 */
#include "shared/bank/blz.h"

#include "platform/sortiertext.h"
#include "platform/sql.h"
#include "platform/suchtext.h"
#include "shared/bank/iban.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace orvo {

namespace {

// The IBAN rule of each bank code, kept beside the table "blz" (whose columns
// are fixed) and replaced with it by every import.
const QString kRegelTabelle = QStringLiteral("BLZ_IbanRegel");

bool IstZiffer(QChar c) { return c >= u'0' && c <= u'9'; }

// Escapes the LIKE wildcards with a backslash and appends % for a begins-with match; the backslash
// itself is doubled first so the escapes added after it are not doubled again. The query must say
// ESCAPE '\'. Example: "12_3" becomes "12\_3%".
QString LikeMuster(const QString &text)
{
    QString s = text;
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'%', QStringLiteral("\\%"));
    s.replace(u'_', QStringLiteral("\\_"));
    return s + u'%';
}

// Case-insensitive like SQLite's table names. BlzAlleLoeschen and IbanRegel ask this first, since
// a database that never had an import has no rule table.
bool RegelTabelleVorhanden(QSqlDatabase &db)
{
    return db.tables().contains(kRegelTabelle, Qt::CaseInsensitive);
}

} // namespace

std::optional<TBlzSatz> ParseBlzZeile(const QString &zeile)
{
    // Nine characters are the least that hold the code and the main-record flag.
    if (zeile.size() < 9)
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (!IstZiffer(zeile[i]))
            return std::nullopt;
    // A code starting with 0 is rejected too, so "01234567" + "1" gives nullopt.
    if (zeile[0] == u'0' || (zeile[8] != u'1' && zeile[8] != u'2'))
        return std::nullopt;
    TBlzSatz s;
    // The documented columns are 1-based, the offsets here 0-based (column 68 is index 67); mid
    // past the end of a short line gives an empty or shortened value.
    s.Blz = zeile.left(8).toLongLong();
    s.EB = zeile[8].unicode() - u'0';
    s.PLZ = zeile.mid(67, 5);
    s.Ort = zeile.mid(72, 35).left(kBlzOrtBreite);
    s.Name = zeile.mid(107, 27);
    s.BIC = zeile.mid(139, 11);
    s.PZM = zeile.mid(150, 2);
    s.IbanRegel = zeile.mid(168, 6);
    return s;
}

TBlzImportErgebnis ImportBlzFile(QSqlDatabase db, const QString &dateiname, const QString &plzFilter,
                                 const TBlzFortschritt &fortschritt, const TBlzImportOptionen &optionen)
{
    TBlzImportErgebnis erg;
    QFile datei(dateiname);
    if (!datei.open(QIODevice::ReadOnly)) {
        erg.Fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                         .arg(dateiname, datei.errorString());
        return erg;
    }
    const QByteArray inhalt = datei.readAll();
    if (datei.error() != QFileDevice::NoError) {
        erg.Fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                         .arg(dateiname, datei.errorString());
        return erg;
    }
    datei.close();

    // Read and check the whole file before anything in the table changes.
    std::vector<TBlzSatz> saetze;
    // Only a capacity hint; a wrong estimate costs reallocations, not results.
    saetze.reserve(size_t(inhalt.size() / 170 + 1));
    // -1 matches no real bank code, so a first record without BIC keeps its blank BIC.
    qint64 vorigeBlz = -1;
    QString vorigeBic;
    bool mitRegel = false;
    // Counts every physical line, blank ones included, so the numbers in Uebersprungen match the
    // file's lines.
    int zeilenNr = 0;
    qsizetype pos = 0;
    while (pos < inhalt.size()) {
        qsizetype ende = inhalt.indexOf('\n', pos);
        if (ende < 0)
            ende = inhalt.size();
        QByteArrayView roh(inhalt.constData() + pos, ende - pos);
        // For a last line without newline ende is the size, so pos becomes size + 1 and the loop
        // ends.
        pos = ende + 1;
        ++zeilenNr;
        if (roh.endsWith('\r'))
            roh.chop(1);
        // Latin-1 maps each byte to one character, so character offsets in ParseBlzZeile equal
        // byte offsets.
        const QString zeile = QString::fromLatin1(roh);
        if (zeile.trimmed().isEmpty())
            continue;
        std::optional<TBlzSatz> satz = ParseBlzZeile(zeile);
        if (!satz) {
            // Recorded before the postal-code filter, so an unreadable line is reported whatever
            // the filter.
            erg.Uebersprungen.append(zeilenNr);
            continue;
        }
        // Filtered before the BIC carry-over below, so a record outside the filter never lends its
        // BIC.
        if (!plzFilter.isEmpty() && !zeile.mid(67).startsWith(plzFilter))
            continue;
        if (optionen.OrtBreite != kBlzOrtBreite)
            satz->Ort = zeile.mid(72, 35).left(optionen.OrtBreite);
        // A branch without BIC takes its bank's BIC from an imported record
        // before it: the one just before, or (as the caller chooses) the last
        // one that had a BIC.
        const bool ohneBic = satz->BIC.trimmed().isEmpty();
        if (ohneBic && satz->Blz == vorigeBlz)
            satz->BIC = vorigeBic;
        // Example with A (BIC X), B (other code, no BIC), A (no BIC): VorigeZeile remembers B, so
        // the second A stays blank; LetzteZeileMitBic still remembers A with X, so it gets X.
        // Under VorigeZeile a copied BIC is remembered too, so it passes down a run of same-code
        // branches.
        if (!ohneBic || optionen.Uebertrag == TBicUebertrag::VorigeZeile) {
            vorigeBlz = satz->Blz;
            vorigeBic = satz->BIC;
        }
        if (!satz->IbanRegel.trimmed().isEmpty())
            mitRegel = true;
        saetze.push_back(std::move(*satz));
    }
    // Judged only from the records kept after the filter.
    erg.OhneIbanRegeln = !mitRegel;
    // Returns before any transaction starts, so the table stays as it was.
    if (saetze.empty()) {
        erg.Fehler = plzFilter.isEmpty()
            ? QStringLiteral("Die Datei %1 enthält keine Bankleitzahlen. "
                             "Die Bankleitzahlen bleiben unverändert.").arg(dateiname)
            : QStringLiteral("Die Datei %1 enthält keine Bankleitzahlen mit der Postleitzahl %2. "
                             "Die Bankleitzahlen bleiben unverändert.").arg(dateiname, plzFilter);
        return erg;
    }

    // Held in an optional so it can be started inside try and reset (rolled back) from the lambda.
    std::optional<db::TTransaktion> transaktion;
    // Clears Zeilen and returns a copy of the result for the early returns below.
    auto fehlschlag = [&](const QString &text) {
        transaktion.reset();   // rolls back
        erg.Ok = false;
        erg.Zeilen = 0;
        erg.Fehler = QStringLiteral("Die Bankleitzahlen konnten nicht gespeichert werden: %1. "
                                    "Die Bankleitzahlen bleiben unverändert.").arg(text);
        return erg;
    };
    try {
        transaktion.emplace(db);
    } catch (const db::TDatenbankFehler &f) {
        erg.Fehler = QStringLiteral("Die Bankleitzahlen konnten nicht gespeichert werden: %1").arg(f.Text());
        return erg;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (BLZ INTEGER PRIMARY KEY, "
                               "Regel TEXT COLLATE NOCASE)").arg(kRegelTabelle))
        || !q.exec(QStringLiteral("DELETE FROM blz"))
        || !q.exec(QStringLiteral("DELETE FROM %1").arg(kRegelTabelle)))
        return fehlschlag(q.lastError().text());

    QSqlQuery ins(db);
    QSqlQuery regel(db);
    if (!ins.prepare(QStringLiteral("INSERT INTO blz (BLZ, eb, PLZ, Ort, Name, BIC, PZM) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)")))
        return fehlschlag(ins.lastError().text());
    // OR REPLACE because BLZ is the rule table's primary key and one bank code can be written
    // twice (see the condition below).
    if (!regel.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (BLZ, Regel) VALUES (?, ?)")
                           .arg(kRegelTabelle)))
        return fehlschlag(regel.lastError().text());
    qint64 letzteRegelBlz = -1;
    int anzahl = 0;
    for (const TBlzSatz &s : saetze) {
        ins.bindValue(0, s.Blz);
        ins.bindValue(1, s.EB);
        ins.bindValue(2, s.PLZ);
        ins.bindValue(3, s.Ort);
        ins.bindValue(4, s.Name);
        ins.bindValue(5, s.BIC);
        ins.bindValue(6, s.PZM);
        if (!ins.exec())
            return fehlschlag(ins.lastError().text());
        // The main record's rule stands for the bank code.
        if ((s.Blz != letzteRegelBlz || s.EB == 1) && !s.IbanRegel.trimmed().isEmpty()) {
            regel.bindValue(0, s.Blz);
            regel.bindValue(1, s.IbanRegel);
            if (!regel.exec())
                return fehlschlag(regel.lastError().text());
            letzteRegelBlz = s.Blz;
        }
        ++anzahl;
        // Asked every tenth row; a cancel rolls back, leaving Ok false and Zeilen 0.
        if (fortschritt && anzahl % 10 == 0 && !fortschritt(anzahl)) {
            transaktion.reset();
            erg.Abgebrochen = true;
            erg.Fehler = QStringLiteral("Der Import wurde abgebrochen. Die Bankleitzahlen bleiben unverändert.");
            return erg;
        }
    }
    // Releases both statements so none is still active when the transaction commits.
    ins.finish();
    regel.finish();
    try {
        transaktion->Commit();
    } catch (const db::TDatenbankFehler &f) {
        return fehlschlag(f.Text());
    }
    erg.Ok = true;
    erg.Zeilen = anzahl;
    // Runs after the commit and its outcome is not checked, so Ok stays true whatever it does.
    SuchIndexAnlegen(db, QStringLiteral("blz"), QStringLiteral("Ort"));
    return erg;
}

// Lists at most 20 skipped line numbers, then an ellipsis.
QString TBlzImportErgebnis::Meldung() const
{
    QString text = QString::number(Zeilen) + QStringLiteral(" geladen.");
    if (!Uebersprungen.isEmpty()) {
        QStringList nummern;
        for (int i = 0; i < Uebersprungen.size() && i < 20; ++i)
            nummern << QString::number(Uebersprungen[i]);
        if (Uebersprungen.size() > 20)
            nummern << QStringLiteral("…");
        text += (Uebersprungen.size() == 1 ? QStringLiteral("\nZeile %1 beginnt nicht mit einer Bankleitzahl und wurde "
                                                            "übersprungen.")
                                           : QStringLiteral("\nDie Zeilen %1 beginnen nicht mit einer Bankleitzahl und "
                                                            "wurden übersprungen."))
                    .arg(nummern.join(QStringLiteral(", ")));
    }
    if (OhneIbanRegeln)
        text += QStringLiteral("\nDie Datei enthält keine IBAN-Regeln: eine aus Bankleitzahl und Kontonummer "
                               "berechnete IBAN wird zur Prüfung markiert.");
    return text;
}

bool BlzAlleLoeschen(QSqlDatabase db, QString *fehler)
{
    // Asked before the transaction; without a rule table only "blz" is emptied.
    const bool regeln = RegelTabelleVorhanden(db);
    try {
        db::TTransaktion transaktion(db);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM blz"));
        if (regeln)
            db::Ausfuehren(db, QStringLiteral("DELETE FROM %1").arg(kRegelTabelle));
        transaktion.Commit();
    } catch (const db::TDatenbankFehler &f) {
        if (fehler)
            *fehler = f.Text();
        return false;
    }
    return true;
}

QString BlzSpalten()
{
    return QStringLiteral("rowid AS RowNr, PLZ, Ort, BLZ, Name, BIC, eb");
}

QString BlzListenOrdnung()
{
    return QStringLiteral("ORDER BY ") + SortiertextOrdnung({QStringLiteral("Ort")});
}

TBlzAbfrage BlzSuchAbfrage(const QString &plz, const QString &ort, const QString &blz)
{
    TBlzAbfrage a;
    // Postal code takes precedence over place, place over bank code; the later inputs are then
    // ignored.
    const QString kopf = QStringLiteral("SELECT %1 FROM blz ").arg(BlzSpalten());
    // Places and banks in German alphabetical order.
    const QString ordnung =
        QStringLiteral(" ORDER BY eb, ") + SortiertextOrdnung({QStringLiteral("Ort"), QStringLiteral("Name")});
    if (!plz.isEmpty()) {
        a.Sql = kopf + QStringLiteral("WHERE PLZ LIKE ? ESCAPE '\\'") + ordnung;
        a.Werte << LikeMuster(plz);
    } else if (!ort.isEmpty()) {
        // The place begins with what is typed, letter case folded (also of
        // umlauts); a name longer than the stored 17 characters by its start.
        QString eingabe = ort;
        if (!eingabe.endsWith(u'*'))
            eingabe += u'*';
        TSuchBedingung b = SuchBedingung(QStringLiteral("Ort"), eingabe, QStringLiteral("ort"), kBlzOrtBreite);
        // An input that gives no condition lists the whole table, ordered by place only.
        if (b.Sql.isEmpty()) {
            a.Sql = kopf + BlzListenOrdnung();
            return a;
        }
        // The named parameters become positional ones, so Werte must be appended in the same order
        // as the placeholders are replaced.
        for (const auto &[name, wert] : b.Parameter) {
            b.Sql.replace(name, QStringLiteral("?"));
            a.Werte << wert;
        }
        a.Sql = kopf + QStringLiteral("WHERE ") + b.Sql + ordnung;
    } else if (!blz.isEmpty()) {
        a.Sql = kopf + QStringLiteral("WHERE BLZ = ?") + ordnung;
        bool ok = false;
        const qlonglong zahl = blz.trimmed().toLongLong(&ok);
        // Non-numeric input is bound as text and then finds no row.
        a.Werte << (ok ? QVariant(zahl) : QVariant(blz));
    } else {
        a.Sql = kopf + BlzListenOrdnung();
    }
    return a;
}

bool BankleitzahlenGeladen(QSqlDatabase db)
{
    QSqlQuery q(db);
    // Asks for a BIC, not merely a row, so a table holding only rows without BIC counts as not
    // loaded.
    return q.exec(QStringLiteral("SELECT 1 FROM blz WHERE TRIM(COALESCE(BIC, '')) <> '' LIMIT 1")) && q.next();
}

QString BicSuchen(QSqlDatabase db, const QString &blz)
{
    bool ok = false;
    const qlonglong zahl = blz.trimmed().toLongLong(&ok);
    // Non-numeric input returns empty without querying.
    if (!ok)
        return QString();
    QSqlQuery q(db);
    // The main record wins; among the rest the first in stored order.
    q.prepare(QStringLiteral("SELECT BIC FROM blz WHERE BLZ = ? AND TRIM(COALESCE(BIC, '')) <> '' "
                             "ORDER BY CASE WHEN eb = 1 THEN 0 ELSE 1 END, rowid LIMIT 1"));
    q.addBindValue(zahl);
    if (q.exec() && q.next())
        return q.value(0).toString().trimmed();
    return QString();
}

QString IbanRegel(QSqlDatabase db, const QString &blz)
{
    bool ok = false;
    const qlonglong zahl = blz.trimmed().toLongLong(&ok);
    if (!ok || !RegelTabelleVorhanden(db))
        return QString();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Regel FROM %1 WHERE BLZ = ?").arg(kRegelTabelle));
    q.addBindValue(zahl);
    if (q.exec() && q.next())
        return q.value(0).toString().trimmed();
    return QString();
}

TIbanVorschlag MakeIbanMitRegel(QSqlDatabase db, const QString &blz, const QString &konto)
{
    TIbanVorschlag v;
    v.IBAN = MakeIban(blz, konto);
    bool bekannt = false;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM blz WHERE BLZ = ? LIMIT 1"));
        q.addBindValue(blz.toLongLong());
        bekannt = q.exec() && q.next();
    }
    const QString regel = IbanRegel(db, blz);
    // Order of the checks: unknown bank code, then no stored rule, then a rule other than
    // "000000"; only "000000" leaves PruefungNoetig false and Hinweis empty.
    if (!bekannt) {
        v.PruefungNoetig = true;
        v.Hinweis = QStringLiteral("Die Bankleitzahl %1 steht nicht in der Bankleitzahlen-Tabelle. "
                                   "Die IBAN %2 muss manuell überprüft werden.").arg(blz, v.IBAN);
    } else if (regel.isEmpty()) {
        // Imported before the rules were kept: the rule is not known.
        v.PruefungNoetig = true;
        v.Hinweis = QStringLiteral("Die IBAN-Regel der Bankleitzahl %1 ist nicht bekannt; bitte die "
                                   "Bankleitzahlen neu importieren. Die IBAN %2 muss manuell überprüft werden.")
                        .arg(blz, v.IBAN);
    } else if (regel != QStringLiteral("000000")) {
        v.PruefungNoetig = true;
        v.Hinweis = QStringLiteral("Für die Bankleitzahl %1 gilt die IBAN-Regel %2 der Bank. "
                                   "Die berechnete IBAN %3 muss manuell überprüft werden.")
                        .arg(blz, regel, v.IBAN);
    }
    return v;
}

std::optional<QString> IbanZumSpeichern(const QString &eingegeben, const TIbanVorschlag &vorschlag)
{
    // An empty computed IBAN is never stored.
    if (vorschlag.IBAN.isEmpty())
        return std::nullopt;
    // A computed IBAN that needs a check is stored only when nothing was entered; otherwise the
    // entry stays.
    if (vorschlag.PruefungNoetig && !eingegeben.trimmed().isEmpty())
        return std::nullopt;
    return vorschlag.IBAN;
}

} // namespace orvo
