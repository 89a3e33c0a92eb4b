/*
 * Edits disciplines (Wettb_def rows and their Wettb_Opt_def option rows) and manages the list of
 * them. A fixed table records which options each sort mode offers. AngebotAnwenden, Pruefen,
 * speichernIn and Zusammenfassung all consult it through Angeboten, so options the current mode
 * does not offer are cleared, not checked and not written. TDisziplinEditor loads a row into Werte
 * and keeps m_gespeichert as the stored state. Speichern and SpeichernUnter run Pruefen before
 * speichernIn rewrites the row, its owned options, print definitions and prizes in one
 * transaction. TDisziplinListe reads, adds, deletes and locks whole disciplines.
 */
#include "core/disciplines/disziplin.h"

#include "platform/sql.h"
#include "core/shootingtypes/editorkatalog.h"
#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/paths.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

#include <array>
#include <cmath>

namespace orvo {

namespace {

// One row of the offer table: the option, and for each sort mode whether that mode offers it.
struct TAngebot {
    TDisziOption option;
    std::array<bool, kSortmodusAnzahl> modi;   // sort modes 0 .. 8
};

// Which options each sort mode offers.
constexpr std::array<TAngebot, 10> kAngebote{{
    //                                  0      1      2      3      4      5      6      7      8
    {TDisziOption::Ringsumme,      {{true,  false, false, false, true,  true,  true,  false, false}}},
    {TDisziOption::Teilersumme,    {{false, false, false, true,  true,  true,  true,  false, false}}},
    {TDisziOption::Durchschnitt,   {{false, false, true,  false, false, false, false, false, false}}},
    {TDisziOption::Mannschaft,     {{true,  true,  false, true,  true,  false, false, false, true}}},
    {TDisziOption::Finale,         {{false, true,  false, false, false, false, false, false, false}}},
    {TDisziOption::LpBlattl,       {{false, false, false, true,  true,  true,  true,  true,  true}}},
    {TDisziOption::Auflage,        {{true,  false, true,  true,  true,  true,  true,  false, false}}},
    {TDisziOption::Teilergrenze,   {{false, false, false, false, false, true,  true,  false, false}}},
    {TDisziOption::BezugsTeiler,   {{false, false, false, false, false, false, false, true,  false}}},
    {TDisziOption::Sonderprogramm, {{false, false, false, false, false, false, false, false, true}}},
}};

// Labels by sort mode number; SortmodusBeschriftung indexes this array directly.
constexpr std::array<const char16_t *, kSortmodusAnzahl> kSortmodusBeschriftung{
    u"Ringe (Deckserien)", u"Ringe (Meisterschaft)", u"Ringe (Durchschnitt)", u"Blattl", u"Punkt",
    u"Ring / Blattl",      u"Blattl / Ring",         u"Geburtstag",           u"Sondersortierung",
};

// The option keys this editor owns; a save deletes them and writes them anew.
const QStringList kEigeneOptionen = {
    QStringLiteral("DP_ID"),   QStringLiteral("KLA"),          QStringLiteral("MANNMODE"), QStringLiteral("FINALE"),
    QStringLiteral("LPBLATTL"), QStringLiteral("MinAnz"),      QStringLiteral("Durchschnitt"),
    QStringLiteral("ADLERBL"), QStringLiteral("GEBTEIL"),      QStringLiteral("SONDER"),   QStringLiteral("LGA"),
    QStringLiteral("NURBESTE"),
};

// Trims first. " 3 " is accepted; "0", "-1", "" and "abc" are not.
bool PositiveZahl(const QString &text)
{
    const auto n = ParseInteger(text.trimmed());
    return n && *n > 0;
}

// Wraps the field's label, given as UTF-8, in the standard "invalid value" message.
QString Ungueltig(const char *feld)
{
    return QStringLiteral("Ungültiger Wert in Feld \"%1\"").arg(QString::fromUtf8(feld));
}

// Midnight at the start of 1 January 1900. speichernIn writes it on each save, and
// NeueErgebnisseMarkieren writes it on its own.
QString Zeitstempel1900()
{
    return IsoDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

} // namespace

// Sets the discipline's zeitstempel to the same fixed value a save writes.
void NeueErgebnisseMarkieren(const QSqlDatabase &db, int disziplinId)
{
    db::Ausfuehren(db, QStringLiteral("UPDATE Wettb_def SET zeitstempel = :zeit WHERE ID = :id"),
                   {{QStringLiteral(":zeit"), Zeitstempel1900()}, {QStringLiteral(":id"), disziplinId}});
}

// A mode outside 0 .. kSortmodusAnzahl-1, or an option absent from kAngebote, is never offered.
// Example: Finale is offered for mode 1 only, so Angeboten(Finale, 0) is false.
bool Angeboten(TDisziOption option, int sortModus)
{
    if (sortModus < 0 || sortModus >= kSortmodusAnzahl)
        return false;
    for (const TAngebot &a : kAngebote)
        if (a.option == option)
            return a.modi[static_cast<std::size_t>(sortModus)];
    return false;
}

// Empty text for a mode out of range.
QString SortmodusBeschriftung(int sortModus)
{
    if (sortModus < 0 || sortModus >= kSortmodusAnzahl)
        return QString();
    return QString::fromUtf16(kSortmodusBeschriftung[static_cast<std::size_t>(sortModus)]);
}

QString SonderprogrammOrdner()
{
    return SuiteFile(QStringLiteral("sortierprogramme"));
}

// The name must pass IsBareFileName, contain no "..", and start with neither '.' nor '-'. Only
// ASCII letters, digits, '_', '-' and '.' are allowed. "liste_2.txt" passes; "-x", ".x", "a..b"
// and "a b" fail.
bool SonderprogrammNameGueltig(const QString &name)
{
    if (!IsBareFileName(name) || name.contains(QStringLiteral("..")) || name.startsWith(u'.') || name.startsWith(u'-'))
        return false;
    for (const QChar c : name) {
        const bool erlaubt = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                             || c == u'_' || c == u'-' || c == u'.';
        if (!erlaubt)
            return false;
    }
    return true;
}

// The name is trimmed before the check. An invalid name gives an empty path instead of a call to
// ConfinedPath.
QString SonderprogrammPfad(const QString &name)
{
    const QString n = name.trimmed();
    if (!SonderprogrammNameGueltig(n))
        return QString();
    return ConfinedPath(SonderprogrammOrdner(), n);
}

// ---------------------------------------------------------------------------

TDisziplinEditor::TDisziplinEditor(QSqlDatabase db, IUserDialogs &dialoge)
    : Preise(dialoge), m_dialoge(dialoge), m_db(std::move(db))
{
}

// Clears each option the current mode does not offer, together with its numbers. NurBeste goes
// with the ring sum. Example: mode 2 offers only the average among these, so ring sum, blattl sum,
// teams, final, LP-Blattl and Auflage are all switched off. The minimum number of series is left
// as it is.
void TDisziplinEditor::AngebotAnwenden()
{
    TDisziplinWerte &v = Werte;
    const int m = v.sortModus;
    if (!Angeboten(TDisziOption::Ringsumme, m)) {
        v.ringsumme = false;
        v.ringsummeAnzahl.clear();
        v.nurBeste = false;
    }
    if (!Angeboten(TDisziOption::Teilersumme, m)) {
        v.teilersumme = false;
        v.teilersummeAnzahl.clear();
    }
    if (!Angeboten(TDisziOption::Durchschnitt, m))
        v.durchschnitt = false;
    if (!Angeboten(TDisziOption::Mannschaft, m))
        v.mannschaft = false;
    if (!Angeboten(TDisziOption::Finale, m))
        v.finale = false;
    if (!Angeboten(TDisziOption::LpBlattl, m)) {
        v.lpBlattl = false;
        v.lpBlattlTeiler.clear();
    }
    if (!Angeboten(TDisziOption::Auflage, m))
        v.auflage = false;
    if (!Angeboten(TDisziOption::Teilergrenze, m))
        v.teilergrenze.clear();
    if (!Angeboten(TDisziOption::BezugsTeiler, m))
        v.bezugsTeiler.clear();
    if (!Angeboten(TDisziOption::Sonderprogramm, m))
        v.sonderprogramm.clear();
}

// Any database error on the way shows its text and returns false. m_id and m_neu are already set
// once the row is found.
bool TDisziplinEditor::Laden(int id)
{
    try {
        const auto zeilen =
            db::Zeilen(m_db, QStringLiteral("SELECT * FROM Wettb_def WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        if (zeilen.empty()) {
            m_dialoge.MessageDlg(NichtGefunden(), MsgType::Error, mbOK);
            return false;
        }
        m_id = id;
        m_neu = false;
        const QSqlRecord &w = zeilen.front();
        TDisziplinWerte v;
        v.titel = w.value(QStringLiteral("Titel")).toString();
        v.sortModus = SortmodusAusCode(w.value(QStringLiteral("Sortierung")).toString());
        v.mannschaft = db::JaNein(w.value(QStringLiteral("mannschaft")));
        const int summeR = w.value(QStringLiteral("SummeR")).toInt();
        const int summeB = w.value(QStringLiteral("SummeB")).toInt();
        // A stored sum of 0 or 1 counts as no sum. Only 2 or more ticks the box; for example
        // SummeR 3 gives ringsumme with "3".
        if (summeR > 1) {
            v.ringsumme = true;
            v.ringsummeAnzahl = QString::number(summeR);
        }
        if (summeB > 1) {
            v.teilersumme = true;
            v.teilersummeAnzahl = QString::number(summeB);
        }
        // A NULL AlleKl counts as all classes.
        v.alleKlassen = w.value(QStringLiteral("AlleKl")).isNull() || db::JaNein(w.value(QStringLiteral("AlleKl")));

        const auto optionen = db::Zeilen(m_db,
                                         QStringLiteral("SELECT Option, Wert_In, Wert_ST, Wert_float FROM Wettb_Opt_def "
                                                        "WHERE ERGLIST_ID = :id ORDER BY rowid"),
                                         {{QStringLiteral(":id"), id}});
        // Finds the first option row with that name, ignoring case, in rowid order; later rows
        // with the same name are ignored. Columns: 0 Option, 1 Wert_In, 2 Wert_ST, 3 Wert_float.
        auto erste = [&](const QString &name) -> const QSqlRecord * {
            for (const QSqlRecord &r : optionen)
                if (r.value(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                    return &r;
            return nullptr;
        };
        if (const QSqlRecord *r = erste(QStringLiteral("Durchschnitt"))) {
            v.durchschnitt = true;
            v.durchschnittAnzahl = QString::number(r->value(1).toInt());
        }
        if (const QSqlRecord *r = erste(QStringLiteral("FINALE"))) {
            v.finale = true;
            v.finalisten = QString::number(r->value(1).toInt());
        }
        v.nurBeste = erste(QStringLiteral("NURBESTE")) != nullptr;
        if (const QSqlRecord *r = erste(QStringLiteral("LPBLATTL"))) {
            v.lpBlattl = true;
            // The divisor is kept in Wert_float and shown in German notation with one decimal.
            v.lpBlattlTeiler = GermanNumber(r->value(3).toDouble(), 1);
        }
        v.auflage = erste(QStringLiteral("LGA")) != nullptr;
        // ADLERBL is read only for modes 5 and 6, GEBTEIL only for mode 7 and SONDER only for mode
        // 8. These are the modes kAngebote offers those options for; under other modes the stored
        // values are ignored.
        if (const QSqlRecord *r = erste(QStringLiteral("ADLERBL")); r && (v.sortModus == 5 || v.sortModus == 6))
            v.teilergrenze = QString::number(r->value(1).toInt());
        if (const QSqlRecord *r = erste(QStringLiteral("GEBTEIL")); r && v.sortModus == 7)
            v.bezugsTeiler = QString::number(r->value(1).toInt());
        if (const QSqlRecord *r = erste(QStringLiteral("SONDER")); r && v.sortModus == 8)
            v.sonderprogramm = r->value(2).toString();
        // One entry per DP_ID option, in rowid order. An option whose Wert_In has no Wettk row is
        // dropped by the join.
        for (const QSqlRecord &r :
             db::Zeilen(m_db,
                        QStringLiteral("SELECT w.DP_ID, w.Bezeichnung, w.ZehnerSerien FROM Wettb_Opt_def o "
                                       "JOIN Wettk w ON w.DP_ID = o.Wert_In "
                                       "WHERE o.ERGLIST_ID = :id AND o.Option = 'DP_ID' ORDER BY o.rowid"),
                        {{QStringLiteral(":id"), id}}))
            v.schiessarten.push_back({r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt()});
        // Every class is listed unticked. Classes named by a KLA option are ticked only when not
        // all classes take part.
        for (const QSqlRecord &k : db::Zeilen(m_db, QStringLiteral("SELECT Kennzahl, Kurzb FROM Klasse ORDER BY Kennzahl")))
            v.klassen.push_back({k.value(0).toInt(), k.value(1).toString(), false});
        if (!v.alleKlassen)
            for (const QSqlRecord &r : optionen)
                if (r.value(0).toString().compare(QStringLiteral("KLA"), Qt::CaseInsensitive) == 0)
                    for (TKlassenWahl &k : v.klassen)
                        if (k.kennzahl == r.value(1).toInt())
                            k.angehakt = true;
        // A MINANZ value above 0 turns the minimum on with that value; 0 or less (a save writes
        // -1) turns it off. Without a MINANZ row the field keeps the value TDisziplinWerte starts
        // with.
        if (const QSqlRecord *r = erste(QStringLiteral("MINANZ"))) {
            const int n = r->value(1).toInt();
            v.mindestanzahl = n > 0 ? TDreiZustand::An : TDreiZustand::Aus;
            if (n > 0)
                v.mindestanzahlWert = QString::number(n);
        }
        // MANNMODE packs three settings. Wert_ST "WETTK" (any case) marks team entry, Wert_In is
        // the participants per team, and Wert_float, rounded by DelphiRound, is the teams per
        // club.
        if (const QSqlRecord *r = erste(QStringLiteral("MANNMODE"))) {
            v.mannschaftsmeldung = r->value(2).toString().compare(QStringLiteral("WETTK"), Qt::CaseInsensitive) == 0;
            v.teilnehmerProMannschaft = QString::number(r->value(1).toInt());
            v.mannschaftenProVerein = QString::number(DelphiRound(r->value(3).toDouble()));
        }
        Werte = v;
        // Stored values the mode does not offer are dropped before m_gespeichert is taken, so the
        // saved state and the edited state start equal.
        AngebotAnwenden();
        m_gespeichert = Werte;
        Druckdefinitionen.Laden(m_db, id);
        Preise.Laden(m_db, id);
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

// Checks the fields in a fixed order and returns the message of the first one that fails. Options
// the mode does not offer are skipped where Angeboten is consulted.
std::optional<QString> TDisziplinEditor::Pruefen() const
{
    const TDisziplinWerte &v = Werte;
    const QString titel = v.titel.trimmed();
    if (titel.isEmpty())
        return QStringLiteral("Bitte geben Sie einen Titel ein.");
    // A stored title longer than the column is kept as long as it is not
    // changed.
    if (titel.size() > kDisziplinTitelLaenge && titel != m_gespeichert.titel.trimmed())
        return QStringLiteral("Der Titel darf höchstens %1 Zeichen lang sein.").arg(kDisziplinTitelLaenge);
    const int m = v.sortModus;
    // The mode is checked before any option that depends on it.
    if (m < 0 || m >= kSortmodusAnzahl)
        return QStringLiteral("Sortiermodus wurde noch nicht festgelegt");
    if (v.ringsumme && !PositiveZahl(v.ringsummeAnzahl))
        return Ungueltig("Ringsumme");
    if (v.teilersumme && !PositiveZahl(v.teilersummeAnzahl))
        return Ungueltig("Teilersumme aus");
    // An average needs at least two total series; the evaluation refuses fewer.
    if (v.durchschnitt && Angeboten(TDisziOption::Durchschnitt, m)) {
        const auto n = ParseInteger(v.durchschnittAnzahl.trimmed());
        if (!n || *n < 2)
            return Ungueltig("Durchschnitt aus max.") + QStringLiteral(" (mindestens 2 Serien)");
    }
    if (v.finale && Angeboten(TDisziOption::Finale, m) && !PositiveZahl(v.finalisten))
        return Ungueltig("Finale");
    // The LP-Blattl divisor must be a German number above 0, for example "2,5".
    if (v.lpBlattl) {
        const auto teiler = ParseGermanNumber(v.lpBlattlTeiler);
        if (!teiler || *teiler <= 0)
            return Ungueltig("LP-Blattl teilen");
    }
    // An empty limit is allowed and means none. Any integer passes, but speichernIn writes the
    // limit only when it is above 0; the same holds for the birthday divisor below.
    if (Angeboten(TDisziOption::Teilergrenze, m) && !v.teilergrenze.trimmed().isEmpty()
        && !ParseInteger(v.teilergrenze.trimmed()))
        return QStringLiteral("Ungültiger Wert in Teilerbegrenzung!");
    if (Angeboten(TDisziOption::BezugsTeiler, m) && !v.bezugsTeiler.trimmed().isEmpty()
        && !ParseInteger(v.bezugsTeiler.trimmed()))
        return QStringLiteral("Ungültiger Wert in Geburtstagsortierung!");
    if (Angeboten(TDisziOption::Sonderprogramm, m) && !SonderprogrammNameGueltig(v.sonderprogramm.trimmed()))
        return QStringLiteral("Ungültiger Name des Sortierprogramms: erlaubt ist nur ein Dateiname ohne Ordner "
                              "(Buchstaben, Ziffern, \"_\", \"-\" und \".\").");
    // Only the "on" state needs a positive count; the other two states carry no number.
    if (v.mindestanzahl == TDreiZustand::An && !PositiveZahl(v.mindestanzahlWert))
        return Ungueltig("Mindestanzahl von Serien verlangen");
    if (v.mannschaft && Angeboten(TDisziOption::Mannschaft, m)) {
        if (!PositiveZahl(v.teilnehmerProMannschaft))
            return Ungueltig("Teilnehmer pro Mannschaft");
        const QString proVerein = v.mannschaftenProVerein.trimmed();
        // An empty number of teams per club is allowed and is stored as 0. Otherwise any German
        // number of 0 or more passes.
        if (!proVerein.isEmpty()) {
            const auto n = ParseGermanNumber(proVerein);
            if (!n || *n < 0)
                return Ungueltig("Mannschaften pro Verein bilden");
        }
    }
    // Payout and bank check would pay a rank of two overlapping ranges twice.
    if (Preise.Ueberlappend())
        return TPreisliste::Ueberlappung();
    return std::nullopt;
}

// Writes into the current row and does not copy print definitions. speichernIn dereferences parsed
// fields and relies on this check having passed.
bool TDisziplinEditor::Speichern()
{
    if (auto fehler = Pruefen()) {
        m_dialoge.MessageDlg(*fehler, MsgType::Error, mbOK);
        return false;
    }
    return speichernIn(m_id, std::nullopt);
}

// The new title is put into Werte before the check and restored on every failure. A discipline
// titled "unbenannt" (any case) is not copied: it is saved in place under the new name and then
// counts as new.
bool TDisziplinEditor::SpeichernUnter(const QString &name)
{
    const QString alt = Werte.titel;
    const bool unbenannt = alt.trimmed().toLower() == QStringLiteral("unbenannt");
    Werte.titel = name.trimmed();
    if (auto fehler = Pruefen()) {
        Werte.titel = alt;
        m_dialoge.MessageDlg(*fehler, MsgType::Error, mbOK);
        return false;
    }
    if (unbenannt) {
        if (!speichernIn(m_id, std::nullopt)) {
            Werte.titel = alt;
            return false;
        }
        m_neu = true;
        return true;
    }
    try {
        db::TTransaktion transaktion(m_db);
        // The new row is inserted in the same transaction as its content. speichernIn gets the old
        // id as the source of the copied print definitions.
        const int neu = db::Ausfuehren(m_db, QStringLiteral("INSERT INTO Wettb_def (Titel) VALUES (:t)"),
                                       {{QStringLiteral(":t"), Werte.titel}})
                            .lastInsertId()
                            .toInt();
        if (!speichernIn(neu, m_id)) {
            Werte.titel = alt;
            return false;   // rolled back with the new row
        }
        transaktion.Commit();
        // m_id moves to the copy only after the commit; a failure leaves the editor on the old
        // discipline.
        m_id = neu;
        m_neu = true;
        // The new discipline's own print definitions (the copies) and prizes.
        Druckdefinitionen.Laden(m_db, neu);
        Preise.Laden(m_db, neu);
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        Werte.titel = alt;
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

// Works on a copy of Werte. Werte, m_gespeichert and the held print definitions and prizes change
// only after the commit; any error shows its text and leaves them as they were.
bool TDisziplinEditor::speichernIn(int id, std::optional<int> kopierteDruckdefinitionenVon)
{
    TDisziplinWerte v = Werte;
    const int m = v.sortModus;
    bool keineKlasse = true;
    for (const TKlassenWahl &k : v.klassen)
        keineKlasse = keineKlasse && !k.angehakt;
    // The copy is changed here, so the editor's own Werte keep their ticks until the save is done.
    if (!v.alleKlassen && keineKlasse)
        v.alleKlassen = true;   // no class ticked means all classes
    // Teams count only when the mode offers them; every team-related write below uses this flag.
    const bool teams = v.mannschaft && Angeboten(TDisziOption::Mannschaft, m);
    try {
        db::TTransaktion transaktion(m_db);
        // The row may have been deleted meanwhile. The message shows, and returning here skips
        // Commit.
        if (!db::Wert(m_db, QStringLiteral("SELECT ID FROM Wettb_def WHERE ID = :id"), {{QStringLiteral(":id"), id}})) {
            m_dialoge.MessageDlg(NichtGefunden(), MsgType::Error, mbOK);
            return false;
        }
        // The dereferenced parses rely on Pruefen having accepted these same fields; a sum that is
        // not ticked is stored as 0.
        db::Ausfuehren(m_db,
                       QStringLiteral("UPDATE Wettb_def SET Titel = :titel, Sortierung = :sort, mannschaft = :m, "
                                      "AlleKl = :alle, zeitstempel = :zeit, SummeR = :r, SummeB = :b WHERE ID = :id"),
                       {{QStringLiteral(":titel"), v.titel.trimmed()},
                        {QStringLiteral(":sort"), Sortcode(m)},
                        {QStringLiteral(":m"), db::JaNeinWert(teams)},
                        {QStringLiteral(":alle"), db::JaNeinWert(v.alleKlassen)},
                        {QStringLiteral(":zeit"), Zeitstempel1900()},
                        {QStringLiteral(":r"), v.ringsumme ? *ParseInteger(v.ringsummeAnzahl.trimmed()) : 0},
                        {QStringLiteral(":b"), v.teilersumme ? *ParseInteger(v.teilersummeAnzahl.trimmed()) : 0},
                        {QStringLiteral(":id"), id}});

        // Builds one placeholder per owned key (:o0 .. :o11 for the 12 keys), so only these option
        // rows are deleted. Any other option key of the discipline stays.
        db::TParameter loeschen{{QStringLiteral(":id"), id}};
        QStringList namen;
        for (int i = 0; i < kEigeneOptionen.size(); ++i) {
            namen << QStringLiteral(":o%1").arg(i);
            loeschen.push_back({namen.back(), kEigeneOptionen.at(i)});
        }
        db::Ausfuehren(m_db,
                       QStringLiteral("DELETE FROM Wettb_Opt_def WHERE ERGLIST_ID = :id AND Option IN (%1)")
                           .arg(namen.join(u',')),
                       loeschen);
        const QVariant leer;
        // Inserts one option row. The null QVariant `leer` fills the columns an option does not
        // use.
        auto option = [&](const char *name, const QVariant &ganz, const QVariant &text, const QVariant &zahl) {
            db::Ausfuehren(m_db,
                           QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_ST, Wert_float) "
                                          "VALUES (:id, :opt, :i, :s, :f)"),
                           {{QStringLiteral(":id"), id},
                            {QStringLiteral(":opt"), QString::fromLatin1(name)},
                            {QStringLiteral(":i"), ganz},
                            {QStringLiteral(":s"), text},
                            {QStringLiteral(":f"), zahl}});
        };
        // One DP_ID row per shooting type, in list order; Laden reads them back in rowid order, so
        // the order is kept.
        for (const TDisziSchiessart &s : v.schiessarten)
            option("DP_ID", s.dpId, leer, leer);
        if (!v.alleKlassen)
            for (const TKlassenWahl &k : v.klassen)
                if (k.angehakt)
                    option("KLA", k.kennzahl, k.kurzb, leer);
        // NURBESTE has no value of its own: the row's presence is the setting, as Laden reads it.
        if (v.nurBeste && Angeboten(TDisziOption::Ringsumme, m))
            option("NURBESTE", 1, leer, leer);
        if (v.finale && Angeboten(TDisziOption::Finale, m))
            option("FINALE", *ParseInteger(v.finalisten.trimmed()), leer, leer);
        if (v.durchschnitt && Angeboten(TDisziOption::Durchschnitt, m))
            option("Durchschnitt", *ParseInteger(v.durchschnittAnzahl.trimmed()), leer, leer);
        if (v.lpBlattl && Angeboten(TDisziOption::LpBlattl, m))
            option("LPBLATTL", leer, leer, *ParseGermanNumber(v.lpBlattlTeiler));
        // LGA likewise is stored as a row with no values.
        if (v.auflage && Angeboten(TDisziOption::Auflage, m))
            option("LGA", leer, leer, leer);
        // An empty, unparsable, zero or negative limit writes no ADLERBL row, which Laden reads as
        // no limit.
        if (Angeboten(TDisziOption::Teilergrenze, m)) {
            const auto grenze = ParseInteger(v.teilergrenze.trimmed());
            if (grenze && *grenze > 0)
                option("ADLERBL", *grenze, leer, leer);
        }
        if (Angeboten(TDisziOption::BezugsTeiler, m)) {
            const auto bezug = ParseInteger(v.bezugsTeiler.trimmed());
            if (bezug && *bezug > 0)
                option("GEBTEIL", *bezug, leer, leer);
        }
        // Under mode 8 the program name is written in Wert_ST even when empty; Laden matches
        // "SONDER" ignoring case.
        if (Angeboten(TDisziOption::Sonderprogramm, m))
            option("Sonder", leer, v.sonderprogramm.trimmed(), leer);
        // Off is stored as -1 and on as its count. The third state writes no row, which Laden
        // reads as the initial value.
        if (v.mindestanzahl == TDreiZustand::Aus)
            option("MINANZ", -1, leer, leer);
        else if (v.mindestanzahl == TDreiZustand::An)
            option("MINANZ", *ParseInteger(v.mindestanzahlWert.trimmed()), leer, leer);
        // The three team settings share one row. An empty number of teams per club is written as
        // 0.0.
        if (teams) {
            const QString proVerein = v.mannschaftenProVerein.trimmed();
            option("MANNMODE", *ParseInteger(v.teilnehmerProMannschaft.trimmed()),
                   v.mannschaftsmeldung ? QStringLiteral("WETTK") : QStringLiteral("VEREIN"),
                   proVerein.isEmpty() ? 0.0 : *ParseGermanNumber(proVerein));
        }
        // Written from copies: the held rows take their new keys only once
        // everything is committed.
        TDruckdefinitionen druck = Druckdefinitionen;
        TPreisliste preise = Preise;
        // A save in place drops team types from the print definitions when teams are off, then
        // writes print definitions and prizes to this id.
        if (!kopierteDruckdefinitionenVon) {
            if (!teams)
                druck.MannschaftstypenEntfernen();
            druck.Schreiben(m_db, id);
            preise.Schreiben(m_db, id);
        }
        // A copy writes only the print definitions, and as new rows. Prizes are not written in
        // this branch.
        if (kopierteDruckdefinitionenVon) {
            // The copies are the definitions as the editor holds them: with
            // the lists added, changed or removed since loading; the old
            // discipline's rows stay as they are stored.
            TDruckdefinitionen kopie = druck.AlsNeueZeilen();
            kopie.Schreiben(m_db, id);
        }
        if (!teams)
            // Without teams the team lists, certificates and special lists go.
            db::Ausfuehren(m_db,
                           QStringLiteral("DELETE FROM Wettb_Druck_def WHERE WB_id = :id AND Typ IN ('M', 'N', 'K')"),
                           {{QStringLiteral(":id"), id}});
        transaktion.Commit();
        // The held lists take the written copies only for a save in place; after a copy
        // SpeichernUnter loads the new row's lists instead.
        if (!kopierteDruckdefinitionenVon) {
            Druckdefinitionen = druck;
            Preise = preise;
        }
        // What is stored, as loading it again would show it.
        for (QString *text : {&v.titel, &v.ringsummeAnzahl, &v.teilersummeAnzahl, &v.durchschnittAnzahl, &v.finalisten,
                              &v.teilergrenze, &v.bezugsTeiler, &v.sonderprogramm, &v.mindestanzahlWert,
                              &v.teilnehmerProMannschaft, &v.mannschaftenProVerein})
            *text = text->trimmed();
        // The number of teams per club is shown as the rounded whole number that loading would
        // produce.
        if (teams)
            v.mannschaftenProVerein = QString::number(
                DelphiRound(v.mannschaftenProVerein.isEmpty() ? 0.0 : *ParseGermanNumber(v.mannschaftenProVerein)));
        Werte = v;
        // After a save the stored state equals the edited state, so a long title just saved passes
        // Pruefen again while unchanged.
        m_gespeichert = v;
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

// Ids without a Wettk row are skipped. The order of `ids` is kept, and duplicates are kept.
void TDisziplinEditor::SchiessartenSetzen(const QList<int> &ids)
{
    std::vector<TDisziSchiessart> liste;
    for (int id : ids) {
        const auto zeilen = db::Zeilen(m_db, QStringLiteral("SELECT Bezeichnung, ZehnerSerien FROM Wettk WHERE DP_ID = :id"),
                                       {{QStringLiteral(":id"), id}});
        if (!zeilen.empty())
            liste.push_back({id, zeilen.front().value(0).toString(), zeilen.front().value(1).toInt()});
    }
    Werte.schiessarten = std::move(liste);
}

QList<int> TDisziplinEditor::SchiessartIds() const
{
    QList<int> ids;
    for (const TDisziSchiessart &s : Werte.schiessarten)
        ids << s.dpId;
    return ids;
}

// The vector is sized kDisziplinErsterEintrag + kDisziplinEintraege, but only slots 11, 12, 14, 15
// and 23 are filled; the others keep default entries. Each filled entry holds a short text, a flag
// and a sentence; the flag is false where the entry reports a problem or an absence.
std::vector<TZusammenfassung> TDisziplinEditor::Zusammenfassung() const
{
    const TDisziplinWerte &v = Werte;
    std::vector<TZusammenfassung> z(kDisziplinErsterEintrag + kDisziplinEintraege);
    const int m = v.sortModus;

    // 11 Sortier-Modus
    if (m >= 0 && m < kSortmodusAnzahl) {
        QString s = SortmodusBeschriftung(m);
        // Example: mode 5 with limit " 50 " reads "Ring / Blattl bis 50T". Mode 7 always appends
        // its divisor, even an empty one.
        if ((m == 5 || m == 6) && !v.teilergrenze.trimmed().isEmpty())
            s += QStringLiteral(" bis ") + v.teilergrenze.trimmed() + QStringLiteral("T");
        else if (m == 7)
            s += QStringLiteral(" ") + v.bezugsTeiler.trimmed() + QStringLiteral("T");
        z[11] = {s, true, QStringLiteral("Die Disziplin wird sortiert nach: ") + s};
    }

    // 12 Schießarten
    if (v.schiessarten.empty()) {
        z[12] = {QStringLiteral("Keine Schießart festgelegt"), false, QStringLiteral("Keine Schießart festgelegt")};
    } else {
        bool gleich = true;
        QStringList namen;
        for (const TDisziSchiessart &s : v.schiessarten) {
            // All shooting types must share the series length of the first; one that differs turns
            // the entry into a warning.
            gleich = gleich && s.zehnerSerien == v.schiessarten.front().zehnerSerien;
            namen << s.bezeichnung;
        }
        if (!gleich)
            z[12] = {QStringLiteral("? Unterschl. Serien können nicht kombimiert werden"), false,
                     QStringLiteral("Die Schießarten haben unterschiedlich lange Gesamtserien.")};
        else
            z[12] = {v.schiessarten.size() == 1 ? v.schiessarten.front().bezeichnung
                                                : QString::number(v.schiessarten.size()) + QStringLiteral(" ausgewählt"),
                     true, QStringLiteral("Schießarten: ") + namen.join(QStringLiteral(", "))};
    }

    // 14 Klassen
    if (v.alleKlassen) {
        z[14] = {QStringLiteral("Alle Klassen"), true, QStringLiteral("Alle Klassen nehmen teil.")};
    } else {
        QStringList namen;
        for (const TKlassenWahl &k : v.klassen)
            if (k.angehakt)
                namen << k.kurzb;
        if (namen.isEmpty())
            z[14] = {QString(), false, QStringLiteral("Es wurde keine Klasse ausgewählt.")};
        else
            z[14] = {namen.size() > 3 ? QString::number(namen.size()) + QStringLiteral(" ausgewählt")
                                      : namen.join(QStringLiteral(", ")),
                     true, QStringLiteral("Klassen: ") + namen.join(QStringLiteral(", "))};
    }

    // 15 Mindestanzahl
    if (v.mindestanzahl == TDreiZustand::Aus) {
        z[15] = {QStringLiteral("Keine Mindestanzahl"), true, QStringLiteral("Es wird keine Mindestanzahl verlangt.")};
    } else if (v.mindestanzahl == TDreiZustand::An) {
        // The "on" state with an invalid count, and the third state, leave slot 15 at its default.
        const auto n = ParseInteger(v.mindestanzahlWert.trimmed());
        if (n && *n > 0)
            z[15] = {v.mindestanzahlWert.trimmed() + (*n == 1 ? QStringLiteral(" Eine Serie") : QStringLiteral(" Serien")),
                     true, QStringLiteral("Gewertet wird erst ab der Mindestanzahl von Serien.")};
    }

    // 23 Mannschaftsmodus
    if (TeamsMarkiert(v))
        z[23] = {v.teilnehmerProMannschaft.trimmed()
                     + (v.mannschaftsmeldung ? QStringLiteral(" M.Teilnehmer") : QStringLiteral(" Vereinsteilnehmer")),
                 true, QStringLiteral("Mannschaften werden gewertet.")};
    else
        z[23] = {QString(), false, QStringLiteral("Es werden keine Mannschaften gewertet.")};
    return z;
}

// Needs the team box, a mode that offers teams and at least two participants per team. So "1"
// shows no teams, although Pruefen accepts it.
bool TeamsMarkiert(const TDisziplinWerte &v)
{
    if (!v.mannschaft || !Angeboten(TDisziOption::Mannschaft, v.sortModus))
        return false;
    const auto n = ParseInteger(v.teilnehmerProMannschaft.trimmed());
    return n && *n >= 2;
}

// ---------------------------------------------------------------------------

TDisziplinListe::TDisziplinListe(QSqlDatabase db, IUserDialogs &dialoge)
    : m_dialoge(dialoge), m_db(std::move(db))
{
}

// A table with no rows shows an information message and returns an empty list. A database error
// shows its text, and the list stays empty. selekt 1 is the lock flag that SperrenSchreiben
// writes.
std::vector<TDisziplinEintrag> TDisziplinListe::Liste() const
{
    std::vector<TDisziplinEintrag> liste;
    try {
        const auto zeilen = db::Zeilen(m_db, QStringLiteral("SELECT ID, Titel, selekt FROM Wettb_def ORDER BY ID"));
        if (zeilen.empty())
            m_dialoge.MessageDlg(KeineDisziplinen(), MsgType::Information, mbOK);
        for (const QSqlRecord &r : zeilen)
            liste.push_back({r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt() == 1});
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
    }
    return liste;
}

// Cancelling the input gives nullopt. The title is trimmed and must be non-empty and at most
// kDisziplinTitelLaenge characters; otherwise a message shows. On success the id of the new
// Wettb_def row is returned.
std::optional<int> TDisziplinListe::NeueDisziplin()
{
    QString titel;
    if (!m_dialoge.InputQuery(QStringLiteral("Disziplinen-Festlegung"), QStringLiteral("Neue Disziplinsbezeichnung"), titel))
        return std::nullopt;
    titel = titel.trimmed();
    if (titel.isEmpty() || titel.size() > kDisziplinTitelLaenge) {
        m_dialoge.MessageDlg(titel.isEmpty() ? QStringLiteral("Bitte geben Sie einen Titel ein.")
                                   : QStringLiteral("Der Titel darf höchstens %1 Zeichen lang sein.").arg(kDisziplinTitelLaenge),
                   MsgType::Error, mbOK);
        return std::nullopt;
    }
    try {
        return db::Ausfuehren(m_db, QStringLiteral("INSERT INTO Wettb_def (Titel) VALUES (:t)"),
                              {{QStringLiteral(":t"), titel}})
            .lastInsertId()
            .toInt();
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return std::nullopt;
    }
}

// No selection shows a message. An id with no row returns false without a message, and anything
// but OK in the confirmation returns false.
bool TDisziplinListe::Loeschen(std::optional<int> id)
{
    if (!id) {
        m_dialoge.MessageDlg(KeineAuswahl(), MsgType::Error, mbOK);
        return false;
    }
    try {
        const auto titel =
            db::Wert(m_db, QStringLiteral("SELECT Titel FROM Wettb_def WHERE ID = :id"), {{QStringLiteral(":id"), *id}});
        if (!titel)
            return false;
        if (m_dialoge.MessageDlg(titel->toString() + QStringLiteral(" wirklich löschen?"), MsgType::Confirmation, mbOK | mbCancel)
            != MsgResult::Ok)
            return false;
        // The relations take options, print definitions, prizes, rankings
        // and teams; the final sheets hang on the discipline by id only and
        // go in the same transaction.
        db::TTransaktion transaktion(m_db);
        db::Ausfuehren(m_db, QStringLiteral("DELETE FROM Scheibenfin WHERE wb_id = :id"), {{QStringLiteral(":id"), *id}});
        db::Ausfuehren(m_db, QStringLiteral("DELETE FROM Wettb_def WHERE ID = :id"), {{QStringLiteral(":id"), *id}});
        transaktion.Commit();
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

// Every flag is written in one transaction; an error skips Commit, and the message shows.
bool TDisziplinListe::SperrenSchreiben(const std::vector<std::pair<int, bool>> &zustand)
{
    try {
        db::TTransaktion transaktion(m_db);
        for (const auto &[id, gesperrt] : zustand)
            db::Ausfuehren(m_db, QStringLiteral("UPDATE Wettb_def SET selekt = :s WHERE ID = :id"),
                           {{QStringLiteral(":s"), gesperrt ? 1 : 0}, {QStringLiteral(":id"), id}});
        transaktion.Commit();
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

} // namespace orvo
