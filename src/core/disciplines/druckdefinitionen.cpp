/*
 * Keeps the print definitions and prizes of one discipline in memory between loading and saving,
 * and maps print-type letters to captions, counts and template categories. Both lists follow the
 * same cycle. Laden clears and reads the rows, and edits change m_zeilen. Deleting a row that
 * already has a database id records that id in m_geloescht. Schreiben first deletes those ids,
 * then updates rows that have an id and inserts the rest, storing each new id back in its row.
 * After Laden and after Schreiben, m_geladen holds a copy of the rows as they then stand. Prize
 * amounts are read leniently, so money is told apart from prizes in kind and can be summed.
 */
#include "core/disciplines/druckdefinitionen.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/sql.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

namespace orvo {

// Reads the print type from a caption, ignoring case and surrounding blanks. A leading "M" marks a
// team type, and then the third character decides instead of the first: E, U and S give L, U, D
// for single and M, N, K for team. For example, "m-u" gives "N". An empty caption, a team caption
// shorter than three characters or any other letter gives an empty string.
QString DruckTypVonBeschriftung(const QString &beschriftung)
{
    const QString c = beschriftung.trimmed().toUpper();
    if (c.isEmpty())
        return {};
    QChar buchstabe = c.at(0);
    const bool mannschaft = buchstabe == u'M';
    if (mannschaft) {
        if (c.size() < 3)
            return {};
        buchstabe = c.at(2);
    }
    if (buchstabe == u'E')
        return mannschaft ? QStringLiteral("M") : QStringLiteral("L");
    if (buchstabe == u'U')
        return mannschaft ? QStringLiteral("N") : QStringLiteral("U");
    if (buchstabe == u'S')
        return mannschaft ? QStringLiteral("K") : QStringLiteral("D");
    return {};
}

// Only the three team letters count. Lower case is not accepted here, so callers pass the
// upper-cased types that Laden stores.
bool MannschaftsTyp(const QString &typ)
{
    return typ == QLatin1String("M") || typ == QLatin1String("N") || typ == QLatin1String("K");
}

// Gives two pipe-joined texts and a name for each type. Any type not listed, including "L" and an
// empty one, falls through to the result-list texts at the end.
TDruckTypTexte DruckTypTexte(const QString &typ)
{
    const QString listeBearbeiten = QStringLiteral("Liste bearbeiten|bestehende Sonderliste abändern");
    if (typ == QLatin1String("U"))
        return {QStringLiteral("neue Urkunde|neue Urkunde hinzufügen"),
                QStringLiteral("Urkunde bearbeiten|bestehende Urkunde abändern"), QStringLiteral("DDUrkunden")};
    if (typ == QLatin1String("D"))
        return {QStringLiteral("neue Sonderliste|neue Sonderliste hinzufügen"), listeBearbeiten,
                QStringLiteral("DDSonderlisten")};
    if (typ == QLatin1String("M"))
        return {QStringLiteral("neue Mannschafts-Ergebnisliste|neue Mannschafts-Ergebnisliste hinzufügen"),
                QStringLiteral("Liste bearbeiten|bestehende Ergebnisliste abändern"),
                QStringLiteral("DDMannschaftsmodusErgebnisausdruck")};
    if (typ == QLatin1String("N"))
        return {QStringLiteral("neue Mannschafts-Urkunde|neue Mannschafts-Urkunde hinzufügen"),
                QStringLiteral("Urkunde bearbeiten|bestehende Urkunde abändern"), QStringLiteral("DDMannschaftsUrkunden")};
    if (typ == QLatin1String("K"))
        return {QStringLiteral("neue Mannschafts-Sonderliste|neue Mannschafts-Sonderliste hinzufügen"), listeBearbeiten,
                QStringLiteral("DDMannschaftsSonderlisten")};
    return {QStringLiteral("neue Ergebnisliste|neue Ergebnisliste hinzufügen"),
            QStringLiteral("Liste bearbeiten|bestehende Ergebnisliste abändern"), QStringLiteral("DDErgebnislisten")};
}

// Zero and negative counts give an empty text, so nothing is shown for a type without entries.
QString DruckAnzahlText(int anzahl)
{
    if (anzahl <= 0)
        return {};
    if (anzahl == 1)
        return QStringLiteral("Ein Eintrag");
    return QString::number(anzahl) + QStringLiteral(" Einträge");
}

// Team types have categories only for sort modes 0, 1, 3 and 4. Single types also accept 2, which
// shares "Ringe" with 0, and 5 and 6, which share "Ring/Blattl". Every other pair gives nullopt;
// for example, team type "M" with mode 2 has no category.
std::optional<QString> VorlagenKategorie(const QString &typ, int sortModus)
{
    if (MannschaftsTyp(typ)) {
        switch (sortModus) {
        case 0: return QStringLiteral("MRinge");
        case 1: return QStringLiteral("MMeister");
        case 3: return QStringLiteral("MBlattl");
        case 4: return QStringLiteral("MPunkt");
        default: return std::nullopt;
        }
    }
    switch (sortModus) {
    case 0:
    case 2: return QStringLiteral("Ringe");
    case 1: return QStringLiteral("Meister");
    case 3: return QStringLiteral("Blattl");
    case 4: return QStringLiteral("Punkt");
    case 5:
    case 6: return QStringLiteral("Ring/Blattl");
    default: return std::nullopt;
    }
}

// True for every type except the result lists "L" and "M".
bool VorlagenAlleAnzeigen(const QString &typ)
{
    return typ == QLatin1String("D") || typ == QLatin1String("K") || typ == QLatin1String("N") || typ == QLatin1String("U");
}

// ------------------------------------------------------------ print definitions

void TDruckdefinitionen::Laden(const QSqlDatabase &db, int wbId)
{
    // Clears first, including pending deletions, so rows from an earlier discipline cannot be
    // saved under this one.
    Verwerfen();
    for (const QSqlRecord &r : db::Zeilen(db,
                                          QStringLiteral("SELECT WBD_id, Typ, Titel, Report, BisRang, BisErg, ExpFilename, "
                                                         "Beschreibung, Markierung FROM Wettb_Druck_def "
                                                         "WHERE WB_id = :id ORDER BY WBD_id"),
                                          {{QStringLiteral(":id"), wbId}})) {
        TDruckdefinition d;
        d.wbdId = r.value(0).toInt();
        // Upper-cased so that MannschaftsTyp and the other type comparisons match regardless of
        // how the column was stored.
        d.typ = r.value(1).toString().toUpper();
        d.titel = r.value(2).toString();
        d.report = r.value(3).toByteArray();
        d.bisRang = r.value(4).toInt();
        d.bisErg = r.value(5).toDouble();
        d.expFilename = r.value(6).toString();
        d.beschreibung = r.value(7).toString();
        d.markierung = r.value(8);
        m_zeilen.push_back(d);
    }
    m_geladen = m_zeilen;
}

void TDruckdefinitionen::Verwerfen()
{
    m_zeilen.clear();
    m_geladen.clear();
    m_geloescht.clear();
}

std::vector<int> TDruckdefinitionen::VomTyp(const QString &typ) const
{
    // Returns positions in m_zeilen, compared without regard to case. The positions stay valid
    // only until the next Neu or Loeschen.
    std::vector<int> out;
    for (std::size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].typ.compare(typ, Qt::CaseInsensitive) == 0)
            out.push_back(static_cast<int>(i));
    return out;
}

