/*
 * Table definitions for the member database, and a data module that holds one connection and opens
 * every table on it: the fees, activities and honours of a member, their type tables, fee levels,
 * classes, and permits with their weapons. Detail tables follow the member set. Before the member
 * set moves, pending new detail rows are saved, and after it moves each detail table gets the new
 * member number as its master. The weapons table follows the current permit in the same way.
 * Refusals from every table come out through the module's own signals, and a second list holds the
 * members found by an activity or honour filter.
 */
#include "members/dm.h"

#include "members/sqlfunktionen.h"

#include "core/database/competitiondb.h"
#include "platform/sql.h"
#include "members/mitgliederdb.h"
#include "platform/german.h"

#include <QDate>
#include <QUuid>

namespace orvo {

namespace {

// Builds a plain column with no look-up and no required value; only the read-only flag varies.
TSpalte Sp(const QString &feld, const QString &titel, TFeldArt art, bool nurLesen = false)
{
    TSpalte s;
    s.Feld = feld;
    s.Titel = titel;
    s.Art = art;
    s.NurLesen = nurLesen;
    return s;
}

// Fees hang on the member through MG_nr, so the table holds only the current member's rows.
// FaelligAM and Type are read and written with each row but are not shown.
TTabellenDefinition Betraege()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("Beitraege");
    d.Schluessel = QStringLiteral("Be_id");
    d.Master = QStringLiteral("MG_nr");
    d.Ordnung = QStringLiteral("Be_id");
    d.Spalten = {
        Sp(QStringLiteral("Betrag"), QStringLiteral("Betrag"), TFeldArt::Betrag),
        Sp(QStringLiteral("Bezahlt"), QStringLiteral("Bezahlt"), TFeldArt::Datum),
        Sp(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), TFeldArt::Text),
        Sp(QStringLiteral("Notiz"), QStringLiteral("Notiz"), TFeldArt::Text),
        Sp(QStringLiteral("Disk_nr"), QStringLiteral("Disk.Nr."), TFeldArt::Ganzzahl, true),
    };
    d.Weitere = {{QStringLiteral("FaelligAM"), TFeldArt::Datum}, {QStringLiteral("Type"), TFeldArt::Text}};
    // A new fee row starts with the day it was appended as its due date, in ISO text form.
    d.Vorbelegung = [](TZeilenWerte &w) { w[QStringLiteral("FaelligAM")] = IsoDate(QDate::currentDate()); };
    return d;
}

// The column stores an integer id, and the shown name is the Bezeichnung of the type table row
// with that id. It is required, so a row with no type chosen is not saved.
TSpalte Nachschlag(const QString &feld, const QString &titel, const QString &tabelle, const QString &id)
{
    TSpalte s = Sp(feld, titel, TFeldArt::Ganzzahl);
    s.NachschlagTabelle = tabelle;
    s.NachschlagId = id;
    s.NachschlagAnzeige = QStringLiteral("Bezeichnung");
    s.Pflicht = true;
    return s;
}

// Each activity row names its type in Aktivitaetenaw by FU_id; the member is given by MG_nr.
TTabellenDefinition Aktivitaeten()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("Aktivitaeten");
    d.Schluessel = QStringLiteral("Funk_id");
    d.Master = QStringLiteral("MG_nr");
    d.Ordnung = QStringLiteral("Funk_id");
    d.Spalten = {
        Nachschlag(QStringLiteral("Fu_id"), QStringLiteral("Aktivität"), QStringLiteral("Aktivitaetenaw"),
                   QStringLiteral("FU_id")),
        Sp(QStringLiteral("Seit"), QStringLiteral("Seit"), TFeldArt::Datum),
    };
    return d;
}

TTabellenDefinition Ehrungen()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("Ehrungen");
    d.Schluessel = QStringLiteral("Ehrung_id");
    d.Master = QStringLiteral("Mg_nr");
    // Sorted by the honour's date, with the key breaking ties, so rows of the same day keep their
    // stored order.
    d.Ordnung = QStringLiteral("Am, Ehrung_id");
    d.Spalten = {
        Nachschlag(QStringLiteral("EH_id"), QStringLiteral("Ehrung"), QStringLiteral("EhrungenAW"),
                   QStringLiteral("EH_id")),
        Sp(QStringLiteral("Am"), QStringLiteral("Am"), TFeldArt::Datum),
        Sp(QStringLiteral("Notiz"), QStringLiteral("Notiz"), TFeldArt::Text),
    };
    return d;
}

