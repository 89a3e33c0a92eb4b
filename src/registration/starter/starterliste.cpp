/*
 * Builds the SQL for the filtered, sorted starter list, shows its rows in a table model and runs
 * the list's maintenance actions: deleting starters, changing a start number, filling in IBANs and
 * taking over all members. StarterSpalten fixes one column order that the SELECT list, the model's
 * column indexes, the header titles and the visibility flags all share, so a column added there
 * must fit all of them. Bedingungen turns the filter into WHERE parts with bound parameters and
 * serves both the displayed list and GefilterteStartnummern, so both see the same starters.
 * TStarterListe asks the user through IUserDialogs before every change, runs each change in a
 * transaction and reports database errors instead of passing them on.
 */
#include "registration/starter/starterliste.h"

#include "core/massenloeschung/massenloeschung.h"
#include "platform/german.h"
#include "platform/sortiertext.h"
#include "shared/bank/blz.h"
#include "shared/bank/iban.h"

#include <QFont>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace orvo {

namespace {

// Prefix of the weapon entry that stands for every active discipline; the entry itself has the
// active abbreviations appended, but Bedingungen matches it only by this prefix,
// case-insensitively.
const QString kAktiveWaffen = QStringLiteral("AKTIVE WAFFEN(");

// The typed text without the places of an input mask not typed yet.
QString Getippt(const QString &text)
{
    QString t = text;
    // Every underscore goes, also one between typed characters; "12.3_.____" becomes "12.3.".
    t.remove(u'_');
    return t.trimmed();
}

// A point of the registration period as printed: date and time as the
// inputs show them; an input with nothing typed prints nothing, neither the
// blanks of its mask nor its separators.
QString ZeitraumText(const QString &datum, const QString &zeit)
{
    QStringList teile;
    // An input counts as typed only when it holds at least one letter or digit, so a blank mask
    // such as "__.__.____" is dropped and two blank inputs give an empty text.
    for (const QString &eingabe : {datum, zeit})
        if (std::any_of(eingabe.begin(), eingabe.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            teile << eingabe.trimmed();
    return teile.join(u' ');
}

// One text condition: a trailing "*" becomes "%", a value ending in "%" is
// compared with LIKE.
void TextBedingung(QStringList &bedingungen, db::TParameter &parameter, const QString &spalte, const QString &name,
                   const QString &eingabe)
{
    QString wert = eingabe.trimmed();
    // An empty input adds no condition and no parameter.
    if (wert.isEmpty())
        return;
    // Only a trailing star is turned into "%"; stars inside the value stay as typed. Example:
    // "Mei*" becomes "Mei%" and is compared with LIKE, "Meier" with "=".
    if (wert.endsWith(u'*'))
        wert.back() = u'%';
    const bool like = wert.endsWith(u'%');
    bedingungen << QStringLiteral("%1 %2 %3").arg(spalte, like ? QStringLiteral("LIKE") : QStringLiteral("="), name);
    // The value is bound under `name`; each name is used once per query, so the callers pass
    // distinct names.
    parameter.emplace_back(name, wert);
}

// The WHERE parts, joined with AND by the callers, and the values for their placeholders; kept
// together so every placeholder in the texts has its value.
struct TBedingungen {
    QStringList texte;
    db::TParameter parameter;
};

TBedingungen Bedingungen(const TStarterFilter &f)
{
    TBedingungen b;
    // Always the first part, so the WHERE clause is never empty and rows without a positive start
    // number never appear.
    b.texte << QStringLiteral("a.Startnr > 0");
    const QString waffe = f.waffe.trimmed();
    if (waffe.startsWith(kAktiveWaffen, Qt::CaseInsensitive)) {
        // Only starters whose discipline is marked active; this branch binds no weapon parameter.
        b.texte << QStringLiteral("EXISTS (SELECT 1 FROM DISZIP c WHERE c.ABKUERZUNG = a.Waffe AND c.Aktiv <> 0)");
    } else if (!waffe.isEmpty() && waffe.compare(AlleWaffen(), Qt::CaseInsensitive) != 0) {
        // A single weapon matches exactly and must also exist in DISZIP, so an abbreviation
        // missing there gives no rows. An empty entry or "ALLE WAFFEN" adds no weapon condition.
        b.texte << QStringLiteral("a.Waffe = :waffe AND EXISTS (SELECT 1 FROM DISZIP c WHERE c.ABKUERZUNG = a.Waffe)");
        b.parameter.emplace_back(QStringLiteral(":waffe"), waffe);
    }
    if (const QString nr = f.startnr.trimmed(); !nr.isEmpty()) {
        // The start number is compared for equality only; unlike the text fields it takes no
        // wildcard.
        if (const auto zahl = ParseInteger(nr)) {
            b.texte << QStringLiteral("a.Startnr = :startnr");
            b.parameter.emplace_back(QStringLiteral(":startnr"), *zahl);
        } else {
            b.texte << QStringLiteral("0 = 1");   // no start number: nobody
        }
    }
    TextBedingung(b.texte, b.parameter, QStringLiteral("a.Passnr"), QStringLiteral(":passnr"), f.passnr);
    TextBedingung(b.texte, b.parameter, QStringLiteral("a.Ort"), QStringLiteral(":ort"), f.ort);
    // The club number is compared as text, so "12*" finds every club number beginning with 12.
    TextBedingung(b.texte, b.parameter, QStringLiteral("a.Vereinsnr"), QStringLiteral(":vereinsnr"), f.vereinsnr);
    TextBedingung(b.texte, b.parameter, QStringLiteral("a.Nachname"), QStringLiteral(":nachname"), f.nachname);
    TextBedingung(b.texte, b.parameter, QStringLiteral("a.Vorname"), QStringLiteral(":vorname"), f.vorname);
    // A from-date without a time starts at 00:00; julianday on both sides compares the stored ISO
    // time and the bound value as points in time.
    if (const auto von = FilterZeitpunkt(f.vonDatum, f.vonZeit, QTime(0, 0))) {
        b.texte << QStringLiteral("julianday(a.Zeit_neu) >= julianday(:von)");
        b.parameter.emplace_back(QStringLiteral(":von"), IsoDateTime(*von));
    }
    // A to-date without a time means 23:59 of that day, and the comparison is "<", so a
    // registration stored at 23:59 or later on that day is not included.
    if (const auto bis = FilterZeitpunkt(f.bisDatum, f.bisZeit, QTime(23, 59))) {
        b.texte << QStringLiteral("julianday(a.Zeit_neu) < julianday(:bis)");
        b.parameter.emplace_back(QStringLiteral(":bis"), IsoDateTime(*bis));
    }
    return b;
}

// The ORDER BY text for a sort order. Every order ends with a.Startnr, so rows with equal keys
// keep a fixed order.
QString Reihenfolge(TStarterSortierung s)
{
    switch (s) {
    case TStarterSortierung::Startnr:
        return QStringLiteral("a.Startnr");
    case TStarterSortierung::Passnr:
        return QStringLiteral("a.Passnr, a.Startnr");
    // Names in German alphabetical order.
    case TStarterSortierung::Nachname:
        return SortiertextOrdnung({QStringLiteral("a.Nachname"), QStringLiteral("a.Vorname")}) +
               QStringLiteral(", a.Startnr");
    case TStarterSortierung::Vereinsnr:
        return QStringLiteral("a.Vereinsnr, ") +
               SortiertextOrdnung({QStringLiteral("a.Nachname"), QStringLiteral("a.Vorname")}) +
               QStringLiteral(", a.Startnr");
    case TStarterSortierung::Vereinsname:
        // Each club is a group of its own, also beside a club of a like name.
        return SortiertextOrdnung({QStringLiteral("b.Name")}) + QStringLiteral(", ") +
               SortiertextOrdnung({QStringLiteral("a.Nachname"), QStringLiteral("a.Vorname")}) +
               QStringLiteral(", a.Startnr");
    case TStarterSortierung::Klasse:
        // The class is sorted by its raw stored text, not by the German name order used for names.
        return QStringLiteral("a.KLasse, ") +
               SortiertextOrdnung({QStringLiteral("a.Nachname"), QStringLiteral("a.Vorname")}) +
               QStringLiteral(", a.Startnr");
    case TStarterSortierung::Chronologisch:
        // Falls through to the order of registration below, as does any value outside the
        // enumeration.
        break;
    }
    // The order of registration; the start number decides within a second.
    return QStringLiteral("julianday(a.Zeit_neu), a.Startnr");
}

} // namespace

QString AlleWaffen()
{
    // Always the last weapon entry; Bedingungen compares it case-insensitively.
    return QStringLiteral("ALLE WAFFEN");
}

QStringList WaffenfilterEintraege(const QSqlDatabase &db, int startnummernModus)
{
    QStringList eintraege;
    // The discipline entries are offered only in start number mode 1; in any other mode the list
    // holds "ALLE WAFFEN" alone.
    if (startnummernModus == 1) {
        QString aktive = kAktiveWaffen;
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT ABKUERZUNG FROM DISZIP WHERE Aktiv <> 0 "
                                                                 "ORDER BY rowid")))
            aktive += r.value(0).toString() + u' ';
        eintraege << aktive + u')';
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT ABKUERZUNG FROM DISZIP ORDER BY rowid")))
            eintraege << r.value(0).toString();
    }
    eintraege << AlleWaffen();
    return eintraege;
}