int TDruckdefinitionen::Neu(const QString &typ)
{
    // The new row has no wbdId, so Schreiben inserts it. The returned value is its position at the
    // end of the list.
    TDruckdefinition d;
    d.typ = typ;
    m_zeilen.push_back(d);
    return static_cast<int>(m_zeilen.size()) - 1;
}

void TDruckdefinitionen::Loeschen(int index)
{
    // A negative index turns into a huge unsigned value here and is ignored like any other
    // out-of-range one.
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_zeilen.size())
        return;
    // Only rows already in the table need a DELETE on saving; a row that was never written is
    // simply dropped.
    if (m_zeilen[i].wbdId)
        m_geloescht.push_back(*m_zeilen[i].wbdId);
    m_zeilen.erase(m_zeilen.begin() + index);
}

void TDruckdefinitionen::VorlageUebernehmen(int index, const QByteArray &report, const QString &titel)
{
    TDruckdefinition &d = Zeile(index);
    d.report = report;
    // The title is cut to the column length rather than refused, unlike TitelSetzen.
    d.titel = titel.left(kDruckTitelLaenge);
}

// Returns an empty string when the title was taken or is unchanged, otherwise a message while the
// old title stays. Titles that differ only in surrounding blanks count as unchanged and leave the
// stored text as it was.
QString TDruckdefinitionen::TitelSetzen(int index, const QString &titel)
{
    TDruckdefinition &d = Zeile(index);
    const QString text = titel.trimmed();
    if (text == d.titel.trimmed())
        return {};
    if (text.size() > kDruckTitelLaenge)
        return QStringLiteral("Der Titel \"%1\" ist zu lang (höchstens %2 Zeichen); der bisherige Titel bleibt.")
            .arg(text)
            .arg(kDruckTitelLaenge);
    d.titel = text;
    return {};
}

