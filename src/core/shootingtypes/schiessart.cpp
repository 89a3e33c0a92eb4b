/*
 * The shooting-type editor: Laden reads one Wettk row and its WK_option rows into the form values
 * Werte, and keeps a copy in m_gespeichert to compare against later. Pruefen checks the typed
 * values, and Speichern or SpeichernUnter writes them back in one transaction, either into the
 * loaded row (m_dpId) or into a new one. The free functions supply the choice lists of the form
 * and convert the stored Teilermessung text. Zusammenfassung turns Werte into the status lines of
 * the check list, one per catalogue entry 0 .. 9.
 */
#include "core/shootingtypes/schiessart.h"

#include "core/shootingtypes/editorkatalog.h"

#include "core/database/dmwk.h"
#include "platform/sql.h"
#include "platform/german.h"
#include "shared/targets/scheibenmasse.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Turns the numbers into decimal strings in the given order, as the choice lists of the form use
// them.
QStringList Zahlen(std::initializer_list<int> werte)
{
    QStringList out;
    for (int w : werte)
        out << QString::number(w);
    return out;
}

// The option keys this editor owns; a save deletes them and writes them anew.
// "TeilerGr" is an old key that is only removed.
const QStringList kEigeneOptionen = {
    QStringLiteral("TeilerGr"), QStringLiteral("Kaliber"), QStringLiteral("Klasse"), QStringLiteral("ZKomb"),
    QStringLiteral("VKomb"),    QStringLiteral("Preis"),   QStringLiteral("Nachkauf"), QStringLiteral("T_Mark"),
};

// The field name is taken as UTF-8, so umlauts in the literal survive.
QString Feldfehler(const char *feld)
{
    return QStringLiteral("ungültige Eingabe im Feld \"%1\"").arg(QString::fromUtf8(feld));
}

// The price of a target as typed (German rules, whole cents), in euros as
// the option row stores it.
std::optional<double> PreisWert(const QString &text)
{
    // The text is parsed to whole cents first, so a text that parses to 150 cents is stored as
    // 1.5.
    const auto cent = ParseGermanCents(text);
    if (!cent)
        return std::nullopt;
    return static_cast<double>(*cent) / 100.0;
}

// Only the upper-case ASCII letters count; Pruefen upper-cases the typed text before testing each
// character.
bool IstKennbuchstabe(QChar c) { return c >= u'A' && c <= u'Z'; }

// A check switched off is stored as a "keine" row with -1; the target issue
// adds "keine" rows without a number, which mean the same.
TDreiZustand ZustandAusErsterZeile(const QSqlRecord &erste)
{
    // Column 2 is Wert_int and column 1 is Wert_str in Laden's option query. Only a "keine" text
    // without a number, or a negative number, switches the check off. Any other first row, such as
    // a ticked class with its Kennzahl, means An.
    const QVariant zahl = erste.value(2);
    const bool aus = zahl.isNull()
                         ? erste.value(1).toString().trimmed().compare(QStringLiteral("keine"), Qt::CaseInsensitive) == 0
                         : zahl.toInt() < 0;
    return aus ? TDreiZustand::Aus : TDreiZustand::An;
}

} // namespace

// The offered Teiler limits. Pruefen accepts any non-negative number, not only these.
QStringList TeilergrenzeAuswahl() { return Zahlen({100, 250, 500, 800, 1000, 2000, 4000}); }

// "unbegrenzt" heads the list. Laden, Pruefen and the save all treat any text starting with 'u'
// (in any letter case) as unlimited.
QStringList MaxGSerienAuswahl()
{
    QStringList out{QStringLiteral("unbegrenzt")};
    out << Zahlen({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 20, 30, 40, 50});
    return out;
}

QStringList ZwischensummeAuswahl() { return Zahlen({1, 4, 5, 10, 12, 15}); }
QStringList ProSpiegelAuswahl() { return Zahlen({1, 2, 5, 10, 15}); }
QStringList GesamtschussAuswahl() { return Zahlen({1, 3, 5, 10, 15, 20, 30, 40, 50, 60, 80, 100, 120}); }

// Target names for the types Sch_LG10 through SCH_LPSF in enum order. Laden keeps a stored type
// only if it is in this list, and a save without a type falls back to its first entry.
QStringList SchiessartScheibentypen()
{
    QStringList out;
    for (int t = Sch_LG10; t <= SCH_LPSF; ++t)
        out << Scheibenname(t);
    return out;
}

