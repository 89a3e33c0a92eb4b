/*
 * Builds the shared datasets of TDam1 and TDMReport on the connection of TDMWK and reloads them
 * after an open. Each TAbfrage gets a lambda that asks dmwk for its connection, so the datasets
 * follow whatever database dmwk has open. The constructors register the module in dmwk (Dam1,
 * DMReport) and open their datasets only when a connection already exists. The destructors
 * unregister only while they are still the registered module. TDM_ReOpen::DatenNeuLaden reloads
 * the registered modules and dmwk's own tables in a fixed order and turns a db::TDatenbankFehler
 * into false with its text.
 */
#include "core/database/datamodules.h"

#include "core/database/dmwk.h"
#include "core/massenloeschung/massenloeschung.h"
#include "platform/sql.h"

namespace orvo {

namespace {

// Results of one starter, or of all starters when :pstartnr is 0.
const char *const kQry1Erg = "select * from ergebnis\n"
                             "where ((:pstartnr > 0 and startnr = :pstartnr) OR (startnr > 0 and :pstartnr = 0))";

// Every club that has a number.
const char *const kQryVerein = "select * from verein\n"
                               "where vereinsnr is not null and vereinsnr <> ''\n"
                               "order by vereinsnr";

// One row per prize won: a ranking row whose rank lies in a money-prize
// range of its discipline, for disciplines whose sorting is not locked.
const char *const kQryAusz =
    "select d.titel, a.rang, a.haupterg, a.einheit, b.startnr, b.BIC, b.IBAN, b.postleitzahl, b.passnr, "
    "b.nachname, b.vorname, c.betrag from raenge a, starter b, preise c, wettb_def d\n"
    "where a.erglistid = d.id\n"
    "and b.startnr = a.startnr\n"
    "and c.id = d.id\n"
    "and c.rangvon <= a.rang and c.rangbis >= a.rang and c.geldpreis <> 0\n"
    "and (d.selekt=0 or d.selekt is null)\n"
    "order by b.Startnr, d.titel, a.rang";

// Print definitions with their discipline. The two title columns keep the
// qualified names that a join of both tables gives them.
const char *const kAds1 =
    "select Wettb_Druck_def.WBD_id, Wettb_Druck_def.WB_id, Wettb_Druck_def.Titel AS \"Wettb_Druck_def.Titel\", "
    "Wettb_Druck_def.Report, Wettb_Druck_def.BisRang, Wettb_Druck_def.BisErg, Wettb_Druck_def.Beschreibung, "
    "Wettb_Druck_def.Markierung, Wettb_Druck_def.Typ, Wettb_Druck_def.ExpFilename, "
    "Wettb_def.ID, Wettb_def.Titel AS \"Wettb_def.Titel\", Wettb_def.Sortierung, Wettb_def.zeitstempel, "
    "Wettb_def.SummeR, Wettb_def.SummeB, Wettb_def.AlleKl, Wettb_def.mannschaft, Wettb_def.selekt\n"
    " from Wettb_Druck_def, Wettb_def\n"
    "Where (Wettb_def.Id= Wettb_Druck_def.wb_id)\n"
    "order by  Wettb_def.Titel";

// Inner joins on Verein and Starter: a ranking row whose starter or club row is not found is left
// out. A null :Id matches no erglistID, so the dataset comes back empty.
const char *const kAqRaenge = "SELECT Raenge.*, Starter.Vorname, Starter.Nachname, Verein.KurzName\n"
                              "FROM Verein,Starter,Raenge\n"
                              "Where (Starter.Startnr = Raenge.Startnr) and  (Verein.Vereinsnr = Starter.Vereinsnr)\n"
                              "    and (raenge.erglistID=:Id)\n"
                              "order by rang";

} // namespace

// ---------------------------------------------------------------- TDam1

TDam1::TDam1(TDMWK &dmwk)
    : qry1erg(QStringLiteral("qry1erg"), [&dmwk] { return dmwk.Verbindung(); }, QString::fromUtf8(kQry1Erg)),
      QryVerein(QStringLiteral("QryVerein"), [&dmwk] { return dmwk.Verbindung(); }, QString::fromUtf8(kQryVerein)),
      Klassen(QStringLiteral("Klassen"), [&dmwk] { return dmwk.Verbindung(); },
              QStringLiteral("select * from Klasse order by Kennzahl")),
      Waffen(QStringLiteral("Waffen"), [&dmwk] { return dmwk.Verbindung(); }, QStringLiteral("select * from DISZIP")),
      Workqry(QStringLiteral("Workqry"), [&dmwk] { return dmwk.Verbindung(); }),
      QryVeranst(QStringLiteral("QryVeranst"), [&dmwk] { return dmwk.Verbindung(); },
                 QStringLiteral("select * from veranstaltung")),
      QryAusz(QStringLiteral("QryAusz"), [&dmwk] { return dmwk.Verbindung(); }, QString::fromUtf8(kQryAusz)),
      m_dmwk(dmwk)
{
    // 0 selects every row with startnr > 0 (see kQry1Erg), so the dataset can open before any
    // starter is chosen.
    qry1erg.SetParameter(QStringLiteral(":pstartnr"), 0);
    // Registered before any open, so a later DatenNeuLaden reaches this module even when the
    // connection comes after the constructor.
    m_dmwk.Dam1 = this;
    if (m_dmwk.Verbunden())
        AbfragenNeuOeffnen();
}

TDam1::~TDam1()
{
    // Clears the slot only if no other TDam1 has registered since, so a newer module stays
    // registered.
    if (m_dmwk.Dam1 == this)
        m_dmwk.Dam1 = nullptr;
}

void TDam1::AbfragenNeuOeffnen()
{
    Klassen.Schliessen();
    Waffen.Schliessen();
    QryVerein.Schliessen();
    QryVeranst.Schliessen();
    Klassen.Oeffnen();
    Waffen.Oeffnen();
    QryVerein.Oeffnen();
    QryVeranst.Oeffnen();
    // Taken after the reopens, so Datenbankpfad keeps its former value when an Oeffnen throws.
    m_datenbankpfad = m_dmwk.DatenQuelle();
}

QString TDam1::VereinLoeschenFrage()
{
    return QStringLiteral("Achtung! Alle Starter (und Mannschaften) dieses Vereines werden mitgelöscht?");
}

bool TDam1::VereinLoeschen(const QString &vereinsnr)
{
    // Cancel or any other answer than OK returns before the connection is used.
    if (m_dmwk.Dialoge().MessageDlg(VereinLoeschenFrage(), MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
        return false;
    const QSqlDatabase db = m_dmwk.Verbindung();
    // The delete and the follow-up for the starters share this transaction; a throw before the
    // Commit skips it.
    db::TTransaktion transaktion(db);
    db::Ausfuehren(db, QStringLiteral("DELETE FROM Verein WHERE Vereinsnr = :nr"),
                   {{QStringLiteral(":nr"), vereinsnr}});
    // The relations take the club's starters; what names them by number only
    // goes in the same transaction.
    GeloeschteStarterNachziehen(db);
    transaktion.Commit();
    // Refreshed only when it was open, so a closed dataset is not opened as a side effect.
    if (QryVerein.Aktiv())
        QryVerein.Oeffnen();
    return true;
}

// ------------------------------------------------------------ TDMReport

QString RanglistenSql()
{
    return QString::fromUtf8(kAqRaenge);
}

TDMReport::TDMReport(TDMWK &dmwk)
    : ADS1(QStringLiteral("ADS1"), [&dmwk] { return dmwk.Verbindung(); }, QString::fromUtf8(kAds1)),
      AQRaenge(QStringLiteral("AQRaenge"), [&dmwk] { return dmwk.Verbindung(); }, RanglistenSql()),
      m_dmwk(dmwk)
{
    // Bound before the first open so the parameter exists; Ads1Gehe binds the ID of the chosen row
    // later.
    AQRaenge.SetParameter(QStringLiteral(":Id"), 0);
    m_dmwk.DMReport = this;
    if (m_dmwk.Verbunden())
        RanglistenAbfragenOeffnen();
}

TDMReport::~TDMReport()
{
    if (m_dmwk.DMReport == this)
        m_dmwk.DMReport = nullptr;
}

void TDMReport::RanglistenAbfragenOeffnen()
{
    ADS1.Schliessen();
    ADS1.Oeffnen();
    // Starts on the first print definition; on an empty ADS1, Ads1Gehe binds a null ID and
    // AQRaenge has no rows.
    Ads1Gehe(0);
}

void TDMReport::Ads1Gehe(int zeile)
{
    // Stored even when out of range, so Ads1Zeile can name a row that ADS1 does not have.
    m_ads1Zeile = zeile;
    const QVariant id = (zeile >= 0 && zeile < ADS1.Anzahl()) ? ADS1.Wert(zeile, QStringLiteral("ID")) : QVariant();
    AQRaenge.SetParameter(QStringLiteral(":Id"), id);
    AQRaenge.Schliessen();
    AQRaenge.Oeffnen();
}

// ----------------------------------------------------------- TDM_ReOpen

bool TDM_ReOpen::DatenNeuLaden(TDMWK &dmwk, QString *fehler)
{
    try {
        if (dmwk.Dam1)
            dmwk.Dam1->AbfragenNeuOeffnen();
        dmwk.TabellenNeuOeffnen();
        // Emitted after Dam1's and dmwk's datasets are loaded but before DMReport's, so a slot
        // that reads ADS1 or AQRaenge still sees their former contents.
        emit dmwk.DatenNeuLaden();
        if (dmwk.DMReport)
            dmwk.DMReport->RanglistenAbfragenOeffnen();
    } catch (const db::TDatenbankFehler &f) {
        // The first failing module ends the chain; modules after it keep the data they had.
        if (fehler)
            *fehler = f.Text();
        return false;
    }
    return true;
}

} // namespace orvo