// A type table has no master column, so it holds all rows, grouped by Gruppe and then by id.
TTabellenDefinition AktivitaetenAuswahl()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("Aktivitaetenaw");
    d.Schluessel = QStringLiteral("FU_id");
    d.Ordnung = QStringLiteral("Gruppe, FU_id");
    d.Spalten = {
        Sp(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), TFeldArt::Text),
        Sp(QStringLiteral("Gruppe"), QStringLiteral("Gruppe"), TFeldArt::Text),
    };
    return d;
}

TTabellenDefinition EhrungenAuswahl()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("EhrungenAW");
    d.Schluessel = QStringLiteral("EH_id");
    d.Ordnung = QStringLiteral("Bezeichnung, EH_id");
    d.Spalten = {
        Sp(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), TFeldArt::Text),
        Sp(QStringLiteral("Alter"), QStringLiteral("Alter"), TFeldArt::Ganzzahl),
        Sp(QStringLiteral("Mitgliedsdauer"), QStringLiteral("Mitgliedsdauer"), TFeldArt::Ganzzahl),
    };
    return d;
}

// Fee levels are keyed by their letter in Stufe, not by rowid.
TTabellenDefinition Beitragsstufen()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("Beitragsstufen");
    d.Schluessel = QStringLiteral("Stufe");
    d.Ordnung = QStringLiteral("Stufe");
    d.Spalten = {
        Sp(QStringLiteral("Stufe"), QStringLiteral("Stufe"), TFeldArt::Text),
        Sp(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), TFeldArt::Text),
        Sp(QStringLiteral("Betrag"), QStringLiteral("Betrag"), TFeldArt::Betrag),
        Sp(QStringLiteral("Altervon"), QStringLiteral("Altervon"), TFeldArt::Ganzzahl),
        Sp(QStringLiteral("AlterBis"), QStringLiteral("AlterBis"), TFeldArt::Ganzzahl),
    };
    // Spalten[0] is Stufe, the key, so a level without a letter is never stored.
    d.Spalten[0].Pflicht = true;
    // Members name their level by its letter.
    d.Folgen = {{QStringLiteral("Stufe"), QStringLiteral("Mitglieder"), QStringLiteral("Beitragsstufe")}};
    return d;
}

// No key is given here, so the rowid default applies; the classes are sorted by Kennzahl.
TTabellenDefinition Klassen()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("klasse");
    d.Ordnung = QStringLiteral("Kennzahl, rowid");
    d.Spalten = {
        Sp(QStringLiteral("Kennzahl"), QStringLiteral("Kennzahl"), TFeldArt::Ganzzahl),
        Sp(QStringLiteral("Kurzb"), QStringLiteral("Kurzb"), TFeldArt::Text),
        Sp(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), TFeldArt::Text),
        Sp(QStringLiteral("Geschlecht"), QStringLiteral("Geschlecht"), TFeldArt::Text),
        Sp(QStringLiteral("Alter von"), QStringLiteral("Alter von"), TFeldArt::Ganzzahl),
        Sp(QStringLiteral("Alter bis"), QStringLiteral("Alter bis"), TFeldArt::Ganzzahl),
    };
    // Members name their class by its short name.
    d.Folgen = {{QStringLiteral("Kurzb"), QStringLiteral("Mitglieder"), QStringLiteral("Klasse")}};
    return d;
}

TTabellenDefinition Waffenbesitzkarten()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("Waffenbesitzkarten");
    d.Schluessel = QStringLiteral("WB_ID");
    d.Master = QStringLiteral("mg_nr");
    d.Ordnung = QStringLiteral("WB_ID");
    d.Spalten = {
        Sp(QStringLiteral("Nummer"), QStringLiteral("Nummer"), TFeldArt::Text),
        Sp(QStringLiteral("Notiz"), QStringLiteral("Notiz"), TFeldArt::Text),
    };
    // The front and back pictures are not shown columns; they are read and written only one at a
    // time, through BlobLesen and BlobSchreiben.
    d.Blobs = {QStringLiteral("Vorderseite"), QStringLiteral("Rueckseite")};
    return d;
}