void TDruckdefinitionen::MannschaftstypenEntfernen()
{
    // Runs from the end because Loeschen erases the row and shifts every later position down by
    // one.
    for (int i = static_cast<int>(m_zeilen.size()) - 1; i >= 0; --i)
        if (MannschaftsTyp(m_zeilen[static_cast<std::size_t>(i)].typ))
            Loeschen(i);
}

TDruckdefinitionen TDruckdefinitionen::AlsNeueZeilen() const
{
    // The copy starts with no pending deletions and an empty m_geladen, so deletions made in this
    // object do not reach the other discipline.
    TDruckdefinitionen kopie;
    kopie.m_zeilen = m_zeilen;
    for (TDruckdefinition &d : kopie.m_zeilen)
        d.wbdId.reset();
    return kopie;
}

void TDruckdefinitionen::Schreiben(const QSqlDatabase &db, int wbId)
{
    // Deletions run before the updates and inserts, so a removed row is gone before the remaining
    // ones are written.
    for (int id : m_geloescht)
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Wettb_Druck_def WHERE WBD_id = :id"), {{QStringLiteral(":id"), id}});
    for (TDruckdefinition &d : m_zeilen) {
        const db::TParameter werte{{QStringLiteral(":wb"), wbId},
                                   {QStringLiteral(":typ"), d.typ},
                                   {QStringLiteral(":titel"), d.titel},
                                   {QStringLiteral(":report"), d.report.isNull() ? QVariant() : QVariant(d.report)},
                                   {QStringLiteral(":rang"), d.bisRang},
                                   {QStringLiteral(":erg"), d.bisErg},
                                   {QStringLiteral(":exp"), d.expFilename},
                                   {QStringLiteral(":beschr"), d.beschreibung},
                                   {QStringLiteral(":mark"), d.markierung}};
        if (d.wbdId) {
            db::TParameter p = werte;
            p.push_back({QStringLiteral(":id"), *d.wbdId});
            // WB_id is rewritten too, so every row ends up belonging to wbId.
            db::Ausfuehren(db,
                           QStringLiteral("UPDATE Wettb_Druck_def SET WB_id = :wb, Typ = :typ, Titel = :titel, "
                                          "Report = :report, BisRang = :rang, BisErg = :erg, ExpFilename = :exp, "
                                          "Beschreibung = :beschr, Markierung = :mark WHERE WBD_id = :id"),
                           p);
        } else {
            // The new id is kept in the row, so a second Schreiben updates this row instead of
            // inserting it again.
            d.wbdId = db::Ausfuehren(db,
                                     QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Typ, Titel, Report, BisRang, BisErg, "
                                                    "ExpFilename, Beschreibung, Markierung) "
                                                    "VALUES (:wb, :typ, :titel, :report, :rang, :erg, :exp, :beschr, :mark)"),
                                     werte)
                          .lastInsertId()
                          .toInt();
        }
    }
    m_geloescht.clear();
    m_geladen = m_zeilen;
}

// ------------------------------------------------------------------- prizes