// True only for a known target name whose type lies after Sch_KK50, up to and including SCH_LPSF.
// Only such types get a Kaliber option row and the calibre in the summary.
bool ScheibentypMitKaliber(const QString &scheibentyp)
{
    const auto typ = ScheibentypAusName(scheibentyp);
    return typ && *typ > Sch_KK50 && *typ <= SCH_LPSF;
}

// Builds the stored text from its parts: Ganze with Teiler gives "RingBlattl", Zehntel without
// gives "ZR", Teiler alone gives "Blattl", and neither gives an empty text.
QString TeilermessungText(TRingart ringart, bool teilermessung)
{
    QString t;
    if (ringart == TRingart::Ganze)
        t = QStringLiteral("Ring");
    else if (ringart == TRingart::Zehntel)
        t = QStringLiteral("ZR");
    if (teilermessung)
        t += QStringLiteral("Blattl");
    return t;
}

// Reverses TeilermessungText by substring tests in lower case. "zr" is tested after "ring", so a
// text that has both yields Zehntel. For example, "ZRBlattl" gives Zehntel with Teilermessung.
void TeilermessungLesen(const QString &text, TRingart &ringart, bool &teilermessung)
{
    const QString t = text.toLower();
    teilermessung = t.contains(QStringLiteral("blattl"));
    ringart = TRingart::Keine;
    if (t.contains(QStringLiteral("ring")))
        ringart = TRingart::Ganze;
    if (t.contains(QStringLiteral("zr")))
        ringart = TRingart::Zehntel;
}

// Returns the message to show, or nothing when the trimmed name is neither empty nor longer than
// kBezeichnungLaenge.
std::optional<QString> BezeichnungPruefen(const QString &bezeichnung)
{
    const QString b = bezeichnung.trimmed();
    if (b.isEmpty())
        return QStringLiteral("Bitte geben Sie eine Bezeichnung ein.");
    if (b.size() > kBezeichnungLaenge)
        return QStringLiteral("Die Bezeichnung darf höchstens %1 Zeichen lang sein.").arg(kBezeichnungLaenge);
    return std::nullopt;
}

TSchiessartEditor::TSchiessartEditor(QSqlDatabase db, IUserDialogs &dialoge)
    : m_dialoge(dialoge), m_db(std::move(db))
{
}

// Reads the partner shooting types of m_dpId for the option: each row's Wert_int is joined to a
// Wettk DP_ID. Rows whose number matches no Wettk row are dropped by the inner join, and rowid
// order keeps the order in which they were written.
std::vector<TPartner> TSchiessartEditor::partnerLaden(const QString &option) const
{
    std::vector<TPartner> out;
    const auto zeilen = db::Zeilen(m_db,
                                   QStringLiteral("SELECT Wettk.Bezeichnung, WK_option.Wert_int FROM WK_option "
                                                  "INNER JOIN Wettk ON WK_option.Wert_int = Wettk.DP_ID "
                                                  "WHERE WK_option.DP_id = :id AND WK_option.Option = :opt "
                                                  "ORDER BY WK_option.rowid"),
                                   {{QStringLiteral(":id"), m_dpId}, {QStringLiteral(":opt"), option}});
    for (const QSqlRecord &r : zeilen)
        out.push_back({r.value(1).toInt(), r.value(0).toString()});
    return out;
}

