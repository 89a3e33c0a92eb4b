/*
 * Keeps the club table of the competition database: it reads names and lists, checks and stores
 * clubs from the club dialog, and fills in missing clubs from the member database through
 * TMitgliederZugriff. Each call fetches its connection from the stored function. Every write runs
 * inside a db::TTransaktion that is committed only after all its statements succeeded. Numbers are
 * compared as six-digit texts, so look-ups pad with Sechsstellig and inserts pad the integer from
 * the member database the same way. Anfuegen is the one insert path for taken-over clubs, used by
 * ClubName for one club and by TakeOverClubs for all.
 */
#include "registration/clubs/vereine.h"

#include "core/massenloeschung/massenloeschung.h"
#include "platform/sortiertext.h"
#include "platform/sql.h"
#include "platform/sanduhr.h"

#include <QCursor>

namespace orvo {

namespace {

// Returned by ClubName when neither the club table nor the member database yields a name; an empty
// text instead marks member-number mode.
const QString kUnbekannt = QStringLiteral("unbekannt");

// The columns are read by name, so the column order of SELECT * does not matter; the braces follow
// the member order of TVereinsdaten.
TVereinsdaten AusZeile(const QSqlRecord &r)
{
    return {r.value(QStringLiteral("Vereinsnr")).toString(), r.value(QStringLiteral("KurzName")).toString(),
            r.value(QStringLiteral("Name")).toString(), r.value(QStringLiteral("Suchname")).toString()};
}

} // namespace

TVereine::TVereine(std::function<QSqlDatabase()> verbindung, TMitgliederZugriff *quelle, IUserDialogs &dialoge)
    : m_dialoge(dialoge), m_verbindung(std::move(verbindung)), m_quelle(quelle)
{
}

// Trims first, so " 1234" becomes "001234"; a text of seven or more characters comes back trimmed
// but otherwise unchanged.
QString TVereine::Sechsstellig(const QString &vereinsnr)
{
    return vereinsnr.trimmed().rightJustified(6, u'0');
}

bool TVereine::VereinVorhanden(const QString &vereinsnr) const
{
    // Only the existence of a row counts; because the number is padded first, "12345" and "012345"
    // find the same club.
    return db::Wert(m_verbindung(), QStringLiteral("SELECT 1 FROM Verein WHERE Vereinsnr = :nr"),
                    {{QStringLiteral(":nr"), Sechsstellig(vereinsnr)}})
        .has_value();
}

bool TVereine::Anfuegen(const QSqlDatabase &db, const TMitgliederVerein &verein)
{
    try {
        db::TTransaktion t(db);
        // The number comes from an integer here, so 12345 is stored as "012345"; the texts are cut
        // to the same widths that Speichern uses (60, 20, 40).
        db::Ausfuehren(db,
                       QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, Suchname, KurzName) "
                                      "VALUES (:nr, :name, :such, :kurz)"),
                       {{QStringLiteral(":nr"), QString::number(verein.Verein).rightJustified(6, u'0')},
                        {QStringLiteral(":name"), verein.VNameLang.left(60)},
                        {QStringLiteral(":such"), verein.VSuchname.left(20)},
                        {QStringLiteral(":kurz"), verein.VName.left(40)}});
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &f) {
        // A refused row is dropped, the club stays unknown; a full disk, a
        // lock or a rollback of the engine ends the caller's whole change.
        if (!f.ZeileAbgelehnt())
            throw;
        return false;
    }
}