namespace {

// The amount without the currency people write with it: "50 €", "€ 50",
// "EUR 12,50", "50 Euro", "50,-" and "50,- €" are money, not a prize in kind.
QString OhneWaehrung(const QString &text)
{
    // The lazy number capture leaves a trailing ",-" or ".--" to the optional group. For example,
    // "50,- €" captures "50" and "EUR 12,50" captures "12,50". When the text does not match, it is
    // returned whole.
    static const QRegularExpression waehrung(
        QStringLiteral("^(?:(?:€|EUR|Euro)\\s*)?([+-]?[0-9][0-9.,]*?)(?:[.,]-{1,2})?\\s*(?:€|EUR|Euro)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = waehrung.match(text);
    return m.hasMatch() ? m.captured(1) : text;
}

} // namespace

std::optional<double> TPreisliste::Betragswert(const QString &text)
{
    const QString t = OhneWaehrung(text.trimmed());
    // An empty amount, or one made of a currency word alone, is no value at all.
    if (t.isEmpty())
        return std::nullopt;
    // German writing first ("1.000,00", "12,5"), the way the payout reads it.
    if (auto wert = ParseGermanNumber(t))
        return wert;
    // A point as decimal separator ("12.5"): the leading run of digits,
    // commas and points with each separator read as the decimal one.
    int ende = 0;
    while (ende < t.size() && (t.at(ende).isDigit() || t.at(ende) == u'.' || t.at(ende) == u','))
        ++ende;
    // Any other character, such as a letter or a sign, makes the text a prize in kind.
    if (ende != t.size())
        return std::nullopt;
    QString komma = t;
    komma.replace(u'.', u',');
    return ParseGermanNumber(komma);
}

QString TPreisliste::BetragNormalisiert(const QString &text)
{
    // A readable amount becomes the number with two decimals, for example "50 €" becomes 50 with
    // two decimals. Anything else is kept word for word.
    if (const auto wert = Betragswert(text))
        return FormatFloat(QStringLiteral("#0.00"), *wert);
    return text;
}

void TPreisliste::Laden(const QSqlDatabase &db, int id)
{
    Verwerfen();
    for (const QSqlRecord &r : db::Zeilen(db,
                                          QStringLiteral("SELECT uni_id, rangvon, rangbis, betrag, geldpreis FROM preise "
                                                         "WHERE id = :id ORDER BY rangvon, rangbis"),
                                          {{QStringLiteral(":id"), id}})) {
        TPreis p;
        p.uniId = r.value(0).toInt();
        p.rangVon = r.value(1).toInt();
        p.rangBis = r.value(2).toInt();
        p.betrag = r.value(3).toString();
        p.geldpreis = db::JaNein(r.value(4));
        // Every row is posted once: amounts normalised, prizes in kind marked.
        p.betrag = BetragNormalisiert(p.betrag);
        // The stored geldpreis flag is replaced: a row counts as money exactly when its normalised
        // amount reads as a number.
        p.geldpreis = Betragswert(p.betrag).has_value();
        m_zeilen.push_back(p);
    }
    m_geladen = m_zeilen;
}

void TPreisliste::Verwerfen()
{
    m_zeilen.clear();
    m_geladen.clear();
    m_geloescht.clear();
}

TPreisliste::TBuchung TPreisliste::Buchen(int index, int rangVon, int rangBis, const QString &betrag)
{
    const auto i = static_cast<std::size_t>(index);
    // Ranks 0 to 0 remove the row at index if there is one. The result is Verworfen even when the
    // index points past the end.
    if (rangVon == 0 && rangBis == 0) {
        if (i < m_zeilen.size()) {
            if (m_zeilen[i].uniId)
                m_geloescht.push_back(*m_zeilen[i].uniId);
            m_zeilen.erase(m_zeilen.begin() + index);
        }
        return TBuchung::Verworfen;
    }
    if (rangBis < rangVon) {
        m_dialoge->MessageDlg(BisKleinerVon(), MsgType::Error, mbOK);
        return TBuchung::Abgelehnt;
    }
    TPreis p = i < m_zeilen.size() ? m_zeilen[i] : TPreis();
    p.rangVon = rangVon;
    p.rangBis = rangBis;
    // An empty amount is booked as zero money, not as a prize in kind.
    p.betrag = BetragNormalisiert(betrag.isEmpty() ? QStringLiteral("0") : betrag);
    p.geldpreis = Betragswert(p.betrag).has_value();
    if (i < m_zeilen.size()) {
        m_zeilen[i] = p;
    } else {
        m_zeilen.push_back(p);
        // A row booked past the end is appended, and index now names its real position, so the
        // overlap check below skips the row itself.
        index = static_cast<int>(m_zeilen.size()) - 1;
    }
    for (int j = 0; j < static_cast<int>(m_zeilen.size()); ++j) {
        const TPreis &o = m_zeilen[static_cast<std::size_t>(j)];
        // Closed ranges overlap when each one ends at or after the other's start. For example,
        // ranks 1–3 and 3–5 share rank 3. The message only warns: the row stays booked and Gebucht
        // is returned.
        if (j != index && o.rangBis >= p.rangVon && p.rangBis >= o.rangVon) {
            m_dialoge->MessageDlg(Ueberlappung(), MsgType::Error, mbOK);
            break;
        }
    }
    return TBuchung::Gebucht;
}

bool TPreisliste::Loeschen(int index)
{
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_zeilen.size())
        return false;
    // Nothing is removed unless the user answers Yes. False means an out-of-range index or a
    // declined question.
    if (m_dialoge->MessageDlg(WirklichLoeschen(), MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
        return false;
    if (m_zeilen[i].uniId)
        m_geloescht.push_back(*m_zeilen[i].uniId);
    m_zeilen.erase(m_zeilen.begin() + index);
    return true;
}

std::optional<std::pair<int, int>> TPreisliste::Ueberlappend() const
{
    // Compares each pair once with the same closed-range test as Buchen. The first pair found,
    // with a < b, is returned.
    for (std::size_t a = 0; a < m_zeilen.size(); ++a)
        for (std::size_t b = a + 1; b < m_zeilen.size(); ++b)
            if (m_zeilen[b].rangBis >= m_zeilen[a].rangVon && m_zeilen[a].rangBis >= m_zeilen[b].rangVon)
                return std::pair{static_cast<int>(a), static_cast<int>(b)};
    return std::nullopt;
}

double TPreisliste::Summe() const
{
    double summe = 0;
    for (const TPreis &p : m_zeilen)
        if (const auto wert = Betragswert(p.betrag))
            summe += (p.rangBis - p.rangVon + 1) * *wert;
    return summe;
}

QString TPreisliste::SummeText(double summe)
{
    return FormatFloat(QStringLiteral("#0.00"), summe);
}

void TPreisliste::Schreiben(const QSqlDatabase &db, int id)
{
    // As with print definitions, removed rows are deleted first, then the rest are updated or
    // inserted.
    for (int uni : m_geloescht)
        db::Ausfuehren(db, QStringLiteral("DELETE FROM preise WHERE uni_id = :u"), {{QStringLiteral(":u"), uni}});
    for (TPreis &p : m_zeilen) {
        db::TParameter werte{{QStringLiteral(":id"), id},
                             {QStringLiteral(":von"), p.rangVon},
                             {QStringLiteral(":bis"), p.rangBis},
                             {QStringLiteral(":betrag"), p.betrag},
                             {QStringLiteral(":geld"), db::JaNeinWert(p.geldpreis)}};
        if (p.uniId) {
            werte.push_back({QStringLiteral(":u"), *p.uniId});
            db::Ausfuehren(db,
                           QStringLiteral("UPDATE preise SET id = :id, rangvon = :von, rangbis = :bis, betrag = :betrag, "
                                          "geldpreis = :geld WHERE uni_id = :u"),
                           werte);
        } else {
            // The id of the inserted row is kept, so the next Schreiben updates it instead of
            // inserting it again.
            p.uniId = db::Ausfuehren(db,
                                     QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, betrag, geldpreis) "
                                                    "VALUES (:id, :von, :bis, :betrag, :geld)"),
                                     werte)
                          .lastInsertId()
                          .toInt();
        }
    }
    m_geloescht.clear();
    m_geladen = m_zeilen;
}

} // namespace orvo