// On a missing row or a database error, shows a message and returns false, leaving Werte,
// m_gespeichert and m_dpId as they were.
bool TSchiessartEditor::Laden(int dpId)
{
    try {
        const auto zeilen =
            db::Zeilen(m_db, QStringLiteral("SELECT * FROM Wettk WHERE DP_ID = :id"), {{QStringLiteral(":id"), dpId}});
        if (zeilen.empty()) {
            m_dialoge.MessageDlg(NichtGefunden(), MsgType::Error, mbOK);
            return false;
        }
        // Set before partnerLaden runs below, because that query selects by m_dpId.
        m_dpId = dpId;
        const QSqlRecord &w = zeilen.front();
        TSchiessartWerte v;
        v.bezeichnung = w.value(QStringLiteral("Bezeichnung")).toString();
        TeilermessungLesen(w.value(QStringLiteral("Teilermessung")).toString(), v.ringart, v.teilermessung);
        const QVariant grenze = w.value(QStringLiteral("Teilergrenze"));
        // A NULL or non-positive limit leaves teilergrenze as TSchiessartWerte initialises it.
        if (!grenze.isNull() && grenze.toInt() > 0)
            v.teilergrenze = QString::number(grenze.toInt());
        const QString typ = w.value(QStringLiteral("Scheibentyp")).toString();
        // An unknown stored type becomes empty, so the summary reports it as not set and a save
        // warns and substitutes the first type.
        v.scheibentyp = SchiessartScheibentypen().contains(typ) ? typ : QString();
        v.waffe = w.value(QStringLiteral("Waffe")).toString();
        const int maxSerien = w.value(QStringLiteral("Max_GSerien")).toInt();
        // A stored count above 9999, or zero or less, is shown as unlimited.
        v.maxGSerien = (maxSerien > 9999 || maxSerien <= 0) ? QStringLiteral("unbegrenzt") : QString::number(maxSerien);
        const int serie = w.value(QStringLiteral("SchussProZwSumme")).toInt();
        const int zehner = w.value(QStringLiteral("ZehnerSerien")).toInt();
        const QVariant proSpiegel = w.value(QStringLiteral("SchussProScheibe"));
        if (serie > 0)
            v.zwischensumme = QString::number(serie);
        if (!proSpiegel.isNull() && proSpiegel.toInt() > 0)
            v.proSpiegel = QString::number(proSpiegel.toInt());
        // The total is the shots per subtotal times the number of subtotals: 10 and 4 give "40".
        // When ZehnerSerien is present but not positive, the total becomes "ungültig", which
        // Pruefen then rejects as no number.
        if (serie > 0 && zehner > 0)
            v.gesamtschuss = QString::number(serie * zehner);
        else if (!w.value(QStringLiteral("ZehnerSerien")).isNull() && serie > 0)
            v.gesamtschuss = QStringLiteral("ungültig");
        v.scheibenKZ = w.value(QStringLiteral("ScheibenKZ")).toString();

        // Option rows.
        const auto optionen = db::Zeilen(m_db,
                                         QStringLiteral("SELECT Option, Wert_str, Wert_int, Wert_float FROM WK_option "
                                                        "WHERE DP_id = :id ORDER BY rowid"),
                                         {{QStringLiteral(":id"), dpId}});
        // Finds the first row of an option by case-insensitive name. The pointer points into
        // `optionen` and is valid only within this call.
        auto erste = [&](const QString &name) -> const QSqlRecord * {
            for (const QSqlRecord &r : optionen)
                if (r.value(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                    return &r;
            return nullptr;
        };
        // A T_Mark row counts only while Teiler are measured.
        v.teilerNurMarkieren = v.teilermessung && erste(QStringLiteral("T_Mark"));
        // Starts from calibre name 0. A Kaliber row replaces it only for a calibre target type and
        // only with a non-empty Wert_str.
        v.kaliber = Kalibername(0);
        if (const QSqlRecord *k = erste(QStringLiteral("Kaliber")); k && ScheibentypMitKaliber(v.scheibentyp)) {
            if (!k->value(1).toString().isEmpty())
                v.kaliber = k->value(1).toString();
            // Wert_int 1 selects ring calculation 1, which the summary shows as "Mittelpunkt". Any
            // other value selects 0.
            v.ringberechnung = k->value(2).toInt() == 1 ? 1 : 0;
        }
        // Every class is listed unticked in Kennzahl order. While the first Klasse row says An,
        // each Klasse row ticks the class whose Kurzb matches its Wert_str, ignoring case.
        for (const QSqlRecord &k : db::Zeilen(m_db, QStringLiteral("SELECT Kennzahl, Kurzb FROM Klasse ORDER BY Kennzahl")))
            v.klassen.push_back({k.value(0).toInt(), k.value(1).toString(), false});
        if (const QSqlRecord *k = erste(QStringLiteral("Klasse"))) {
            v.klassenCheck = ZustandAusErsterZeile(*k);
            if (v.klassenCheck == TDreiZustand::An)
                for (const QSqlRecord &r : optionen)
                    if (r.value(0).toString().compare(QStringLiteral("Klasse"), Qt::CaseInsensitive) == 0)
                        for (TKlassenWahl &kl : v.klassen)
                            if (kl.kurzb.compare(r.value(1).toString(), Qt::CaseInsensitive) == 0)
                                kl.angehakt = true;
        }
        if (const QSqlRecord *k = erste(QStringLiteral("ZKomb"))) {
            v.zKombCheck = ZustandAusErsterZeile(*k);
            v.zKomb = partnerLaden(QStringLiteral("ZKomb"));
        }
        if (const QSqlRecord *k = erste(QStringLiteral("VKomb"))) {
            v.vKombCheck = ZustandAusErsterZeile(*k);
            v.vKomb = partnerLaden(QStringLiteral("VKomb"));
        }
        // Wert_float, the price in euros, is shown with two decimals in German format.
        if (const QSqlRecord *p = erste(QStringLiteral("Preis")); p && !p->value(3).isNull())
            v.preis = GermanNumber(p->value(3).toDouble(), 2);
        if (const QSqlRecord *n = erste(QStringLiteral("Nachkauf")); n && !n->value(2).isNull())
            v.nachkauf = QString::number(n->value(2).toInt());

        // Both copies start equal. With KopieMitNeuerBezeichnung set, a rename followed by
        // Speichern creates a new row instead of changing this one.
        Werte = v;
        m_gespeichert = v;
        KopieMitNeuerBezeichnung = true;
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

// Compares the trimmed names, so adding or removing spaces around the name does not count as a
// rename.
bool TSchiessartEditor::BezeichnungGeaendert() const
{
    return Werte.bezeichnung.trimmed() != m_gespeichert.bezeichnung.trimmed();
}

// Returns the first failing check's message, in this order, or nothing when every field is usable.
// speichernIn relies on this to dereference the parsed numbers without checks.
std::optional<QString> TSchiessartEditor::Pruefen() const
{
    const TSchiessartWerte &v = Werte;
    // A stored text longer than its column is kept as long as it is not
    // changed; what is typed keeps to the column.
    if (v.bezeichnung.trimmed().isEmpty() || BezeichnungGeaendert())
        if (auto fehler = BezeichnungPruefen(v.bezeichnung))
            return fehler;
    if (v.teilermessung) {
        const auto grenze = ParseInteger(v.teilergrenze);
        if (!grenze || *grenze < 0)
            return Feldfehler("Teilergrenze");
    }
    // Same rule as for the name: a stored weapon over 8 characters passes until it is changed.
    if (v.waffe.trimmed().size() > 8 && v.waffe.trimmed() != m_gespeichert.waffe.trimmed())
        return QStringLiteral("Die Waffe darf höchstens 8 Zeichen lang sein.");
    if (!v.maxGSerien.trimmed().toLower().startsWith(u'u')) {
        const auto max = ParseInteger(v.maxGSerien);
        if (!max || *max <= 0)
            return Feldfehler("Max. Gesamt-Serienanzahl");
    }
    const auto proSpiegel = ParseInteger(v.proSpiegel);
    if (!proSpiegel || *proSpiegel <= 0)
        return Feldfehler("Schuss pro Scheibe");
    const auto serie = ParseInteger(v.zwischensumme);
    // The subtotal must lie between 1 and 15 shots.
    if (!serie || *serie <= 0 || *serie > 15)
        return Feldfehler("Zwischensumme") + QStringLiteral(" (1 bis 15 Schuss)");
    const auto gesamt = ParseInteger(v.gesamtschuss);
    if (!gesamt || *gesamt <= 0)
        return Feldfehler("Gesamtschusszahl");
    // Both numbers are positive here, so this rejects only a total below one subtotal; 5 against
    // 10 gives 0. Divisibility is checked only in the summary.
    if (*gesamt / *serie < 1)
        return QStringLiteral("Die Gesamtschusszahl muss mindestens eine Zwischensumme umfassen.");
    const QString kz = v.scheibenKZ.trimmed().toUpper();
    // An empty code is allowed; otherwise the code needs one or two letters A to Z.
    if (!kz.isEmpty() && (kz.size() > 2 || !std::all_of(kz.begin(), kz.end(), IstKennbuchstabe)))
        return Feldfehler("Kennbuchstabe(n)");
    // A price or a re-buy limit below zero has no meaning at the target issue.
    if (!v.preis.trimmed().isEmpty()) {
        const auto preis = PreisWert(v.preis);
        if (!preis || *preis < 0)
            return QStringLiteral("Ungültiger Wert in Feld \"Preis\"");
    }
    if (!v.nachkauf.trimmed().isEmpty()) {
        const auto nachkauf = ParseInteger(v.nachkauf);
        if (!nachkauf || *nachkauf < 0)
            return QStringLiteral("Ungültiger Wert in Feld \"Max. Nachkauf\"");
    }
    return std::nullopt;
}

// Validates the values, and after a warning fills a missing target type with the first one, so the
// type column is never written empty. A rename while KopieMitNeuerBezeichnung is set saves a new
// row and leaves the loaded one as it was; otherwise the row m_dpId is updated.
bool TSchiessartEditor::Speichern()
{
    if (auto fehler = Pruefen()) {
        m_dialoge.MessageDlg(*fehler, MsgType::Error, mbOK);
        return false;
    }
    if (Werte.scheibentyp.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Scheibentyp wurde noch nicht festgelegt"), MsgType::Warning, mbOK);
        Werte.scheibentyp = SchiessartScheibentypen().front();
    }
    if (BezeichnungGeaendert() && KopieMitNeuerBezeichnung)
        return speichernIn(std::nullopt, true);
    return speichernIn(m_dpId, false);
}

// Always saves as a new row under `name`. The new name is put into Werte before Pruefen so all
// checks see it, and the old name is restored when a check or the save fails.
bool TSchiessartEditor::SpeichernUnter(const QString &name)
{
    if (auto fehler = BezeichnungPruefen(name)) {
        m_dialoge.MessageDlg(*fehler, MsgType::Error, mbOK);
        return false;
    }
    const QString alt = Werte.bezeichnung;
    Werte.bezeichnung = name.trimmed();
    if (auto fehler = Pruefen()) {
        Werte.bezeichnung = alt;
        m_dialoge.MessageDlg(*fehler, MsgType::Error, mbOK);
        return false;
    }
    if (Werte.scheibentyp.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Scheibentyp wurde noch nicht festgelegt"), MsgType::Warning, mbOK);
        Werte.scheibentyp = SchiessartScheibentypen().front();
    }
    if (!speichernIn(std::nullopt, true)) {
        Werte.bezeichnung = alt;
        return false;
    }
    return true;
}

// Writes Werte into row `ziel`, or into a freshly inserted row when `neueZeile` is set. It expects
// values that passed Pruefen. The transaction is committed only after the Wettk row and all option
// rows are written, and only then are Werte and m_gespeichert updated.
bool TSchiessartEditor::speichernIn(std::optional<int> ziel, bool neueZeile)
{
    const TSchiessartWerte &v = Werte;
    const int serie = *ParseInteger(v.zwischensumme);
    const int gesamt = *ParseInteger(v.gesamtschuss);
    const bool unbegrenzt = v.maxGSerien.trimmed().toLower().startsWith(u'u');
    const QString bezeichnung = v.bezeichnung.trimmed();
    try {
        db::TTransaktion transaktion(m_db);
        int id = ziel.value_or(0);
        // A new row gets the name plus every default column from TDMWK::WettkVorgaben, with one
        // bound parameter per column. The UPDATE below then sets the editor's columns, and
        // lastInsertId supplies the new DP_ID.
        if (neueZeile) {
            const QVariantMap vorgaben = TDMWK::WettkVorgaben();
            QString spalten = QStringLiteral("Bezeichnung");
            QString werte = QStringLiteral(":bez");
            db::TParameter p{{QStringLiteral(":bez"), bezeichnung}};
            for (auto it = vorgaben.begin(); it != vorgaben.end(); ++it) {
                spalten += QStringLiteral(", ") + it.key();
                werte += QStringLiteral(", :") + it.key();
                p.push_back({QStringLiteral(":") + it.key(), it.value()});
            }
            const QSqlQuery q =
                db::Ausfuehren(m_db, QStringLiteral("INSERT INTO Wettk (%1) VALUES (%2)").arg(spalten, werte), p);
            id = q.lastInsertId().toInt();
        } else if (!db::Wert(m_db, QStringLiteral("SELECT DP_ID FROM Wettk WHERE DP_ID = :id"),
                             {{QStringLiteral(":id"), id}})) {
            // The row to update has vanished: the method shows a message and returns before
            // Commit.
            m_dialoge.MessageDlg(NichtGefunden(), MsgType::Error, mbOK);
            return false;
        }
        // With Teiler measurement the checked limit is stored. Otherwise a readable number is
        // still kept, and anything else is stored as 0.
        const QVariant grenze = v.teilermessung ? QVariant(*ParseInteger(v.teilergrenze))
                                                : QVariant(ParseInteger(v.teilergrenze).value_or(0));
        db::Ausfuehren(m_db,
                       QStringLiteral("UPDATE Wettk SET Bezeichnung = :bez, Teilermessung = :tm, Teilergrenze = :tg, "
                                      "Scheibentyp = :typ, Waffe = :waffe, Max_GSerien = :max, "
                                      "SchussProZwSumme = :serie, SchussProScheibe = :spiegel, "
                                      "ZehnerSerien = :zehner, ScheibenKZ = :kz WHERE DP_ID = :id"),
                       {{QStringLiteral(":bez"), bezeichnung},
                        {QStringLiteral(":tm"), TeilermessungText(v.ringart, v.teilermessung)},
                        {QStringLiteral(":tg"), grenze},
                        {QStringLiteral(":typ"), v.scheibentyp},
                        {QStringLiteral(":waffe"), v.waffe.trimmed()},
                        {QStringLiteral(":max"), unbegrenzt ? kUnbegrenzteSerien : *ParseInteger(v.maxGSerien)},
                        {QStringLiteral(":serie"), serie},
                        {QStringLiteral(":spiegel"), *ParseInteger(v.proSpiegel)},
                        {QStringLiteral(":zehner"), gesamt / serie},
                        {QStringLiteral(":kz"), v.scheibenKZ.trimmed().toUpper()},
                        {QStringLiteral(":id"), id}});

        // The editor's option rows, deleted and written anew.
        db::TParameter loeschen{{QStringLiteral(":id"), id}};
        // Builds one placeholder per owned key (:o0, :o1, …) so the IN list is bound rather than
        // pasted as text.
        QStringList namen;
        for (int i = 0; i < kEigeneOptionen.size(); ++i) {
            namen << QStringLiteral(":o%1").arg(i);
            loeschen.push_back({namen.back(), kEigeneOptionen.at(i)});
        }
        db::Ausfuehren(m_db,
                       QStringLiteral("DELETE FROM WK_option WHERE DP_id = :id AND Option IN (%1)").arg(namen.join(u',')),
                       loeschen);
        // Inserts one option row for `id`. An empty QVariant is bound in place of a column that
        // has no value.
        auto option = [&](const char *name, const QVariant &str, const QVariant &ganz, const QVariant &zahl) {
            db::Ausfuehren(m_db,
                           QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_str, Wert_int, Wert_float) "
                                          "VALUES (:id, :opt, :s, :i, :f)"),
                           {{QStringLiteral(":id"), id},
                            {QStringLiteral(":opt"), QString::fromLatin1(name)},
                            {QStringLiteral(":s"), str},
                            {QStringLiteral(":i"), ganz},
                            {QStringLiteral(":f"), zahl}});
        };
        // Rows are inserted in this order. Laden reads them back in rowid order and takes the
        // first row of each name for the check state.
        const QVariant leer;
        if (v.teilermessung && v.teilerNurMarkieren)
            option("T_Mark", QStringLiteral("J"), leer, leer);
        if (ScheibentypMitKaliber(v.scheibentyp))
            option("Kaliber", v.kaliber.isEmpty() ? Kalibername(0) : v.kaliber, v.ringberechnung, leer);
        // Grau writes no Klasse row, and neither does An with no class ticked, so a later Laden
        // finds no Klasse row.
        if (v.klassenCheck == TDreiZustand::Aus)
            option("Klasse", QStringLiteral("keine"), -1, leer);
        else if (v.klassenCheck == TDreiZustand::An)
            for (const TKlassenWahl &k : v.klassen)
                if (k.angehakt)
                    option("Klasse", k.kurzb, k.kennzahl, leer);
        // Same three-state scheme as the classes: Aus writes one "keine" row with -1, An writes
        // one row per partner with its name and DP_ID, and Grau writes nothing.
        auto partner = [&](const char *name, TDreiZustand zustand, const std::vector<TPartner> &liste) {
            if (zustand == TDreiZustand::Aus)
                option(name, QStringLiteral("keine"), -1, leer);
            else if (zustand == TDreiZustand::An)
                for (const TPartner &p : liste)
                    option(name, p.bezeichnung, p.dpId, leer);
        };
        // ZKomb holds the prescribed combination and VKomb the forbidden one, matching the
        // summary's labels.
        partner("ZKomb", v.zKombCheck, v.zKomb);
        partner("VKomb", v.vKombCheck, v.vKomb);
        if (!v.preis.trimmed().isEmpty())
            option("Preis", leer, leer, *PreisWert(v.preis));
        if (!v.nachkauf.trimmed().isEmpty())
            option("Nachkauf", leer, *ParseInteger(v.nachkauf), leer);
        transaktion.Commit();

        // The stored forms are copied back: trimmed name, upper-case code, and the price
        // reformatted with two decimals. Because m_gespeichert equals Werte afterwards,
        // BezeichnungGeaendert is false until the next edit.
        m_dpId = id;
        Werte.bezeichnung = bezeichnung;
        Werte.scheibenKZ = v.scheibenKZ.trimmed().toUpper();
        Werte.preis = v.preis.trimmed().isEmpty() ? QString() : GermanNumber(*PreisWert(v.preis), 2);
        Werte.nachkauf = v.nachkauf.trimmed();
        m_gespeichert = Werte;
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

// Looks up each id's name, skipping ids with no Wettk row and keeping the order of `ids`.
// `vorgeschrieben` chooses the prescribed list, otherwise the forbidden one.
void TSchiessartEditor::PartnerSetzen(bool vorgeschrieben, const QList<int> &ids)
{
    std::vector<TPartner> liste;
    for (int id : ids) {
        const auto name = db::Wert(m_db, QStringLiteral("SELECT Bezeichnung FROM Wettk WHERE DP_ID = :id"),
                                   {{QStringLiteral(":id"), id}});
        if (name)
            liste.push_back({id, name->toString()});
    }
    (vorgeschrieben ? Werte.zKomb : Werte.vKomb) = std::move(liste);
}

// Returns the DP_IDs of the chosen partner list in its current order, the reverse of
// PartnerSetzen.
QList<int> TSchiessartEditor::PartnerIds(bool vorgeschrieben) const
{
    QList<int> ids;
    for (const TPartner &p : vorgeschrieben ? Werte.zKomb : Werte.vKomb)
        ids << p.dpId;
    return ids;
}

// Builds one line per shooting-type catalogue entry, each with a short text, a flag whether that
// part is set, and an explanatory sentence. Entries 4 and 8 are separators and stay
// default-constructed.
std::vector<TZusammenfassung> TSchiessartEditor::Zusammenfassung() const
{
    const TSchiessartWerte &v = Werte;
    std::vector<TZusammenfassung> z(kSchiessartEintraege);

    // 0 Titel
    if (v.bezeichnung.trimmed().isEmpty() || v.bezeichnung.trimmed().toLower() == QStringLiteral("unbenannt"))
        z[0] = {v.bezeichnung, false, QStringLiteral("Die Bezeichnung von wurde noch nicht festgelegt")};
    else
        z[0] = {v.bezeichnung, true, QStringLiteral("Die Bezeichnung von dieser Schießart ist ") + v.bezeichnung};

    // 1 Ergebnistyp
    {
        QString s;
        QString e;
        // For example, whole rings with Teiler up to 500 that are not only marked give
        // "Ring+Blattl (500T)" and "Es werden ganze Ringe und Blattl bis 500Teiler gewertet."
        const bool ringe = v.ringart != TRingart::Keine;
        if (v.ringart == TRingart::Ganze) {
            s = QStringLiteral("Ring");
            e = QStringLiteral("Es werden ganze Ringe");
        } else if (v.ringart == TRingart::Zehntel) {
            s = QStringLiteral("Zehntel Ringe");
            e = QStringLiteral("Es werden zehntel Ringe");
        }
        const QString grenze = v.teilergrenze.trimmed();
        if (v.teilermessung) {
            if (ringe)
                s += QStringLiteral("+");
            if (v.teilerNurMarkieren) {
                s += QStringLiteral("Bl. mark. (") + grenze + QStringLiteral("T)");
                e += ringe ? QStringLiteral(" gewertet. Die Blattl werden nur markiert.")
                           : QStringLiteral("Die Blattl werden nur markiert.");
            } else {
                s += QStringLiteral("Blattl (") + grenze + QStringLiteral("T)");
                e += ringe ? QStringLiteral(" und Blattl bis ") + grenze + QStringLiteral("Teiler gewertet.")
                           : QStringLiteral("Es werden Blattl bis ") + grenze + QStringLiteral("Teiler gewertet.");
            }
        } else if (ringe) {
            e += QStringLiteral(" gewertet.");
        }
        // With neither rings nor Teiler there is no result type, so the line counts as not set.
        if (!ringe && !v.teilermessung)
            z[1] = {QString(), false, QStringLiteral("Der Ergebnistyp wurde noch nicht festgelegt")};
        else
            z[1] = {s, true, e};
    }

    // 2 Scheibentyp
    if (!v.scheibentyp.isEmpty() && !v.waffe.trimmed().isEmpty()) {
        QString s = v.scheibentyp;
        if (ScheibentypMitKaliber(v.scheibentyp)) {
            s += QStringLiteral(" ") + v.kaliber;
            if (v.ringberechnung == 1)
                s += QStringLiteral(" Mittelpunkt");
        }
        z[2] = {s, true, QStringLiteral("Geschossen wird auf die Scheibe ") + s + QStringLiteral(" mit der Waffe ") + v.waffe.trimmed()};
    } else {
        z[2] = {QString(), false, QStringLiteral("Scheibentyp und Waffe wurden noch nicht festgelegt")};
    }

    // 3 Schussanzahl
    {
        const auto gesamt = ParseInteger(v.gesamtschuss);
        const auto serie = ParseInteger(v.zwischensumme);
        const auto spiegel = ParseInteger(v.proSpiegel);
        QString fehler;
        // Later checks overwrite earlier messages, so the last failing one is shown. If all three
        // fields are unreadable, the line reads "Fehler in Schuss pro Spiegel".
        if (!gesamt)
            fehler = QStringLiteral("Fehler in Gesamtschusszahl");
        if (!serie)
            fehler = QStringLiteral("Fehler in Zwischensumme");
        if (!spiegel)
            fehler = QStringLiteral("Fehler in Schuss pro Spiegel");
        // Each modulo runs only after its divisor was found positive. The subtotal checks come
        // last and win. For example, 40, 10 and 5 pass as "40er Serie (10, 5)", while a subtotal
        // of 10 with 3 per target fails because 10 % 3 is 1.
        if (gesamt && serie && spiegel) {
            if (*spiegel <= 0)
                fehler = QStringLiteral("Fehler: Schuss pro Spiegel");
            else if (*serie % *spiegel != 0)
                fehler = QStringLiteral("Fehler: Sch.p.Spiegel<>Zwischens.");
            if (*serie <= 0)
                fehler = QStringLiteral("Fehler: Zwischensumme");
            else if (*gesamt % *serie != 0)
                fehler = QStringLiteral("Fehler: Gesamts.<>Zwischens.");
        }
        if (!fehler.isEmpty()) {
            z[3] = {fehler, false, QStringLiteral("Die Schussanzahl ist fehlerhaft: ") + fehler};
        } else {
            QString s = QString::number(*gesamt) + QStringLiteral("er Serie (") + QString::number(*serie)
                        + QStringLiteral(", ") + QString::number(*spiegel) + QStringLiteral(")");
            const QString max = v.maxGSerien.trimmed();
            // An unlimited count adds nothing. A limit of "1" reads "max.1 Serie", and a limit of
            // 3 reads "max.3 Serien".
            if (!max.toLower().startsWith(u'u'))
                s += QStringLiteral(" max.") + (max == QStringLiteral("1") ? QStringLiteral("1 Serie")
                                                                            : max + QStringLiteral(" Serien"));
            z[3] = {s, true,
                    QStringLiteral("Eine Gesamtserie hat %1 Schuss, Zwischensumme nach %2 Schuss, %3 Schuss pro Spiegel.")
                        .arg(*gesamt)
                        .arg(*serie)
                        .arg(*spiegel)};
        }
    }

    // 5 Klassen
    switch (v.klassenCheck) {
    case TDreiZustand::Grau:
        z[5] = {QString(), false, QStringLiteral("Die Klassenüberprüfung wurde noch nicht festgelegt")};
        break;
    case TDreiZustand::Aus:
        z[5] = {QStringLiteral("Kein Klassen-Check"), true, QStringLiteral("Alle Klassen dürfen diese Schießart schießen.")};
        break;
    case TDreiZustand::An: {
        QStringList namen;
        for (const TKlassenWahl &k : v.klassen)
            if (k.angehakt)
                namen << k.kurzb;
        if (namen.isEmpty())
            z[5] = {QStringLiteral("Fehler: Klassenauswahl fehlt"), false, QStringLiteral("Es wurde keine Klasse ausgewählt.")};
        else
            z[5] = {namen.join(QStringLiteral(", ")), true,
                    QStringLiteral("Nur diese Klassen dürfen die Schießart schießen: ") + namen.join(QStringLiteral(", "))};
        break;
    }
    }

    // 6, 7 Kombinationen
    auto kombination = [](TDreiZustand zustand, const std::vector<TPartner> &liste, const QString &art) {
        switch (zustand) {
        case TDreiZustand::Grau:
            return TZusammenfassung{QString(), false, QStringLiteral("Die Prüfung der ") + art + QStringLiteral(" wurde noch nicht festgelegt")};
        case TDreiZustand::Aus:
            return TZusammenfassung{QStringLiteral("Keine Kombination vorgeschrieben"), true,
                                    QStringLiteral("Es wird keine ") + art + QStringLiteral(" geprüft.")};
        case TDreiZustand::An:
            break;
        }
        if (liste.empty())
            return TZusammenfassung{QStringLiteral("Fehler!!"), false, QStringLiteral("Die Liste der Schießarten ist leer.")};
        QStringList namen;
        for (const TPartner &p : liste)
            namen << p.bezeichnung;
        return TZusammenfassung{QString::number(liste.size()) + QStringLiteral(" Kombinationen"), true,
                                art + QStringLiteral(": ") + namen.join(QStringLiteral(", "))};
    };
    z[6] = kombination(v.zKombCheck, v.zKomb, QStringLiteral("vorgeschriebenen Kombination"));
    z[7] = kombination(v.vKombCheck, v.vKomb, QStringLiteral("unzulässigen Kombination"));

    // The save entry is always flagged as not set, with a fixed text.
    z[9] = {QString(), false, QStringLiteral("Speichern der Schießart")};
    return z;
}

} // namespace orvo