const QStringList &StarterSortierungNamen()
{
    // The index in this list is cast to TStarterSortierung, so the order must stay that of the
    // enumerators.
    static const QStringList namen{QStringLiteral("STARTNR"),     QStringLiteral("PASSNR"),
                                   QStringLiteral("NACHNAME"),    QStringLiteral("VEREINSNR"),
                                   QStringLiteral("VEREINSNAME"), QStringLiteral("KLASSE"),
                                   QStringLiteral("CHRONOLOGISCH")};
    return namen;
}

std::optional<TStarterSortierung> StarterSortierungAusName(const QString &name)
{
    // Trimmed and upper-cased first, so " nachname" finds NACHNAME at index 2; an unknown name
    // gives nullopt.
    const qsizetype i = StarterSortierungNamen().indexOf(name.trimmed().toUpper());
    if (i < 0)
        return std::nullopt;
    return static_cast<TStarterSortierung>(i);
}

// The StarterSpalten column that a sort order highlights in the header; Vereinsname maps to the
// joined VName.
QString StarterSortierungSpalte(TStarterSortierung s)
{
    switch (s) {
    case TStarterSortierung::Startnr:
        return QStringLiteral("Startnr");
    case TStarterSortierung::Passnr:
        return QStringLiteral("Passnr");
    case TStarterSortierung::Nachname:
        return QStringLiteral("Nachname");
    case TStarterSortierung::Vereinsnr:
        return QStringLiteral("Vereinsnr");
    case TStarterSortierung::Vereinsname:
        return QStringLiteral("VName");
    case TStarterSortierung::Klasse:
        return QStringLiteral("KLasse");
    case TStarterSortierung::Chronologisch:
        break;
    }
    // Chronological order names no column, so no header is highlighted.
    return QString();
}

