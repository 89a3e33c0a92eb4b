/*
 * TRingles keeps the chosen shooting types and builds their combination through
 * orvo::KombinationAufbauen from the Wettk rows that ArtenLaden reads, recording in
 * m_startMoeglich whether a reading may start. A selection comes in through AuswahlSetzen or
 * ScannerEnter. Starten then checks the starter, the series and shot counts and the class and
 * series-limit rules, fills the machine settings and stores the checked reading in m_lesung.
 * ErgebnisseSpeichern later adds the shots to that stored reading and passes it to the owned
 * TErgebnisSpeicher, so a save stores nothing until a Starten call has succeeded.
 */
#include "results/erfassung/ringles.h"

#include "platform/german.h"
#include "platform/sql.h"

namespace orvo {

TRingles::TRingles(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat,
                   const tSetupdatausw &setupdatausw, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_setupdat(setupdat), m_setupdatausw(setupdatausw), m_dialoge(dialoge),
      m_speicher(std::make_unique<TErgebnisSpeicher>(m_verbindung, dialoge))
{
    // The store's red-error hook reads this object's FehlerRotAnzeigen at call time, so a handler
    // the window sets after construction still takes effect; without one the text falls back to an
    // error dialog.
    m_speicher->FehlerRotAnzeigen = [this](const QString &text) {
        if (FehlerRotAnzeigen)
            FehlerRotAnzeigen(text);
        else
            Fehler(text);
    };
}

TRingles::~TRingles() = default;

void TRingles::Fehler(const QString &text)
{
    m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
}

// Reads one TSchiessartDaten per distinct id, with its WK_option rows in rowid order. Ids without
// a Wettk row are left out, so the map can hold fewer entries than ids. Database errors are left
// to the callers, which catch db::TDatenbankFehler.
std::map<int, TSchiessartDaten> TRingles::ArtenLaden(const QList<int> &ids) const
{
    std::map<int, TSchiessartDaten> arten;
    const QSqlDatabase db = m_verbindung();
    for (const int id : ids) {
        // A duplicate id in the selection is read only once.
        if (arten.count(id))
            continue;
        const auto zeilen = db::Zeilen(
            db,
            QStringLiteral("SELECT DP_ID, Bezeichnung, ZehnerSerien, SchussProZwSumme, SchussProScheibe, Scheibentyp, "
                           "Teilermessung, Teilergrenze, ScheibenKZ, Max_GSerien FROM Wettk WHERE DP_ID = :id"),
            {{QStringLiteral(":id"), id}});
        if (zeilen.empty())
            continue;
        const QSqlRecord &r = zeilen.front();
        TSchiessartDaten a;
        a.DpId = id;
        a.Bezeichnung = r.value(1).toString();
        a.ZehnerSerien = r.value(2).toInt();
        a.SchussProZwSumme = r.value(3).toInt();
        a.SchussProScheibe = r.value(4).toInt();
        a.Scheibentyp = r.value(5).toString();
        a.Teilermessung = r.value(6).toString();
        a.Teilergrenze = r.value(7).toInt();
        a.ScheibenKZ = r.value(8).toString();
        // A NULL Max_GSerien becomes 10000; a value of 0 or less is kept here as read, unlike the
        // mapping in Starten.
        a.MaxGSerien = r.value(9).isNull() ? 10000 : r.value(9).toInt();
        for (const QSqlRecord &o :
             db::Zeilen(db,
                        QStringLiteral("SELECT Option, Wert_str, Wert_int, Wert_float FROM WK_option "
                                       "WHERE DP_id = :id ORDER BY rowid"),
                        {{QStringLiteral(":id"), id}})) {
            TWkOption option;
            option.Option = o.value(0).toString();
            option.WertStr = o.value(1).toString();
            if (!o.value(2).isNull())
                option.WertInt = o.value(2).toInt();
            option.WertFloat = o.value(3).toDouble();
            a.Optionen.push_back(option);
        }
        arten.emplace(id, std::move(a));
    }
    return arten;
}

// Gives the lowest DP_ID whose ScheibenKZ equals the code, or nothing when no row matches.
std::optional<int> TRingles::ArtZuKennung(const QString &code) const
{
    const auto wert = db::Wert(m_verbindung(),
                               QStringLiteral("SELECT DP_ID FROM Wettk WHERE ScheibenKZ = :kz ORDER BY DP_ID LIMIT 1"),
                               {{QStringLiteral(":kz"), code}});
    if (!wert)
        return std::nullopt;
    return wert->toInt();
}

void TRingles::AuswahlSetzen(const QList<int> &auswahl)
{
    m_auswahl = auswahl;
    KombinationAufbauen();
}

bool TRingles::KombinationAufbauen()
{
    // Cleared first, so a database error or a refused combination leaves the start blocked.
    m_startMoeglich = false;
    try {
        m_kombination = orvo::KombinationAufbauen(m_auswahl, ArtenLaden(m_auswahl), m_setupdat.Kirmofestmodus,
                                                  m_setupdatausw.Restriktionsstufe);
    } catch (const db::TDatenbankFehler &e) {
        // After a database error the combination is emptied, so the table shows no rows.
        m_kombination = TKombination{};
        Fehler(e.Text());
        return false;
    }
    // Warnings are shown even for a combination that is then refused, and they come before the
    // refusal.
    for (const QString &warnung : m_kombination.Warnungen)
        m_dialoge.MessageDlg(warnung, MsgType::Warning, mbOK);
    if (!m_kombination.Gueltig()) {
        // The no-type case is shown as a plain message; every other refusal is shown as an error.
        if (m_kombination.Fehler == kKeineSchiessart)
            m_dialoge.ShowMessage(m_kombination.Fehler);
        else
            Fehler(m_kombination.Fehler);
        return false;
    }
    m_startMoeglich = true;
    return true;
}

void TRingles::SerieUmschalten(int zeile, int serie)
{
    // Rows outside the table are ignored; the series range is left to SerienzelleUmschalten.
    if (zeile < 0 || zeile >= int(m_kombination.Tabelle.size()))
        return;
    SerienzelleUmschalten(m_kombination.Tabelle[size_t(zeile)], serie);
}

TScannerErgebnis TRingles::ScannerEnter(const QStringList &zeilen, const QString &startnummerText)
{
    // Name and selection are cleared before the lines are read, so only what this scan finds
    // becomes the selection.
    m_startername.clear();
    m_auswahl.clear();
    TScannerErgebnis e;
    try {
        e = ScannerAuswerten(zeilen, startnummerText, [this](const QString &code) { return ArtZuKennung(code); });
    } catch (const db::TDatenbankFehler &f) {
        Fehler(f.Text());
        return e;
    }
    // A refusal does not stop the scan: the selection it still found is applied below.
    if (!e.Fehler.isEmpty()) {
        if (FehlerRotAnzeigen)
            FehlerRotAnzeigen(e.Fehler);
        else
            Fehler(e.Fehler);
    }
    m_auswahl = e.Auswahl;
    // Checked once every line is read: a type that must be combined with
    // another may be scanned before its partner.
    if (!m_auswahl.isEmpty()) {
        KombinationAufbauen();
    } else {
        // An empty scan blocks the start without the no-type message that KombinationAufbauen
        // would show.
        m_kombination = TKombination{};
        m_startMoeglich = false;
    }
    return e;
}

// Each text is one rule breach. At a Restriktionsstufe other than 0, the first breach is shown as
// an error and refuses. At level 0, each breach must be confirmed with OK, and a cancel refuses.
// An empty list passes.
bool TRingles::RegelnPruefen(const QStringList &texte)
{
    for (const QString &text : texte) {
        if (m_setupdatausw.Restriktionsstufe != 0) {
            Fehler(text);
            return false;
        }
        if (m_dialoge.MessageDlg(kAchtung + text, MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
            return false;
    }
    return true;
}

std::optional<TLesestart> TRingles::Starten(const QString &startnummerText, const TRMEinstellung &bisher)
{
    try {
        const QSqlDatabase db = m_verbindung();
        // Text that is not a number gives an empty row list and so the not-found message, without
        // a query.
        const std::optional<int> nr = ParseInteger(startnummerText.trimmed());
        const auto starter
            = nr ? db::Zeilen(db, QStringLiteral("SELECT Startnr, Nachname, Vorname, KLasse FROM Starter WHERE Startnr = :nr"),
                              {{QStringLiteral(":nr"), *nr}})
                 : std::vector<QSqlRecord>{};
        if (starter.empty()) {
            Fehler(kStartnummerNichtGefunden);
            return std::nullopt;
        }
        const QSqlRecord &s = starter.front();
        // For number 17 this gives "17 Nachname, Vorname". The label is set before the
        // m_startMoeglich check, so it updates even when the combination blocks the start.
        m_startername = QStringLiteral("%1 %2, %3").arg(*nr).arg(s.value(1).toString(), s.value(2).toString());
        // A blocked combination returns quietly here; its messages were already shown when it was
        // built.
        if (!m_startMoeglich)
            return std::nullopt;

        const TKombination &k = m_kombination;
        const int serien = HoechsteMarkierteSerie(k.Tabelle);
        // What the machine and the series rows can take, before it starts.
        if (serien == 0) {
            Fehler(QStringLiteral("Fehler: Es ist keine Serie zum Lesen angewählt!"));
            return std::nullopt;
        }
        if (k.SchussProSerie > kMaxSchussProSerie) {
            Fehler(QStringLiteral("Kombination nicht möglich: Mehr als 15 Schuss pro Serie können nicht gespeichert "
                                  "werden!"));
            return std::nullopt;
        }
        // The product of series and shots per series must not pass kLetzterSchuss, the last shot a
        // reading can hold.
        if (serien * k.SchussProSerie > kLetzterSchuss) {
            Fehler(QStringLiteral("Kombination nicht möglich: %1 Serien zu %2 Schuss sind mehr als die 120 Schuss "
                                  "eines Ringlesens!")
                       .arg(serien)
                       .arg(k.SchussProSerie));
            return std::nullopt;
        }

        // The types are read again here, so the class and limit checks see the current Wettk rows.
        const std::map<int, TSchiessartDaten> arten = ArtenLaden(m_auswahl);
        if (!RegelnPruefen(KlassenPruefen(m_auswahl, arten, s.value(3).toString())))
            return std::nullopt;
        std::vector<TSerienStand> staende;
        // Counts the Zuordnung positions this starter already has, one row per shooting type.
        // Types without a result for the starter give no row.
        for (const QSqlRecord &r : db::Zeilen(
                 db,
                 QStringLiteral("SELECT Wettk.DP_ID, Wettk.Bezeichnung, Wettk.ZehnerSerien, Wettk.Max_GSerien, "
                                "Count(Zuordnung.Pos) FROM (Wettk INNER JOIN Ergebnis ON Wettk.DP_ID = Ergebnis.DP_Id) "
                                "INNER JOIN Zuordnung ON Ergebnis.Erg_id = Zuordnung.Erg_id WHERE Ergebnis.Startnr = :nr "
                                "GROUP BY Wettk.DP_ID, Wettk.Bezeichnung, Wettk.ZehnerSerien, Wettk.Max_GSerien"),
                 {{QStringLiteral(":nr"), *nr}})) {
            TSerienStand stand;
            stand.DpId = r.value(0).toInt();
            stand.Bezeichnung = r.value(1).toString();
            stand.ZehnerSerien = r.value(2).toInt();
            // As the shooting-type editor reads it: none, 0 or less and above 9999 are unlimited.
            const int max = r.value(3).isNull() ? 10000 : r.value(3).toInt();
            // For example, both 0 and -3 become 10000.
            stand.MaxGSerien = max <= 0 ? 10000 : max;
            stand.AnzahlPos = r.value(4).toInt();
            staende.push_back(stand);
        }
        if (!RegelnPruefen(SerienlimitPruefen(m_auswahl, staende)))
            return std::nullopt;

        TLesestart start;
        TRMEinstellung &e = start.Einstellung;
        // Starts from the window's record, so fields not set below keep their values. Gesamtschuss
        // is, for example, 4 series × 10 shots = 40.
        e = bisher;
        e.Gesamtschuss = serien * k.SchussProSerie;
        e.Zwischensumme = k.SchussProSerie;
        e.SchussProScheibe = k.SchussProScheibe;
        e.Scheibe = uint8_t(k.Scheibe);
        e.Ringauswertung = uint8_t(k.Ringauswertung);
        e.Teilerauswertung = uint8_t(k.Teilerauswertung);
        e.Teilergrenze = k.Teilergrenze;
        // The imprint is cut to kMaxAufdruck characters.
        e.Aufdruck = k.Aufdruck.left(kMaxAufdruck);
        e.Kaliber = uint8_t(k.Kaliber);
        e.TeilerMarkieren = k.TeilerMarkieren;
        start.Punktemodus = k.Punktemodus;
        start.Punktefaktor = k.Punktefaktor;
        start.Namenszeile = m_startername;

        TMaschinenLesung lesung;
        lesung.Startnr = *nr;
        lesung.Serienanzahl = serien;
        lesung.SchussProSerie = k.SchussProSerie;
        for (const TAuswahlTabellenZeile &z : k.Tabelle) {
            TAuswahlZeile a;
            a.DpId = z.DpId;
            for (int c = 0; c < kMaxSerien; ++c)
                a.Serien[size_t(c)] = IstSerienMarke(z.Zellen[size_t(c)]);
            lesung.Auswahl.push_back(a);
        }
        // m_lesung is replaced only when every check passed, so a refused start keeps the reading
        // that started before.
        m_lesung = lesung;
        return start;
    } catch (const db::TDatenbankFehler &e) {
        Fehler(e.Text());
        return std::nullopt;
    }
}

void TRingles::ErgebnisseSpeichern(const TSchussArray &schuesse, std::function<void(const TSpeicherBericht &)> fertig)
{
    // Without a started reading, fertig (if given) gets the status Fehler and nothing is stored.
    if (!m_lesung) {
        TSpeicherBericht b;
        b.Status = TSpeicherStatus::Fehler;
        if (fertig)
            fertig(b);
        return;
    }
    // Works on a copy, so m_lesung stays without shots and remains as the start left it.
    TMaschinenLesung lesung = *m_lesung;
    lesung.Schuesse = schuesse;
    m_speicher->ErgebnisseSpeichern(lesung, std::move(fertig));
}

} // namespace orvo