// Weapons hang on a permit's WB_ID, not on the member. Their master is set by TDM::WaffenFolgen.
TTabellenDefinition Waffen()
{
    TTabellenDefinition d;
    d.Tabelle = QStringLiteral("Waffen");
    d.Master = QStringLiteral("WB_ID");
    d.Ordnung = QStringLiteral("rowid");
    d.Spalten = {
        Sp(QStringLiteral("Waffen"), QStringLiteral("Waffen"), TFeldArt::Text),
        Sp(QStringLiteral("Waffennr"), QStringLiteral("Waffennr"), TFeldArt::Text),
        Sp(QStringLiteral("Notiz"), QStringLiteral("Notiz"), TFeldArt::Text),
    };
    return d;
}

} // namespace

// ---------------------------------------------------------------- filtered list

bool TGefilterteListe::Laden(const QSqlDatabase &db, TFilterArt art, const QVariant &typId, const QString &name)
{
    // Rows are gathered into a local vector first, so a query that throws leaves the shown rows
    // and title as they were and only returns false.
    std::vector<TZeile> zeilen;
    try {
        QSqlQuery q = db::Ausfuehren(db, FilterAbfrage(art), {{QStringLiteral(":id"), typId}});
        while (q.next())
            zeilen.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    } catch (const db::TDatenbankFehler &) {
        return false;
    }
    // The reset around the swap makes attached views read every row and the title again.
    beginResetModel();
    m_zeilen = std::move(zeilen);
    m_titel = FilterTitel(name);
    endResetModel();
    return true;
}

void TGefilterteListe::Leeren()
{
    beginResetModel();
    m_zeilen.clear();
    m_titel.clear();
    endResetModel();
}

int TGefilterteListe::MGNr(int zeile) const
{
    // Any row outside the list, including -1, gives 0 instead of a member number.
    if (zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()))
        return 0;
    return m_zeilen[static_cast<size_t>(zeile)].nr;
}

int TGefilterteListe::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_zeilen.size());
}

int TGefilterteListe::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TGefilterteListe::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const TZeile &z = m_zeilen[static_cast<size_t>(index.row())];
    // Column order is surname, first name, member number, matching the header titles.
    switch (index.column()) {
    case 0:
        return z.name;
    case 1:
        return z.vorname;
    case 2:
        return z.nr;
    }
    return {};
}