QStringList FilterMemoZeilen(const TStarterFilter &f)
{
    // The weapon line is always written; each further filter line only when its input is filled.
    QStringList zeilen{QStringLiteral("Waffen: ") + f.waffe};
    if (!f.startnr.trimmed().isEmpty())
        zeilen << QStringLiteral("Teilnehmernr = ") + f.startnr.trimmed();
    if (!f.passnr.trimmed().isEmpty())
        zeilen << QStringLiteral("Ausweisnr = ") + f.passnr.trimmed();
    if (!f.nachname.trimmed().isEmpty())
        zeilen << QStringLiteral("Name = ") + f.nachname.trimmed() + u' ' + f.vorname.trimmed();
    else if (!f.vorname.trimmed().isEmpty())
        zeilen << QStringLiteral("Vorname = ") + f.vorname.trimmed();
    if (!f.ort.trimmed().isEmpty())
        zeilen << QStringLiteral("Wohnort = ") + f.ort.trimmed();
    // Both period lines are always written, with an empty text when nothing was typed.
    zeilen << QStringLiteral("Erfassungszeitraum von ") + ZeitraumText(f.vonDatum, f.vonZeit);
    zeilen << QStringLiteral("                   bis ") + ZeitraumText(f.bisDatum, f.bisZeit);
    return zeilen;
}

std::optional<TStarterAbfrage> TagesstatistikAbfrage(const QString &datensatz, const TTagesstatistik &t)
{
    // `datensatz` names the report data set; an unknown name gives nullopt.
    const QString name = datensatz.trimmed().toUpper();
    const QString waffe = t.waffe.trimmed();
    const bool aktiv = waffe.contains(QLatin1String("AKTIV"), Qt::CaseInsensitive);
    // "AKTIV" wins over "ALLE", so an entry holding both counts as active; any other entry is
    // taken as one weapon abbreviation and bound to :waffe.
    const bool alle = !aktiv && waffe.contains(QLatin1String("ALLE"), Qt::CaseInsensitive);
    TStarterAbfrage a;
    QString zeitraum;
    // The period condition is built once and appended to whichever query is chosen below.
    if (const auto von = FilterZeitpunkt(t.vonDatum, t.vonZeit, QTime(0, 0))) {
        zeitraum += QStringLiteral(" AND julianday(a.Zeit_neu) >= julianday(:von)");
        a.parameter.emplace_back(QStringLiteral(":von"), IsoDateTime(*von));
    }
    if (const auto bis = FilterZeitpunkt(t.bisDatum, t.bisZeit, QTime(23, 59))) {
        zeitraum += QStringLiteral(" AND julianday(a.Zeit_neu) < julianday(:bis)");
        a.parameter.emplace_back(QStringLiteral(":bis"), IsoDateTime(*bis));
    }
    QString waffenBedingung;
    if (aktiv) {
        waffenBedingung = QStringLiteral(" AND b.Aktiv <> 0");
    } else if (!alle) {
        waffenBedingung = QStringLiteral(" AND a.Waffe = :waffe");
        a.parameter.emplace_back(QStringLiteral(":waffe"), waffe);
    }
    if (name == QLatin1String("QRYSTARTER")) {
        // Starters per weapon and class with their count and summed price; only starters that have
        // a DISZIP row for their weapon and a bouletten row for their class and weapon are
        // counted.
        a.sql = QStringLiteral("SELECT a.Waffe AS awaffe, b.Bezeichnung, c.userklbez, count(a.Waffe) AS anz, "
                               "sum(c.Preis) AS sumpreis FROM Starter a, DISZIP b, bouletten c "
                               "WHERE b.ABKUERZUNG = a.Waffe AND c.klasse = a.KLasse AND c.waffe = a.Waffe")
                + waffenBedingung + zeitraum
                + QStringLiteral(" GROUP BY a.Waffe, b.Bezeichnung, c.userklbez ORDER BY a.Waffe, c.userklbez");
    } else if (name == QLatin1String("QUERY1")) {
        // The weapon condition is appended to the non-active query only; the active query selects
        // through DISZIP instead.
        a.sql = aktiv ? QStringLiteral("SELECT count(*) AS ergheft FROM Starter a, DISZIP b WHERE a.Erg_Heft <> 0 "
                                       "AND a.Waffe = b.ABKUERZUNG AND b.Aktiv <> 0")
                      : QStringLiteral("SELECT count(*) AS ergheft FROM Starter a WHERE a.Erg_Heft <> 0")
                            + (alle ? QString() : QStringLiteral(" AND a.Waffe = :waffe"));
        a.sql += zeitraum;
    } else if (name == QLatin1String("QRYDOPPELST")) {
        // Independent of the weapon entry.
        std::erase_if(a.parameter, [](const auto &p) { return p.first == QLatin1String(":waffe"); });
        // Counts the pass numbers with more than one FS or ZS registration in the period; the
        // weapon parameter was removed above because this query has no :waffe.
        a.sql = QStringLiteral("SELECT count(*) AS doppelcnt FROM (SELECT a.Passnr, count(*) FROM Starter a "
                               "WHERE (a.Waffe = 'FS' OR a.Waffe = 'ZS')")
                + zeitraum + QStringLiteral(" GROUP BY a.Passnr HAVING count(*) > 1)");
    } else {
        return std::nullopt;
    }
    return a;
}

QStringList TagesstatistikMemoZeilen(const TTagesstatistik &t)
{
    // Always three lines, also when the period inputs are empty.
    return {QStringLiteral("Waffen:                 ") + t.waffe,
            QStringLiteral("Erfassungszeitraum von: ") + ZeitraumText(t.vonDatum, t.vonZeit),
            QStringLiteral("                   bis: ") + ZeitraumText(t.bisDatum, t.bisZeit)};
}

std::vector<TListenDesign> AnmeldungsAuswertungen(const QSqlDatabase &db)
{
    std::vector<TListenDesign> liste;
    // The list designs of the group "Anmeldung" in the order of their ids.
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT qrd_id, Bez, typ, Beschreibung FROM qrdesigns "
                                                             "WHERE Gruppe = 'Anmeldung' ORDER BY qrd_id"))) {
        // The type is trimmed and upper-cased, so callers can compare it with an upper-case name.
        TListenDesign d{r.value(0).toInt(), r.value(1).toString(), r.value(2).toString().trimmed().toUpper(),
                        r.value(3).toString()};
        liste.push_back(std::move(d));
    }
    return liste;
}