QString TVereine::ClubName(const QString &vereinsnr)
{
    const QString nummer = Sechsstellig(vereinsnr);
    const QSqlDatabase db = m_verbindung();
    const auto kurz = db::Wert(db, QStringLiteral("SELECT KurzName FROM Verein WHERE Vereinsnr = :nr"),
                               {{QStringLiteral(":nr"), nummer}});
    // A stored short name wins; the member database is asked only for a number that the table
    // lacks.
    if (kurz)
        return kurz->toString();
    if (QuelleVon(m_quelle).MitgliedsnummerModus)
        return QString();
    if (!m_quelle)
        return kUnbekannt;
    bool ok = false;
    // A number that is not numeric is looked up as 0 but is never stored, because the check of ok
    // below returns "unbekannt".
    const int zahl = nummer.toInt(&ok);
    const auto verein = m_quelle->VereinSuchen(ok ? zahl : 0);
    if (!verein)
        return kUnbekannt;
    TMitgliederVerein neu = *verein;
    neu.Verein = ok ? zahl : 0;
    try {
        // Anfuegen returns false for a refused row and throws for other failures; both end in
        // "unbekannt", so no failure of the insert leaves ClubName.
        if (!ok || !Anfuegen(db, neu))
            return kUnbekannt;
    } catch (const db::TDatenbankFehler &) {
        return kUnbekannt;   // shown as unknown; the club is added at a later look-up
    }
    // The same 40-character text that the inserted row holds in KurzName, so the next call reads
    // the same name from the table.
    return verein->VName.left(40);
}

std::vector<TVereinsdaten> TVereine::Liste(bool nachSuchname) const
{
    std::vector<TVereinsdaten> liste;
    // Rows without a number are left out; when sorting by search name, the number breaks ties so
    // equal search names keep a fixed order.
    const QString sql = QStringLiteral("SELECT * FROM Verein WHERE Vereinsnr IS NOT NULL AND Vereinsnr <> '' ORDER BY ") +
                        (nachSuchname ? SortiertextOrdnung({QStringLiteral("Suchname")}) + QStringLiteral(", Vereinsnr")
                                      : QStringLiteral("Vereinsnr"));
    for (const QSqlRecord &r : db::Zeilen(m_verbindung(), sql))
        liste.push_back(AusZeile(r));
    return liste;
}

QString TVereine::NummerVergeben(const QString &vereinsnr)
{
    return QStringLiteral("Die Vereinsnummer %1 ist bereits vergeben! Bitte eine andere Nummer eingeben.")
        .arg(vereinsnr);
}

std::optional<QString> TVereine::NeueNummerPruefen(const QString &vereinsnr) const
{
    try {
        // The message shows the padded number, so "1234" is reported as "001234".
        if (VereinVorhanden(vereinsnr))
            return NummerVergeben(Sechsstellig(vereinsnr));
    } catch (const db::TDatenbankFehler &) {
    }
    return std::nullopt;
}

std::optional<QString> TVereine::DialogPruefen(TVereinsdaten &daten)
{
    // The trimmed number is written back into daten even when a message is returned.
    daten.Vereinsnr = daten.Vereinsnr.trimmed();
    if (daten.Vereinsnr.isEmpty() || daten.Suchname.trimmed().isEmpty())
        return QStringLiteral("Bitte alle Felder ausfüllen!");
    // Five or six characters are accepted; five are padded with one zero, so "12345" becomes
    // "012345".
    if (daten.Vereinsnr.size() < 5 || daten.Vereinsnr.size() > 6)
        return QStringLiteral("Vereinsnummer muss 6-Stellig sein!");
    daten.Vereinsnr = daten.Vereinsnr.rightJustified(6, u'0');
    return std::nullopt;
}

QString TVereine::SuchnameVorschlag(const QString &kurzName)
{
    const QString text = kurzName.left(20);
    // Example: "TSV Nordheim" has its blank at index 3 with eight characters after it, so
    // "Nordheim" is proposed; "SV Ost" stays whole, since only three characters follow its blank.
    const int blank = text.indexOf(u' ');
    // blank at position 1 to 5 (1-based) and more than three characters after it
    if (blank >= 0 && blank <= 4 && text.size() - blank - 1 > 3)
        return text.mid(blank + 1);
    return text;
}

