/*
 * Sorts a list of disciplines one step per call, so that a caller can drive it from a timer.
 * Weiter either evaluates the next discipline through Naechste and Auswerten, or polls the
 * external special-sort program that SonderStarten launched. Its return value is the delay before
 * the next call, or nullopt once the run is over. Each discipline's outcome goes into m_ausgaenge.
 * A discipline that is not evaluated is reported and the run continues, while an evaluation or
 * database error is reported and ends the whole run.
 */
#include "results/auswertung/sortierlauf.h"

#include "platform/sql.h"
#include "core/disciplines/disziplin.h"
#include "platform/german.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>

namespace orvo {

namespace sortiertexte {
QString Laden(const QString &titel)
{
    return QStringLiteral("Daten von \"%1\" werden geladen").arg(titel);
}
QString Beendet()
{
    return QStringLiteral("Sortierung beendet");
}
QString UnbekannteMethode()
{
    return QStringLiteral("Fehler: Unbekannte Sortiermethode");
}
QString MannschaftAbwechselnd()
{
    return QStringLiteral("Fehler: Eine Mannschafts-Sortierung mit abwechselnd Ring und Blattl ist nicht möglich.");
}
QString MannschaftNichtMoeglich()
{
    return QStringLiteral("Fehler: Eine Mannschafts-Sortierung ist nicht möglich.");
}
QString SonderZeitlimit()
{
    return QStringLiteral("Sondersortierung fehlerhaft. (Zeitlimit überschritten)");
}
QString SonderKeinProgramm()
{
    return QStringLiteral("Sondersortierung fehlerhaft: Für diese Disziplin ist kein Sortierprogramm festgelegt.");
}
QString SonderNameUngueltig()
{
    return QStringLiteral("Ungültiger Name des Sortierprogramms: erlaubt ist nur ein Dateiname ohne Ordner.");
}
QString SonderNichtGefunden(const QString &name, const QString &ordner)
{
    return QStringLiteral("Das Sortierprogramm \"%1\" wurde im Ordner \"%2\" nicht gefunden.").arg(name, ordner);
}
QString SonderNichtGestartet(const QString &name)
{
    return QStringLiteral("Das Sortierprogramm \"%1\" konnte nicht gestartet werden.").arg(name);
}
QString SortierungNochNicht(const QString &code)
{
    return QStringLiteral("Die Sortierung \"%1\" kann in dieser Version noch nicht ausgewertet werden.").arg(code);
}
QString MannschaftNochNicht()
{
    return QStringLiteral("Die Mannschafts-Sortierung kann in dieser Version noch nicht ausgewertet werden.");
}
// Wraps one discipline's failure before it is rethrown to Weiter, which shows it and ends the run.
QString Abgebrochen(const QString &fehler, const QString &titel)
{
    return QStringLiteral("%1\n\nDie Sortierung wurde bei der Disziplin \"%2\" abgebrochen; "
                          "ihre bisherige Rangliste bleibt erhalten.")
        .arg(fehler, titel);
}
} // namespace sortiertexte

const std::vector<TSortcode> &SortcodeTabelle()
{
    using C = TAuswertungsCode;
    using M = TMannschaftsSchritt;
    // Built once, on first use. The last field is the tie column handed to the team evaluation: 1
    // for RINGE and PUNKT, 0 for the others, and -1 for M.RINGE, which Auswerten replaces by the
    // series length. SONDER has no evaluation code, which sends it to the external program.
    static const std::vector<TSortcode> tabelle{
        {QStringLiteral("BLATTL"), C::Blattl, M::TeilerModus, 0},
        {QStringLiteral("RINGE"), C::Ringe, M::RingModus, 1},
        {QStringLiteral("M.RINGE"), C::MRinge, M::RingModus, -1},
        {QStringLiteral("RING/BLATTL"), C::RingBlattl, M::MeldungAbwechselnd, 0},
        {QStringLiteral("BLATTL/RING"), C::BlattlRing, M::MeldungAbwechselnd, 0},
        {QStringLiteral("PUNKT"), C::Punkt, M::TeilerModus, 1},
        {QStringLiteral("D.RINGE"), C::DRinge, M::MeldungNichtMoeglich, 0},
        {QStringLiteral("GEBURTS"), C::Geburts, M::Keiner, 0},
        {QStringLiteral("SONDER"), std::nullopt, M::Keiner, 0},
    };
    return tabelle;
}

std::optional<TSortcode> SortcodeSuchen(const QString &sortierung)
{
    // Blanks around the code and letter case do not matter: " m.ringe " finds M.RINGE.
    const QString code = sortierung.trimmed().toUpper();
    for (const TSortcode &s : SortcodeTabelle())
        if (s.code == code)
            return s;
    return std::nullopt;
}

bool ZeitstempelGesetzt(const QVariant &wert)
{
    // SonderStarten sets the stamp to 0 before starting the program, so null, 0 or blank mean not
    // finished; any non-zero number, or other non-blank text such as a date-time, counts as
    // written.
    if (wert.isNull() || !wert.isValid())
        return false;
    bool zahl = false;
    const double d = wert.toString().trimmed().toDouble(&zahl);
    if (zahl)
        return d != 0.0;
    return !wert.toString().trimmed().isEmpty();
}

QString TSortierLauf::NichtAusgewertet(const QString &meldung, const QString &titel)
{
    return QStringLiteral("%1\n\nDie Disziplin \"%2\" wurde nicht ausgewertet.").arg(meldung, titel);
}

TSortierLauf::TSortierLauf(QSqlDatabase db, std::vector<int> disziplinen, TSortierLaufOptionen optionen,
                           IUserDialogs &dialoge, TStatusMeldung status)
    : m_db(std::move(db)), m_disziplinen(std::move(disziplinen)), m_optionen(std::move(optionen)), m_dialoge(dialoge),
      m_status(std::move(status))
{
    // Empty options get defaults: the evaluation's status callback falls back to the run's own,
    // and programs are started detached through QProcess in the given working folder.
    if (!m_optionen.umgebung.status)
        m_optionen.umgebung.status = m_status;
    if (!m_optionen.programmStarten)
        m_optionen.programmStarten = [](const QString &programm, const QStringList &argumente,
                                        const QString &ordner) {
            return QProcess::startDetached(programm, argumente, ordner);
        };
}

std::optional<int> TSortierLauf::Weiter()
{
    if (m_beendet)
        return std::nullopt;
    try {
        // While a special program runs, each call is one poll: 0 (go on at once) when the program
        // is done or timed out, otherwise wait abfrageAbstandMs before the next poll.
        if (m_sonder)
            return SonderAbfragen() ? 0 : m_optionen.abfrageAbstandMs;
        if (m_naechste >= m_disziplinen.size()) {
            m_beendet = true;
            return std::nullopt;
        }
        Naechste();
        return m_sonder ? m_optionen.abfrageAbstandMs : 0;
    } catch (const TAuswertungsFehler &f) {
        m_beendet = true;
        Melden(f.Text());
    } catch (const db::TDatenbankFehler &f) {
        m_beendet = true;
        Melden(f.Text());
    }
    return std::nullopt;
}

void TSortierLauf::Naechste()
{
    // The index moves on before anything can fail, so each discipline is read at most once.
    const int id = m_disziplinen[m_naechste++];
    const auto zeilen = db::Zeilen(
        m_db, QStringLiteral("SELECT ID, Titel, Sortierung, mannschaft FROM Wettb_def WHERE ID = :id"),
        {{QStringLiteral(":id"), id}});
    if (zeilen.empty())
        return;   // deleted since the list was filled
    TDisziplin d;
    d.id = id;
    d.titel = zeilen.front().value(1).toString();
    d.sortierung = zeilen.front().value(2).toString();
    d.mannschaft = db::JaNein(zeilen.front().value(3));
    Status(sortiertexte::Laden(d.titel));

    const std::optional<TSortcode> s = SortcodeSuchen(d.sortierung);
    if (!s) {
        // An unknown code is reported as not evaluated, and the run goes on with the next
        // discipline.
        Nicht(d, sortiertexte::UnbekannteMethode());
        return;
    }
    try {
        if (!s->auswertung)
            SonderStarten(d);
        else
            Auswerten(d, *s);
    } catch (const TAuswertungsFehler &f) {
        // Recorded as Fehler and rethrown with the discipline's title for Weiter.
        m_ausgaenge.emplace_back(d.id, TAusgang::Fehler);
        throw TAuswertungsFehler(sortiertexte::Abgebrochen(f.Text(), d.titel));
    } catch (const db::TDatenbankFehler &f) {
        m_ausgaenge.emplace_back(d.id, TAusgang::Fehler);
        throw db::TDatenbankFehler(sortiertexte::Abgebrochen(f.Text(), d.titel));
    }
}

void TSortierLauf::Auswerten(const TDisziplin &d, const TSortcode &s)
{
    const TAuswertungsCode code = *s.auswertung;
    if (!AuswerterVorhanden(code)) {
        Nicht(d, sortiertexte::SortierungNochNicht(s.code));
        return;
    }
    // Checked before the transaction: when the code needs the team step and no mannschaftWerten is
    // given, nothing is written.
    const bool mitMannschaft = d.mannschaft && (s.mannschaft == TMannschaftsSchritt::TeilerModus
                                                || s.mannschaft == TMannschaftsSchritt::RingModus);
    if (mitMannschaft && !m_optionen.mannschaftWerten) {
        Nicht(d, sortiertexte::MannschaftNochNicht());
        return;
    }

    std::optional<QString> mannschaftsMeldung;
    {
        // The new ranking, the team evaluation and the stamp stand or fall together.
        db::TTransaktion transaktion(m_db);
        const TDisziplinAuswertung a = DisziplinAuswerten(m_db, d.id, code, m_optionen.umgebung);
        // Returning here leaves the block without Commit, after reporting the evaluator's own
        // message.
        if (!a.ausgewertet) {
            Nicht(d, a.meldung);
            return;
        }
        if (d.mannschaft) {
            switch (s.mannschaft) {
            case TMannschaftsSchritt::TeilerModus:
            case TMannschaftsSchritt::RingModus:
                // For M.RINGE (-1) the series length is passed, so a series length of 10 gives tie
                // column 10.
                m_optionen.mannschaftWerten(m_db, d.id, s.mannschaft == TMannschaftsSchritt::TeilerModus,
                                            s.gleichstandSpalte < 0 ? a.einstellungen.serienlaenge
                                                                    : s.gleichstandSpalte,
                                            m_dialoge);
                break;
            case TMannschaftsSchritt::MeldungAbwechselnd:
                // These codes cannot form a team ranking; the individual ranking is still
                // committed, and the notice is kept for later.
                mannschaftsMeldung = sortiertexte::MannschaftAbwechselnd();
                break;
            case TMannschaftsSchritt::MeldungNichtMoeglich:
                mannschaftsMeldung = sortiertexte::MannschaftNichtMoeglich();
                break;
            case TMannschaftsSchritt::Keiner:
                break;
            }
        }
        Stempeln(d.id);
        transaktion.Commit();
    }
    m_ausgaenge.emplace_back(d.id, TAusgang::Ausgewertet);
    // The notice is shown only after Commit and after the outcome is recorded, so the dialog never
    // waits inside an open transaction.
    if (mannschaftsMeldung)
        Melden(*mannschaftsMeldung);
}

void TSortierLauf::SonderStarten(const TDisziplin &d)
{
    // The program name comes from the discipline's 'sonder' option row with the lowest rowid;
    // missing or blank means not evaluated.
    const auto name = db::Wert(m_db,
                               QStringLiteral("SELECT Wert_ST FROM Wettb_Opt_def WHERE ERGLIST_ID = :id "
                                              "AND Option = :option ORDER BY rowid LIMIT 1"),
                               {{QStringLiteral(":id"), d.id}, {QStringLiteral(":option"), QStringLiteral("sonder")}});
    const QString programm = name ? name->toString().trimmed() : QString();
    if (programm.isEmpty()) {
        Nicht(d, sortiertexte::SonderKeinProgramm());
        return;
    }
    const QString pfad = SonderprogrammPfad(programm);
    if (pfad.isEmpty()) {
        Nicht(d, sortiertexte::SonderNameUngueltig());
        return;
    }
    const QFileInfo info(pfad);
    if (!info.isFile() || !info.isExecutable()) {
        Nicht(d, sortiertexte::SonderNichtGefunden(programm, SonderprogrammOrdner()));
        return;
    }
    // The previous stamp is kept so that a failed start can put it back. Setting the stamp to 0
    // makes the polls read "not done" until the program writes a new one.
    const QVariant bisher = db::Wert(m_db, QStringLiteral("SELECT zeitstempel FROM Wettb_def WHERE ID = :id"),
                                     {{QStringLiteral(":id"), d.id}})
                                .value_or(QVariant());
    db::Ausfuehren(m_db, QStringLiteral("UPDATE Wettb_def SET zeitstempel = 0 WHERE ID = :id"),
                   {{QStringLiteral(":id"), d.id}});
    // The program gets the discipline id as its only argument and runs in the special-program
    // folder.
    if (!m_optionen.programmStarten(pfad, {QString::number(d.id)}, SonderprogrammOrdner())) {
        db::Ausfuehren(m_db, QStringLiteral("UPDATE Wettb_def SET zeitstempel = :z WHERE ID = :id"),
                       {{QStringLiteral(":z"), bisher}, {QStringLiteral(":id"), d.id}});
        Nicht(d, sortiertexte::SonderNichtGestartet(programm));
        return;
    }
    // From now on Weiter polls instead of moving to the next discipline, with the poll count
    // starting again at 0.
    m_sonder = d;
    m_abfragen = 0;
}

bool TSortierLauf::SonderAbfragen()
{
    // A copy, because m_sonder is reset below while d is still in use.
    const TDisziplin d = *m_sonder;
    ++m_abfragen;
    QVariant wert;
    try {
        wert = db::Wert(m_db, QStringLiteral("SELECT zeitstempel FROM Wettb_def WHERE ID = :id"),
                        {{QStringLiteral(":id"), d.id}})
                   .value_or(QVariant());
    } catch (const db::TDatenbankFehler &f) {
        m_sonder.reset();
        m_ausgaenge.emplace_back(d.id, TAusgang::Fehler);
        throw db::TDatenbankFehler(sortiertexte::Abgebrochen(f.Text(), d.titel));
    }
    if (ZeitstempelGesetzt(wert)) {
        m_sonder.reset();
        // The program's stamp is replaced by the run's own current time.
        Stempeln(d.id);
        m_ausgaenge.emplace_back(d.id, TAusgang::Ausgewertet);
        Status(sortiertexte::Beendet());
        return true;
    }
    // With 60 polls 500 ms apart, this gives up after about 30 seconds; the discipline then counts
    // as not evaluated, and its stamp stays 0.
    if (m_abfragen >= m_optionen.abfragenMax) {
        m_sonder.reset();
        Nicht(d, sortiertexte::SonderZeitlimit());
        return true;
    }
    return false;
}

void TSortierLauf::Stempeln(int id)
{
    db::Ausfuehren(m_db, QStringLiteral("UPDATE Wettb_def SET zeitstempel = :z WHERE ID = :id"),
                   {{QStringLiteral(":z"), IsoDateTime(Jetzt())}, {QStringLiteral(":id"), id}});
}

void TSortierLauf::Nicht(const TDisziplin &d, const QString &meldung)
{
    // Recorded before the dialog; the run continues afterwards.
    m_ausgaenge.emplace_back(d.id, TAusgang::NichtAusgewertet);
    Melden(NichtAusgewertet(meldung, d.titel));
}

void TSortierLauf::Melden(const QString &text)
{
    // Every message, notices included, is shown as an error dialog with an OK button.
    m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
}

void TSortierLauf::Status(const QString &text)
{
    if (m_status)
        m_status(text);
}

QDateTime TSortierLauf::Jetzt() const
{
    return m_optionen.jetzt ? m_optionen.jetzt() : QDateTime::currentDateTime();
}

} // namespace orvo