std::optional<QDateTime> FilterZeitpunkt(const QString &datum, const QString &zeit, QTime vorgabe)
{
    // No usable date means no time condition at all: nullopt, whatever the time says.
    const QString d = Getippt(datum);
    if (d.isEmpty())
        return std::nullopt;
    // The two-digit form is tried first, then the short form.
    QDate tag = QDate::fromString(d, QStringLiteral("dd.MM.yyyy"));
    if (!tag.isValid())
        tag = QDate::fromString(d, QStringLiteral("d.M.yyyy"));
    if (!tag.isValid())
        return std::nullopt;
    QString z = Getippt(zeit);
    // Colons become dots, so "8:05" and "08.05" give the same time.
    z.replace(u':', u'.');
    QTime uhr = QTime::fromString(z, QStringLiteral("hh.mm"));
    if (!uhr.isValid())
        uhr = QTime::fromString(z, QStringLiteral("h.mm"));
    // A time that does not parse falls back to `vorgabe` and does not discard the date.
    return QDateTime(tag, uhr.isValid() ? uhr : vorgabe);
}

const QStringList &StarterSpalten()
{
    // This order is the SELECT order and the model's column index; Startnr must stay first because
    // kSpalteStartnr is 0.
    static const QStringList spalten{
        QStringLiteral("Startnr"),       QStringLiteral("Passnr"),     QStringLiteral("Waffe"),
        QStringLiteral("Nachname"),      QStringLiteral("Vorname"),    QStringLiteral("M_W"),
        QStringLiteral("Geburtsdatum"),  QStringLiteral("Postleitzahl"), QStringLiteral("Ort"),
        QStringLiteral("Vereinsnr"),     QStringLiteral("VName"),      QStringLiteral("Strasse"),
        QStringLiteral("KLasse"),        QStringLiteral("IBAN"),       QStringLiteral("BIC"),
        QStringLiteral("BLZ"),           QStringLiteral("Kontonr"),    QStringLiteral("Erg_Heft"),
        QStringLiteral("Kl_Geb_Verein"), QStringLiteral("Kl_Geb_Gau"), QStringLiteral("GauMsVnr"),
        QStringLiteral("VerMsVnr"),      QStringLiteral("Zeit_neu")};
    return spalten;
}

std::vector<bool> SichtbareStarterSpalten(const TSetupdat &setupdat, bool ziehen)
{
    // The flags count as set only for exactly "J".
    const bool vereinsMs = setupdat.VereinsMeisterschaft == QLatin1String("J");
    const bool gauMs = setupdat.GauMeisterschaft == QLatin1String("J");
    // Bank columns are shown unless hiding them is set to "J".
    const bool bank = setupdat.BankdatenAusblenden != QLatin1String("J");
    // One flag per StarterSpalten entry in the same order; columns not named below are always
    // visible.
    std::vector<bool> sichtbar;
    for (const QString &s : StarterSpalten()) {
        bool an = true;
        if (s == QLatin1String("Waffe"))
            an = setupdat.StartnummernModus == 1;
        else if (s == QLatin1String("Postleitzahl") || s == QLatin1String("Ort"))
            an = !ziehen;
        else if (s == QLatin1String("Kl_Geb_Verein") || s == QLatin1String("VerMsVnr"))
            an = vereinsMs;
        else if (s == QLatin1String("Kl_Geb_Gau") || s == QLatin1String("GauMsVnr"))
            an = gauMs;
        else if (s == QLatin1String("Erg_Heft"))
            an = setupdat.Kirmofestmodus;
        else if (s == QLatin1String("IBAN") || s == QLatin1String("BIC") || s == QLatin1String("BLZ")
                 || s == QLatin1String("Kontonr"))
            an = bank;
        sichtbar.push_back(an);
    }
    return sichtbar;
}

TStarterAbfrage StarterAbfrage(const TStarterFilter &filter, TStarterSortierung sortierung)
{
    TBedingungen b = Bedingungen(filter);
    TStarterAbfrage a;
    QStringList spalten;
    for (const QString &s : StarterSpalten())
        spalten << (s == QLatin1String("VName") ? QStringLiteral("b.Name AS VName") : QStringLiteral("a.") + s);
    a.sql = QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", "))
            + QStringLiteral(" FROM Starter a JOIN Verein b ON b.Vereinsnr = a.Vereinsnr WHERE ")
            + b.texte.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + Reihenfolge(sortierung);
    a.parameter = std::move(b.parameter);
    return a;
}

std::vector<int> GefilterteStartnummern(const QSqlDatabase &db, const TStarterFilter &filter)
{
    const TBedingungen b = Bedingungen(filter);
    std::vector<int> nummern;
    // The same join and conditions as the list, but always ordered by start number, so the numbers
    // are those of the displayed starters whatever the sort order.
    QSqlQuery q = db::Ausfuehren(db,
                                 QStringLiteral("SELECT a.Startnr FROM Starter a JOIN Verein b ON b.Vereinsnr = "
                                                "a.Vereinsnr WHERE ")
                                     + b.texte.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY a.Startnr"),
                                 b.parameter);
    while (q.next())
        nummern.push_back(q.value(0).toInt());
    return nummern;
}

// ---------------------------------------------------------------------------

namespace {

// Index of Startnr in StarterSpalten.
const int kSpalteStartnr = 0;

QString Anzeige(const QString &spalte, const QVariant &wert)
{
    // A NULL cell shows as empty.
    if (wert.isNull())
        return QString();
    if (spalte == QLatin1String("Geburtsdatum") || spalte == QLatin1String("Zeit_neu")) {
        const QString text = wert.toString();
        // An ISO date-time is tried first, then an ISO date; the birth date always shows as a date
        // only, and text that neither parses shows unchanged.
        if (const auto zeit = FromIsoDateTime(text))
            return spalte == QLatin1String("Zeit_neu") ? GermanDateTime(*zeit) : GermanDate(zeit->date());
        if (const auto tag = FromIsoDate(text))
            return GermanDate(*tag);
        return text;
    }
    if (spalte == QLatin1String("Erg_Heft"))
        return db::JaNein(wert) ? QStringLiteral("Ja") : QStringLiteral("Nein");
    return wert.toString();
}

} // namespace