QVariant TGefilterteListe::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const titel[] = {"MName", "Vorname", "Mg_nr"};
    // Only horizontal display headers for the three columns are supplied here; everything else
    // goes to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
        return QString::fromLatin1(titel[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------- data module

TDM::TDM(QObject *parent)
    : QObject(parent),
      m_verbindungsName(QStringLiteral("orvo_mg_") + QUuid::createUuid().toString(QUuid::Id128)),
      m_betraege(Betraege()),
      m_aktivitaeten(Aktivitaeten()),
      m_ehrungen(Ehrungen()),
      m_aktivitaetenAuswahl(AktivitaetenAuswahl()),
      m_ehrungenAuswahl(EhrungenAuswahl()),
      m_beitragsstufen(Beitragsstufen()),
      m_klassen(Klassen()),
      m_waffenbesitzkarten(Waffenbesitzkarten()),
      m_waffen(Waffen())
{
    // A member move is allowed only when every pending detail row was saved and then the optional
    // VorMitgliedWechsel hook agrees. The && order means the hook is not asked once saving failed.
    m_mitglieder.VorBewegung = [this] { return DetailsSpeichern() && (!VorMitgliedWechsel || VorMitgliedWechsel()); };
    // After each move, the detail tables switch to the new member's rows.
    connect(&m_mitglieder, &TMitglieder::NachBewegung, this, &TDM::MasterSetzen);
    // The weapons are those of the current permit, also of one just stored.
    connect(&m_waffenbesitzkarten, &TDatenTabelle::AktuelleZeileGewechselt, this, &TDM::WaffenFolgen);
    // A stored new permit gets its key only now. The weapons switch to it only if it is still the
    // current row.
    connect(&m_waffenbesitzkarten, &TDatenTabelle::NeueZeileGespeichert, this, [this](int zeile) {
        if (zeile == m_waffenbesitzkarten.AktuelleZeile())
            WaffenFolgen();
    });
    // A row of a member still being typed (a new member) needs its number:
    // the member is saved first, as when the user leaves it.
    for (TDatenTabelle *t : {&m_betraege, &m_aktivitaeten, &m_ehrungen, &m_waffenbesitzkarten})
        t->MasterSichern = [this] {
            // This does nothing unless connected and the member is being inserted. Saving the
            // member is what gives a typed detail row a member number.
            if (m_verbunden && m_mitglieder.Zustand() == TSatzZustand::Einfuegen)
                m_mitglieder.Speichern();
        };
    // A weapon typed while the current permit is a new row: the permit is
    // saved first (an untouched new row goes, and the permit before it is
    // current again).
    m_waffen.MasterSichern = [this] {
        // Saving drops an untouched new permit row, so WaffenFolgen then takes the key of
        // whichever permit is current afterwards.
        if (m_verbunden && m_waffenbesitzkarten.IstNeueZeile(m_waffenbesitzkarten.AktuelleZeile()))
            m_waffenbesitzkarten.Speichern();
        WaffenFolgen();
    };
    // Views connect once to the module for refusals and warnings from the member set and all nine
    // tables.
    connect(&m_mitglieder, &TMitglieder::Abgelehnt, this, &TDM::Abgelehnt);
    connect(&m_mitglieder, &TMitglieder::Warnung, this, &TDM::Warnung);
    for (TDatenTabelle *t : {&m_betraege, &m_aktivitaeten, &m_ehrungen, &m_aktivitaetenAuswahl, &m_ehrungenAuswahl,
                             &m_beitragsstufen, &m_klassen, &m_waffenbesitzkarten, &m_waffen})
        connect(t, &TDatenTabelle::Abgelehnt, this, &TDM::Abgelehnt);
}

TDM::~TDM()
{
    // Closing also removes the named connection, so none outlives the module.
    Schliessen();
}

QSqlDatabase TDM::Verbindung() const
{
    // Gives an invalid handle while not connected. Passing false looks the connection up without
    // opening it.
    if (!m_verbunden)
        return {};
    return QSqlDatabase::database(m_verbindungsName, false);
}

bool TDM::Oeffnen(const QString &pfad)
{
    // Any earlier file is closed first. Every failure below returns false with the reason in
    // m_fehler, and m_schritte collects the schema update steps.
    Schliessen();
    m_pfad = pfad;
    m_fehler.clear();
    m_schritte.clear();
    m_fehler = MitgliederdateiPruefen(pfad);
    if (!m_fehler.isEmpty())
        return false;
    QSqlDatabase db = VerbindungOeffnen(pfad, m_verbindungsName, &m_fehler, m_sperrWartezeitMs);
    if (!db.isValid())
        return false;
    if (!MitgliederSchemaAktualisieren(db, &m_fehler, &m_schritte)) {
        // The local handle is released before the connection is removed by its name.
        db = QSqlDatabase();
        VerbindungEntfernen(m_verbindungsName);
        return false;
    }
    // From here on, failures go through Schliessen, which removes the connection again.
    m_verbunden = true;
    // The bank-data checks as SQL functions, for the run and the designs.
    try {
        BankfunktionenAnmelden(db);
    } catch (const db::TDatenbankFehler &f) {
        m_fehler = f.Text();
        Schliessen();
        return false;
    }
    // The order of opening: fee levels, members and what hangs on them, the
    // type tables, permits and weapons.
    bool ok = m_beitragsstufen.Oeffnen(db);
    ok = ok && m_betraege.Oeffnen(db);
    ok = ok && m_klassen.Oeffnen(db);
    ok = ok && m_aktivitaeten.Oeffnen(db);
    ok = ok && m_aktivitaetenAuswahl.Oeffnen(db);
    ok = ok && m_ehrungen.Oeffnen(db);
    ok = ok && m_ehrungenAuswahl.Oeffnen(db);
    ok = ok && m_waffenbesitzkarten.Oeffnen(db);
    ok = ok && m_waffen.Oeffnen(db);
    ok = ok && m_mitglieder.Oeffnen(db);
    if (!ok) {
        // The reason is the member set's error if any, else the first non-empty error of the
        // tables in the listed order.
        QString grund = m_mitglieder.LetzterFehler();
        for (TDatenTabelle *t : {&m_beitragsstufen, &m_betraege, &m_klassen, &m_aktivitaeten, &m_aktivitaetenAuswahl,
                                 &m_ehrungen, &m_ehrungenAuswahl, &m_waffenbesitzkarten, &m_waffen})
            if (grund.isEmpty())
                grund = t->LetzterFehler();
        Schliessen();
        m_fehler = QStringLiteral("Die Mitgliederdatenbank kann nicht gelesen werden: ") + grund;
        return false;
    }
    // Read-only state is taken only after a full open; Schliessen resets it to false.
    m_schreibgeschuetzt = db::Schreibgeschuetzt(db);
    return true;
}

void TDM::Schliessen()
{
    m_suche.Leeren();
    // Tables close in reverse order of opening: weapons before permits, and all tables before the
    // member set.
    for (TDatenTabelle *t : {&m_waffen, &m_waffenbesitzkarten, &m_ehrungenAuswahl, &m_ehrungen,
                             &m_aktivitaetenAuswahl, &m_aktivitaeten, &m_klassen, &m_betraege, &m_beitragsstufen})
        t->Schliessen();
    m_mitglieder.Schliessen();
    // The connection is also removed when it is still registered under the name without being
    // flagged, as after a failed open.
    if (m_verbunden || QSqlDatabase::contains(m_verbindungsName))
        VerbindungEntfernen(m_verbindungsName);
    m_verbunden = false;
    m_schreibgeschuetzt = false;
}

void TDM::WaffenFolgen()
{
    if (!m_verbunden)
        return;
    // The key of the current permit is invalid for the new row. Both values invalid counts as
    // equal, and otherwise keys are compared as numbers. For example, permit 7 with weapons master
    // 7 changes nothing, because SetzeMaster would save a pending weapon row and reload.
    const QVariant karte = m_waffenbesitzkarten.Schluessel(m_waffenbesitzkarten.AktuelleZeile());
    const bool gleich = karte.isValid() == m_waffen.MasterWert().isValid() &&
                        (!karte.isValid() || karte.toLongLong() == m_waffen.MasterWert().toLongLong());
    if (!gleich)
        m_waffen.SetzeMaster(karte);
}

void TDM::MasterSetzen()
{
    if (!m_verbunden)
        return;
    // A new member has no details yet.
    const QVariant nr = m_mitglieder.Zustand() == TSatzZustand::Einfuegen || m_mitglieder.Zeile() < 0
                            ? QVariant()
                            : QVariant(m_mitglieder.MGNr());
    for (TDatenTabelle *t : {&m_betraege, &m_aktivitaeten, &m_ehrungen, &m_waffenbesitzkarten})
        if (t->MasterWert() != nr || !nr.isValid())
            t->SetzeMaster(nr);
}

bool TDM::DetailsSpeichern()
{
    bool ok = true;
    // Speichern is called before && ok, so every table is tried even after one refuses, and each
    // refusal is reported.
    for (TDatenTabelle *t : {&m_betraege, &m_aktivitaeten, &m_ehrungen, &m_waffen, &m_waffenbesitzkarten})
        ok = t->Speichern() && ok;
    return ok;
}

bool TDM::FilterAnwenden(TFilterArt art)
{
    // The filter type comes from the current row of the activity or honour table. For example, a
    // current activity with Fu_id 3 loads the list with :id bound to 3.
    TDatenTabelle &t = art == TFilterArt::Aktivitaet ? m_aktivitaeten : m_ehrungen;
    const int zeile = t.AktuelleZeile();
    const QString feld = art == TFilterArt::Aktivitaet ? QStringLiteral("Fu_id") : QStringLiteral("EH_id");
    const QVariant typ = zeile >= 0 && !t.IstNeueZeile(zeile) ? t.Wert(zeile, feld) : QVariant();
    // Refused with kFilterNichtMoeglich when not connected, or when there is no current row, the
    // current row is the unsaved new one, or its type is empty.
    if (!m_verbunden || typ.isNull() || !typ.isValid()) {
        m_fehler = kFilterNichtMoeglich;
        return false;
    }
    // The title uses the first shown column of the current row, which is the type's look-up column
    // in both tables.
    const QString name = t.data(t.index(zeile, 0)).toString();
    if (!m_suche.Laden(Verbindung(), art, typ, name)) {
        m_fehler = kFilterNichtMoeglich;
        return false;
    }
    return true;
}

} // namespace orvo