void TVereine::Speichern(const TVereinsdaten &daten, bool neu)
{
    const QSqlDatabase db = m_verbindung();
    db::TTransaktion t(db);
    // Both statements bind all four parameters; in the UPDATE, :nr only selects the row, so the
    // number itself never changes and is stored exactly as given.
    const db::TParameter p{{QStringLiteral(":nr"), daten.Vereinsnr},
                           {QStringLiteral(":name"), daten.Name.left(60)},
                           {QStringLiteral(":kurz"), daten.KurzName.left(40)},
                           {QStringLiteral(":such"), daten.Suchname.left(20)}};
    if (neu)
        db::Ausfuehren(db,
                       QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, KurzName, Suchname) "
                                      "VALUES (:nr, :name, :kurz, :such)"),
                       p);
    else
        db::Ausfuehren(db,
                       QStringLiteral("UPDATE Verein SET Name = :name, KurzName = :kurz, Suchname = :such "
                                      "WHERE Vereinsnr = :nr"),
                       p);
    t.Commit();
}

bool TVereine::AlleLoeschen()
{
    // Two separate confirmations; any answer but Yes to either one returns false without a change.
    if (m_dialoge.MessageDlg(QStringLiteral("Achtung!, Sie sind im Begriff, alle Vereine, Starter und Etgebnisse zu "
                                  "löschen!Wirklich löschen?"),
                   MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
        return false;
    if (m_dialoge.MessageDlg(QStringLiteral("Wirklich alle Vereine und Starter löschen?"), MsgType::Warning, mbYes | mbNo) !=
        MsgResult::Yes)
        return false;
    {
        // The inner block ends the hourglass and the transaction before the final message is
        // shown.
        TSanduhr sanduhr;
        const QSqlDatabase db = m_verbindung();
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Verein"));
        // Runs in the same transaction as the DELETE, so the clubs and what this call removes are
        // committed together.
        GeloeschteStarterNachziehen(db);
        t.Commit();
    }
    m_dialoge.MessageDlg(QStringLiteral("Alle Vereine und Starter gelöscht!"), MsgType::Information, mbOK);
    return true;
}

int TVereine::TakeOverClubs(int modus)
{
    if (!m_quelle || m_quelle->Quelle().MitgliedsnummerModus)
        return 0;
    const std::vector<TMitgliederVerein> vereine = m_quelle->AlleVereine();
    TSanduhr sanduhr;
    const QSqlDatabase db = m_verbindung();
    db::TTransaktion t(db);
    if (modus == 1 || modus == 2) {
        // IS NOT NULL in the subquery matters: NOT IN against a list that holds a NULL is never
        // true in SQL, so one starter without a club number would stop every delete.
        QString sql = QStringLiteral("DELETE FROM Verein WHERE Vereinsnr NOT IN "
                                     "(SELECT DISTINCT Vereinsnr FROM Starter WHERE Vereinsnr IS NOT NULL)");
        if (modus == 1)
            sql += QStringLiteral(" AND Vereinsnr LIKE '01%'");
        db::Ausfuehren(db, sql);
    }
    int neu = 0;
    // Clubs already present, including those kept by the delete above, are skipped; a refused
    // insert is only not counted, and any other failure propagates before Commit.
    for (const TMitgliederVerein &v : vereine) {
        if (VereinVorhanden(QString::number(v.Verein)))
            continue;
        if (Anfuegen(db, v))
            ++neu;
    }
    t.Commit();
    return neu;
}

QStringList TVereine::GauEintraege() const
{
    QStringList eintraege;
    for (const QSqlRecord &r : db::Zeilen(m_verbindung(), QStringLiteral("SELECT * FROM Gaue ORDER BY Gaunr")))
        eintraege << r.value(QStringLiteral("Gaunr")).toString() + QStringLiteral("  ") +
                         r.value(QStringLiteral("Name")).toString();
    return eintraege;
}

std::optional<int> TVereine::Position(const std::vector<TVereinsdaten> &liste, const QString &text, bool suchname)
{
    if (text.isEmpty())
        return std::nullopt;
    // A linear scan from the top, so the result follows the order of liste; for example "ber"
    // finds the first search name beginning with "Ber" in any case.
    for (std::size_t i = 0; i < liste.size(); ++i) {
        const QString &wert = suchname ? liste[i].Suchname : liste[i].Vereinsnr;
        if (wert.startsWith(text, Qt::CaseInsensitive))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

} // namespace orvo