int TStarterModell::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_zeilen.size());
}

int TStarterModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(StarterSpalten().size());
}

QVariant TStarterModell::data(const QModelIndex &index, int role) const
{
    // Rows are read by column index; Oeffnen fills every row with all StarterSpalten columns.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return Anzeige(StarterSpalten().at(index.column()), m_zeilen[index.row()][index.column()]);
    return {};
}

QVariant TStarterModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString spalte = StarterSpalten().at(section);
    if (role == Qt::DisplayRole) {
        if (m_mitgliedsnummer && spalte == QLatin1String("Passnr"))
            return QStringLiteral("Mgl.-Nr.");
        static const QHash<QString, QString> titel{
            {QStringLiteral("M_W"), QStringLiteral("M/W")},
            {QStringLiteral("Postleitzahl"), QStringLiteral("PLZ")},
            {QStringLiteral("VName"), QStringLiteral("Vereinsname")},
            {QStringLiteral("Strasse"), QStringLiteral("Straße")},
            {QStringLiteral("KLasse"), QStringLiteral("Klasse")},
            {QStringLiteral("Erg_Heft"), QStringLiteral("Erg.-Heft")},
            {QStringLiteral("Kl_Geb_Verein"), QStringLiteral("Klasse VM")},
            {QStringLiteral("Kl_Geb_Gau"), QStringLiteral("Klasse GM")},
            {QStringLiteral("GauMsVnr"), QStringLiteral("Vereinsnr. GM")},
            {QStringLiteral("VerMsVnr"), QStringLiteral("Vereinsnr. VM")},
            {QStringLiteral("Zeit_neu"), QStringLiteral("Erfasst am")}};
        // Columns without an entry show their field name.
        return titel.value(spalte, spalte);
    }
    if (role == Qt::FontRole) {
        QFont f;
        // Only the sort order's column is bold and italic; with no sort order set none is.
        const bool sortiert = m_sortierung && StarterSortierungSpalte(*m_sortierung) == spalte;
        f.setBold(sortiert);
        f.setItalic(sortiert);
        return f;
    }
    return {};
}

void TStarterModell::Setzen(std::vector<std::vector<QVariant>> zeilen)
{
    // A full reset, so views drop every old row and index.
    beginResetModel();
    m_zeilen = std::move(zeilen);
    endResetModel();
}

void TStarterModell::SetSortierung(std::optional<TStarterSortierung> s)
{
    m_sortierung = s;
    // Every header is signalled, because the highlighted column may change to any other.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TStarterModell::SetMitgliedsnummerModus(bool an)
{
    m_mitgliedsnummer = an;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TStarterModell::Startnr(int zeile) const
{
    // 0 for a row outside the list; the filter keeps only start numbers above 0, so 0 never names
    // a listed starter.
    if (zeile < 0 || zeile >= rowCount())
        return 0;
    return m_zeilen[zeile][kSpalteStartnr].toInt();
}

QVariant TStarterModell::Wert(int zeile, const QString &spalte) const
{
    const qsizetype i = StarterSpalten().indexOf(spalte);
    if (zeile < 0 || zeile >= rowCount() || i < 0)
        return {};
    return m_zeilen[zeile][i];
}

int TStarterModell::Suchen(const QString &spalte, const QVariant &wert) const
{
    const qsizetype i = StarterSpalten().indexOf(spalte);
    if (i < 0)
        return -1;
    // Values are compared as text, ignoring case; an int 12 matches a cell "12". The first
    // matching row wins, -1 when none matches or the column is unknown.
    const QString gesucht = wert.toString();
    for (int z = 0; z < rowCount(); ++z)
        if (m_zeilen[z][i].toString().compare(gesucht, Qt::CaseInsensitive) == 0)
            return z;
    return -1;
}

// ---------------------------------------------------------------------------

bool TStarterListe::Oeffnen()
{
    // Set before the query, so the header also follows the sort order when the query fails.
    m_modell.SetSortierung(Sortierung == TStarterSortierung::Chronologisch ? std::nullopt
                                                                          : std::optional(Sortierung));
    std::vector<std::vector<QVariant>> zeilen;
    try {
        const TStarterAbfrage a = StarterAbfrage(Filter, Sortierung);
        // A new connection is fetched for each opening.
        QSqlQuery q = db::Ausfuehren(m_verbindung(), a.sql, a.parameter);
        const int spalten = static_cast<int>(StarterSpalten().size());
        while (q.next()) {
            std::vector<QVariant> zeile;
            zeile.reserve(spalten);
            for (int i = 0; i < spalten; ++i)
                zeile.push_back(q.value(i));
            zeilen.push_back(std::move(zeile));
        }
    } catch (const db::TDatenbankFehler &f) {
        // On a database error the model is emptied instead of keeping the old rows, and false is
        // returned after the message.
        m_modell.Setzen({});
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return false;
    }
    m_modell.Setzen(std::move(zeilen));
    return true;
}

std::vector<int> TStarterListe::Startnummern() const
{
    std::vector<int> nummern;
    for (int z = 0; z < m_modell.rowCount(); ++z)
        nummern.push_back(m_modell.Startnr(z));
    return nummern;
}

QString TStarterListe::AnzahlText() const
{
    // Counts the rows loaded by the last Oeffnen.
    return QStringLiteral("%1 Starter").arg(m_modell.rowCount());
}

int TStarterListe::Position(int startnr) const
{
    // Sorted by club number, the position is the first row of the starter's club, not the
    // starter's own row: starter 7 of club 12 gives the row of the first listed starter of club
    // 12; -1 when the starter is not listed.
    if (Sortierung == TStarterSortierung::Vereinsnr) {
        const int zeile = m_modell.Suchen(QStringLiteral("Startnr"), startnr);
        if (zeile < 0)
            return -1;
        return m_modell.Suchen(QStringLiteral("Vereinsnr"), m_modell.Wert(zeile, QStringLiteral("Vereinsnr")));
    }
    return m_modell.Suchen(QStringLiteral("Startnr"), startnr);
}

QString TStarterListe::FrageIban()
{
    return QStringLiteral("Achtung: Es wird versucht, die IBAN+BIC-Nummern zu ermitteln. Diese müssen manuel "
                          "überprüft werden. Weiter?");
}

std::optional<std::vector<TIbanPruefung>> TStarterListe::IbanErgaenzen()
{
    // Nothing is read or changed unless the user confirms.
    if (m_dialoge.MessageDlg(FrageIban(), MsgType::Warning, mbOK | mbCancel) != MsgResult::Ok)
        return std::nullopt;
    std::vector<TIbanPruefung> pruefen;
    int ergaenzt = 0;
    try {
        const QSqlDatabase db = m_verbindung();
        // Every update runs in this transaction, committed only after the loop, so a database
        // error thrown on the way leaves it uncommitted.
        db::TTransaktion t(db);
        const auto zeilen = db::Zeilen(db, QStringLiteral("SELECT Startnr, BLZ, Kontonr FROM Starter "
                                                          "WHERE IBAN IS NULL OR trim(IBAN) = '' ORDER BY Startnr"));
        for (const QSqlRecord &r : zeilen) {
            const QString blz = r.value(1).toString().trimmed();
            // Rows without a bank code are left as they are.
            if (blz.isEmpty())
                continue;
            const QString bic = BicSuchen(db, blz);
            // Without a BIC for the bank code the row is skipped even with an account number.
            if (bic.isEmpty())
                continue;
            TIbanVorschlag v;
            try {
                v = MakeIbanMitRegel(db, blz, r.value(2).toString().trimmed());
            } catch (const EIbanFehler &) {
                continue;   // no account number that makes an IBAN: left as it is
            }
            // An empty IBAN is never written.
            if (v.IBAN.isEmpty())
                continue;
            db::Ausfuehren(db, QStringLiteral("UPDATE Starter SET IBAN = :iban, BIC = :bic WHERE Startnr = :nr"),
                           {{QStringLiteral(":iban"), v.IBAN}, {QStringLiteral(":bic"), bic},
                            {QStringLiteral(":nr"), r.value(0)}});
            ++ergaenzt;
            // Only IBANs computed by a special bank rule are listed for checking; the others are
            // written without a notice.
            if (v.PruefungNoetig)
                pruefen.push_back({r.value(0).toInt(), v.IBAN, v.Hinweis});
        }
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text() + QStringLiteral("\nEs wurde nichts geändert."), MsgType::Error, mbOK);
        return std::nullopt;
    }
    // The count covers every IBAN written, not only those listed.
    if (!pruefen.empty()) {
        QString text = QStringLiteral("%1 IBAN ergänzt. Diese IBAN wurden nach einer besonderen Regel der Bank "
                                      "berechnet und müssen geprüft werden:")
                           .arg(ergaenzt);
        for (const TIbanPruefung &p : pruefen)
            text += QStringLiteral("\nStartnr %1: %2").arg(p.startnr).arg(p.iban);
        m_dialoge.MessageDlg(text, MsgType::Warning, mbOK);
    }
    // An empty list means the run ended without a rule-based IBAN; nullopt means the user
    // cancelled or nothing was changed after an error.
    return pruefen;
}

QString TStarterListe::KeineEigeneVereinsnr()
{
    return QStringLiteral("Sie haben keine Vorgabewert für die Vereinsnummer hinterlegt. Sie können die im "
                          "Anmeldungs-Setup tun!");
}

QString TStarterListe::EigenerVereinFehlt(const QString &vereinsnr)
{
    return QStringLiteral("Der eigene Verein %1 ist nicht in der Vereinstabelle. Bitte den Verein zuerst anlegen.\n"
                          "Es wurde nichts geändert.")
        .arg(vereinsnr);
}

QString TStarterListe::FrageMitglieder1()
{
    return QStringLiteral("Achtung! Sie wollen alle Mitglieder aus der Mitgliederdatenbank in die "
                          "Teilnehmerdatenbank übernehmen?");
}

QString TStarterListe::FrageMitglieder2()
{
    return QStringLiteral("Es sind bereits Teilnehmer angelegt. Trotzdem alle Mitglieder übernehemn?");
}

QString TStarterListe::FrageBank()
{
    return QStringLiteral("Bankverbindung mitübernehmen?");
}

std::optional<TMitgliederUebernahme> TStarterListe::MitgliederUebernehmen(TMitgliederZugriff &zugriff,
                                                                         const TSetupdat &setupdat,
                                                                         const TKlassenBestimmung &klasse)
{
    // Every member is stored with this own club number, not with the club number of the member
    // database.
    const QString verein = setupdat.EigeneVereinsnr.trimmed();
    if (verein.isEmpty()) {
        // Told once, before anything is deleted.
        m_dialoge.MessageDlg(KeineEigeneVereinsnr(), MsgType::Information, mbOK);
        return std::nullopt;
    }
    TMitgliederUebernahme ergebnis;
    try {
        const QSqlDatabase db = m_verbindung();
        // The own club must exist in the club table before anything is asked or deleted.
        if (!db::Wert(db, QStringLiteral("SELECT 1 FROM Verein WHERE Vereinsnr = :v"), {{QStringLiteral(":v"), verein}})) {
            m_dialoge.MessageDlg(EigenerVereinFehlt(verein), MsgType::Error, mbOK);
            return std::nullopt;
        }
        // The two questions come only when there already are starters; into an empty table the
        // takeover starts without asking.
        if (db::Wert(db, QStringLiteral("SELECT 1 FROM Starter LIMIT 1"))) {
            if (m_dialoge.MessageDlg(FrageMitglieder1(), MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
                return std::nullopt;
            if (m_dialoge.MessageDlg(FrageMitglieder2(), MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
                return std::nullopt;
        }
        // Read before the write transaction starts; an empty list without a failed search still
        // deletes every starter and inserts none.
        const std::vector<TMitglied> mitglieder = zugriff.AlleMitglieder();
        // Members that could not be read (the member program holds its
        // database locked) are no empty member list: nothing is deleted, the
        // user was told why.
        if (zugriff.SucheFehlgeschlagen())
            return std::nullopt;
        // Asked only after the members were read successfully.
        const bool bank = m_dialoge.MessageDlg(FrageBank(), MsgType::Confirmation, mbYes | mbNo) == MsgResult::Yes;
        // One registration time for every row of this takeover.
        const QString jetzt = IsoDateTime(QDateTime::currentDateTime());

        // Delete and every insert share this transaction; an error thrown from it ends in the
        // message below with nothing committed.
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Starter"));
        // Called right after the delete in the same transaction, as after every delete of starters
        // here.
        GeloeschteStarterNachziehen(db);
        const QString einfuegen = QStringLiteral(
            "INSERT INTO Starter (Startnr, Passnr, Nachname, Vorname, Postleitzahl, Ort, Strasse, BLZ, Kontonr, lkz, "
            "Vereinsnr, Geburtsdatum, M_W, KLasse, Zeit_neu, Kl_Geb_Gau) "
            "VALUES (:nr, :pass, :name, :vorname, :plz, :ort, :strasse, :blz, :konto, :lkz, :verein, :geb, :mw, "
            ":klasse, :zeit, ' ')");
        for (const TMitglied &m : mitglieder) {
            QString mw, kl;
            // Only the values 1 and 0 give a sex and a class; any other value leaves both empty.
            if (m.Geschlecht == 1 || m.Geschlecht == 0) {
                mw = m.Geschlecht == 1 ? QStringLiteral("m") : QStringLiteral("w");
                if (klasse)
                    kl = klasse(m.Geburtsdatum, m.Geschlecht == 1 ? QStringLiteral("M") : QStringLiteral("W"));
            }
            // :nr must stay the last parameter, because each try below overwrites `p.back()` with
            // the number to try.
            db::TParameter p{{QStringLiteral(":pass"), m.Passnr},
                             {QStringLiteral(":name"), m.Nachname},
                             {QStringLiteral(":vorname"), m.Vorname},
                             {QStringLiteral(":plz"), m.Plz},
                             {QStringLiteral(":ort"), m.Ort},
                             {QStringLiteral(":strasse"), m.Strasse},
                             {QStringLiteral(":blz"), bank && !m.Blz.trimmed().isEmpty() ? QVariant(m.Blz) : QVariant()},
                             {QStringLiteral(":konto"), bank ? QVariant(m.Kontonr) : QVariant()},
                             {QStringLiteral(":lkz"), setupdat.LaenderkennzeichenVorgabe},
                             {QStringLiteral(":verein"), verein},
                             {QStringLiteral(":geb"), m.Geburtsdatum.isValid() ? QVariant(IsoDate(m.Geburtsdatum)) : QVariant()},
                             {QStringLiteral(":mw"), mw},
                             {QStringLiteral(":klasse"), kl},
                             {QStringLiteral(":zeit"), jetzt},
                             {QStringLiteral(":nr"), QVariant()}};
            // The member number, else the next free numbers after the last one.
            const std::optional<int> eigene = ParseInteger(m.Passnr.trimmed());
            // A pass number that parses as a positive integer is tried as the start number: "0042"
            // tries 42, "A12" or "0" take the next free number from the start.
            int nr = eigene && *eigene > 0 ? *eigene : 0;
            bool gespeichert = false;
            // At most 50 tries per member; after that the member is listed as not stored.
            for (int versuch = 0; versuch < 50 && !gespeichert; ++versuch) {
                // Every try after the first uses the highest start number plus one, read inside
                // the transaction, so it also counts the rows inserted so far.
                if (nr <= 0 || versuch > 0)
                    nr = db::Wert(db, QStringLiteral("SELECT coalesce(max(Startnr), 0) + 1 FROM Starter"))
                             .value_or(1)
                             .toInt();
                p.back().second = nr;
                try {
                    db::TTransaktion einzeln(db);   // a savepoint: a refused row leaves the others
                    db::Ausfuehren(db, einfuegen, p);
                    einzeln.Commit();
                    gespeichert = true;
                } catch (const db::TDatenbankFehler &f) {
                    // Only this row's refusal (a taken number, a rule of the
                    // table) is skipped; a full disk, a lock or a rollback of
                    // the engine ends the whole takeover with nothing changed.
                    if (!f.ZeileAbgelehnt())
                        throw;
                }
            }
            // A member stored on any try counts once.
            if (gespeichert)
                ++ergebnis.gespeichert;
            else
                ergebnis.nichtGespeichert << QStringLiteral("%1 %2, %3").arg(m.Passnr, m.Nachname, m.Vorname);
        }
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text() + QStringLiteral("\nEs wurde nichts geändert."), MsgType::Error, mbOK);
        return std::nullopt;
    }
    // Stored members are not reported when every member could be stored.
    if (!ergebnis.nichtGespeichert.isEmpty())
        m_dialoge.MessageDlg(QStringLiteral("%1 Mitglieder übernommen. Diese Mitglieder konnten nicht gespeichert "
                                            "werden:\n%2")
                                 .arg(ergebnis.gespeichert)
                                 .arg(ergebnis.nichtGespeichert.join(QStringLiteral("\n"))),
                             MsgType::Warning, mbOK);
    return ergebnis;
}

QString TStarterListe::FrageLoeschen(int startnr)
{
    return QStringLiteral("Schütze Nr. %1 (keine Ergebnisse) wirklich löschen?").arg(startnr);
}

QString TStarterListe::FrageLoeschenMitErgebnissen(int startnr)
{
    return QStringLiteral("Zum Schützen Nr. %1 sind Ergebnisse vorhanden Trotzdem löschen?").arg(startnr);
}

QString TStarterListe::FrageAlleLoeschen1()
{
    return QStringLiteral("Achtung! Sollen wirklich alle angezeigten Starter mit Ergebnissen und Mannschaften "
                          "gelöscht werden?");
}

QString TStarterListe::FrageAlleLoeschen2()
{
    return QStringLiteral("Wirklich alles löschen?");
}

QString TStarterListe::StartnrUngueltig(const QString &eingabe)
{
    return QStringLiteral("\"%1\" ist keine gültige Startnummer: erlaubt ist eine ganze Zahl größer als 0.")
        .arg(eingabe);
}

QString TStarterListe::StartnrVergeben(int startnr)
{
    return QStringLiteral("Die Startnummer %1 ist bereits vergeben. Die Startnummer wurde nicht geändert.")
        .arg(startnr);
}

// The connection function is called anew by each action; `dialoge` is held by reference and must
// outlive the list.
TStarterListe::TStarterListe(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

bool TStarterListe::Loeschen(int startnr)
{
    const QSqlDatabase db = m_verbindung();
    try {
        // The number of results only chooses between the two questions and their icons.
        const long long ergebnisse =
            db::Wert(db, QStringLiteral("SELECT count(*) FROM Ergebnis WHERE Startnr = :nr"), {{":nr", startnr}})
                .value_or(0)
                .toLongLong();
        const MsgResult antwort =
            ergebnisse == 0 ? m_dialoge.MessageDlg(FrageLoeschen(startnr), MsgType::Information, mbYes | mbNo)
                            : m_dialoge.MessageDlg(FrageLoeschenMitErgebnissen(startnr), MsgType::Warning,
                                                   mbYes | mbNo);
        if (antwort != MsgResult::Yes)
            return false;
        db::TTransaktion t(db);
        // Results, their links, options and team memberships go with the starter.
        const int geloescht =
            db::Ausfuehren(db, QStringLiteral("DELETE FROM Starter WHERE Startnr = :nr"), {{":nr", startnr}})
                .numRowsAffected();
        GeloeschteStarterNachziehen(db);
        t.Commit();
        // False also when no starter had this number, so the caller cannot tell it from a refusal
        // by the count.
        return geloescht > 0;
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return false;
    }
}

std::optional<int> TStarterListe::AlleLoeschen(const std::vector<int> &startnummern)
{
    // Two confirmations, both before the connection is fetched; either refusal changes nothing.
    if (m_dialoge.MessageDlg(FrageAlleLoeschen1(), MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
        return std::nullopt;
    if (m_dialoge.MessageDlg(FrageAlleLoeschen2(), MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
        return std::nullopt;
    const QSqlDatabase db = m_verbindung();
    try {
        db::TTransaktion t(db);
        int anzahl = 0;
        // Numbers are deleted one by one in one transaction; a missing number adds 0 and a
        // repeated one counts only once, so the result is the number of starters actually deleted.
        // An empty vector still asks both questions and returns 0.
        for (int nr : startnummern)
            anzahl += db::Ausfuehren(db, QStringLiteral("DELETE FROM Starter WHERE Startnr = :nr"), {{":nr", nr}})
                          .numRowsAffected();
        GeloeschteStarterNachziehen(db);
        t.Commit();
        return anzahl;
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return std::nullopt;
    }
}

std::optional<int> TStarterListe::StartnrAendern(int alt)
{
    const QSqlDatabase db = m_verbindung();
    try {
        const auto nachname =
            db::Wert(db, QStringLiteral("SELECT Nachname FROM Starter WHERE Startnr = :nr"), {{":nr", alt}});
        // An unknown start number gives nullopt without any message.
        if (!nachname)
            return std::nullopt;
        QString eingabe;
        // The dialog is titled with the last name and labelled with the old number, as "7->".
        if (!m_dialoge.InputQuery(nachname->toString(), QStringLiteral("%1->").arg(alt), eingabe))
            return std::nullopt;
        const auto neu = ParseInteger(eingabe.trimmed());
        // Text that is not an integer, 0 and negative numbers are refused with a message.
        if (!neu || *neu <= 0) {
            m_dialoge.MessageDlg(StartnrUngueltig(eingabe.trimmed()), MsgType::Error, mbOK);
            return std::nullopt;
        }
        // The old number again is treated like a cancel: nullopt and no message.
        if (*neu == alt)
            return std::nullopt;
        // The check for a taken number and the updates run in one write transaction, so no other
        // writer can take the number in between.
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        if (db::Wert(db, QStringLiteral("SELECT 1 FROM Starter WHERE Startnr = :nr"), {{":nr", *neu}})) {
            m_dialoge.MessageDlg(StartnrVergeben(*neu), MsgType::Error, mbOK);
            return std::nullopt;
        }
        // Results, options, targets issued and team memberships follow
        // through their keys; the rankings, the final sheets and the cash
        // journal name the starter by number only and are moved along, so
        // that they name the same starter (the targets he bought count for
        // him at the cash desk, not for whoever gets his old number).
        db::Ausfuehren(db, QStringLiteral("UPDATE Starter SET Startnr = :neu WHERE Startnr = :alt"),
                       {{":neu", *neu}, {":alt", alt}});
        // Each of these tables is updated only when it exists in this database.
        for (const char *tabelle : {"Raenge", "Scheibenfin", "Kassen"})
            if (db::TabelleVorhanden(db, QString::fromLatin1(tabelle)))
                db::Ausfuehren(db, QStringLiteral("UPDATE %1 SET Startnr = :neu WHERE Startnr = :alt")
                                       .arg(QString::fromLatin1(tabelle)),
                               {{":neu", *neu}, {":alt", alt}});
        t.Commit();
        // The new number is returned only after the commit.
        return *neu;
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return std::nullopt;
    }
}

} // namespace orvo
