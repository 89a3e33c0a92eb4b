/*
 * Owns the program's single named SQLite connection, its shared datasets and the barcode
 * sheet-code services. DatenbankOeffnen first closes everything, then either takes over a
 * connection prepared by TVorabVerbindung or checks the file type, opens, confirms the competition
 * tables and upgrades the schema. Both paths end in DatenLaden, which reloads the registered
 * modules, and then in a notice when the file cannot be written. Every failure goes through one
 * lambda that closes again and records the text. The barcode entry calls StartnummerSuchen,
 * KennbuchstabenAuswerten, KombinationAnzeigen and KombinationPruefen, which share the Kombination
 * array of Wettk.DP_ID values.
 */
#include "core/database/dmwk.h"

#include "core/database/competitiondb.h"
#include "core/database/datamodules.h"
#include "core/database/vorabverbindung.h"
#include "platform/sql.h"
#include "shared/targets/scheibenmasse.h"

#include <QUuid>

namespace orvo {

namespace {

const QString kVerbindungFehlgeschlagen =
    QStringLiteral("Verbindung mit Adoconnection1 fehlgeschlagen! Bitte prüfen Sie den Datenpfad im Setup");

bool IstZiffer(QChar c) { return c >= u'0' && c <= u'9'; }
bool IstBuchstabeAZ(QChar c) { return c >= u'A' && c <= u'Z'; }

// Spaces and every control character at both ends go: barcode scanners put
// prefixes such as GS or a tab in front of the code and CR or LF after it.
QString ScanTrimmen(const QString &text)
{
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    // Everything up to U+0020 counts as blank, so NUL, GS (0x1D), tab, CR and LF are cut, while
    // characters above it stay. Example: "\x1D 0123AB\r\n" becomes "0123AB".
    while (anfang < ende && text.at(anfang).unicode() <= 0x20)
        ++anfang;
    while (ende > anfang && text.at(ende - 1).unicode() <= 0x20)
        --ende;
    return text.mid(anfang, ende - anfang);
}

// Letter by letter: a letter that grows into two when the whole text is
// upper-cased (ß becomes SS) must not turn into a sheet code.
QString BuchstabenGross(QString text)
{
    for (QChar &c : text)
        c = c.toUpper();
    return text;
}

} // namespace

// The name carries a fresh UUID, so the connections of several TDMWK objects do not collide in
// Qt's connection list.
TDMWK::TDMWK(IUserDialogs &dialoge, QObject *parent)
    : QObject(parent),
      ADOTStarter(QStringLiteral("ADOTStarter"), [this] { return Verbindung(); },
                  QStringLiteral("SELECT * FROM Starter ORDER BY Startnr")),
      ADOTableWKGr(QStringLiteral("ADOTableWKGr"), [this] { return Verbindung(); },
                   QStringLiteral("SELECT * FROM Wettk ORDER BY Bezeichnung")),
      ADOQueryWK(QStringLiteral("ADOQueryWK"), [this] { return Verbindung(); },
                 QStringLiteral("select * from wettk order by bezeichnung")),
      ADWettk(QStringLiteral("ADWettk"), [this] { return Verbindung(); }, QStringLiteral("select * from Wettk")),
      ADScheiben(QStringLiteral("ADScheiben"), [this] { return Verbindung(); },
                 QStringLiteral("select * from Scheiben")),
      ADErg(QStringLiteral("ADErg"), [this] { return Verbindung(); }, QStringLiteral("select * from Ergebnis")),
      ADZuO(QStringLiteral("ADZuO"), [this] { return Verbindung(); }, QStringLiteral("select * from Zuordnung")),
      ADTemp(QStringLiteral("ADTemp"), [this] { return Verbindung(); }),
      m_dialoge(dialoge), m_verbindungsName(QStringLiteral("orvo_sport_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TDMWK::~TDMWK()
{
    DatenbankSchliessen();
}

QSqlDatabase TDMWK::Verbindung() const
{
    if (!QSqlDatabase::contains(m_verbindungsName))
        return {};
    // open=false means this lookup never opens a closed connection; an unknown name gives an
    // invalid QSqlDatabase, so Verbunden is false.
    return QSqlDatabase::database(m_verbindungsName, false);
}

bool TDMWK::Verbunden() const
{
    return Verbindung().isOpen();
}

void TDMWK::DatenbankSchliessen()
{
    // The datasets are closed before the connection they run on is removed.
    for (TAbfrage *abfrage : {&ADOTStarter, &ADOTableWKGr, &ADOQueryWK, &ADWettk, &ADScheiben, &ADErg, &ADZuO,
                              &ADTemp})
        abfrage->Schliessen();
    if (QSqlDatabase::contains(m_verbindungsName))
        VerbindungEntfernen(m_verbindungsName);
    // m_verbindungsName is kept, so the next open reuses it unless a taken-over connection brings
    // its own.
    m_pfad.clear();
}

bool TDMWK::DatenbankOeffnen(const QString &pfad, bool fehlerMelden, TVorabVerbindung *vorab)
{
    m_letzterFehler.clear();
    m_aktualisierung.clear();
    // Shown whatever fehlerMelden says.
    if (Verbunden())
        m_dialoge.MessageDlg(QStringLiteral("Warnung: Datenbankconntion ist schon offen"), MsgType::Warning, mbOK);
    DatenbankSchliessen();

    // Each failure path closes again, so no half-opened connection stays behind, and returns false
    // so callers can return its result directly.
    auto scheitern = [&](const QString &text) {
        DatenbankSchliessen();
        m_letzterFehler = text;
        if (fehlerMelden)
            m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
        return false;
    };

    if (vorab) {
        // Gives nothing when nothing was prepared, when it was taken already, or when the path or
        // the wait time differs; the normal path below then opens the file itself.
        if (auto verbindung = vorab->Uebernehmen(pfad, m_sperrWartezeit)) {
            // The connection keeps the name the preparing thread gave it; DatenbankSchliessen
            // removes it under that name.
            m_verbindungsName = verbindung->name;
            m_pfad = pfad;
            m_aktualisierung = verbindung->aktualisierung;
            if (!DatenLaden(scheitern))
                return false;
            SchreibschutzMelden(fehlerMelden);
            return true;
        }
    }

    // An Access file or any other file is refused before SQLite touches it.
    const TDateiArt art = DateiArtPruefen(pfad);
    // An empty file is refused with its own message as well; Fehlt and NichtLesbar fall to the
    // general message below.
    if (art == TDateiArt::Access || art == TDateiArt::Fremd || art == TDateiArt::Leer)
        return scheitern(DateiArtMeldung(art, pfad));
    if (art != TDateiArt::SQLite)
        return scheitern(kVerbindungFehlgeschlagen);

    QString fehler;
    if (!VerbindungOeffnen(pfad, m_verbindungsName, &fehler, m_sperrWartezeit).isOpen())
        return scheitern(fehler.isEmpty() ? kVerbindungFehlgeschlagen : kVerbindungFehlgeschlagen + u'\n' + fehler);
    m_pfad = pfad;

    // An SQLite file of another program is no competition database.
    bool wettkampfDatei = true;
    try {
        // A file that cannot be read throws; its text in fehler then ends the open below.
        wettkampfDatei = WettkampfTabellenVorhanden(Verbindung());
    } catch (const db::TDatenbankFehler &f) {
        fehler = f.Text();
    }
    if (!fehler.isEmpty())
        return scheitern(kVerbindungFehlgeschlagen + u'\n' + fehler);
    if (!wettkampfDatei)
        return scheitern(DateiArtMeldung(TDateiArt::Fremd, pfad));

    // The steps carried out are added to m_aktualisierung, which was cleared at the start.
    if (!SchemaAktualisieren(Verbindung(), &fehler, &m_aktualisierung))
        return scheitern(fehler);
    if (!DatenLaden(scheitern))
        return false;
    SchreibschutzMelden(fehlerMelden);
    return true;
}

void TDMWK::SchreibschutzMelden(bool melden)
{
    // Said once at the open, not at the first change that fails.
    if (melden && db::Schreibgeschuetzt(Verbindung()))
        m_dialoge.MessageDlg(db::SchreibschutzHinweis(m_pfad), MsgType::Warning, mbOK);
}

bool TDMWK::DatenLaden(const std::function<bool(const QString &)> &scheitern)
{
    // A failing reload leaves the program without its datasets: that is a
    // failed open, not a successful one.
    QString fehler;
    if (!TDM_ReOpen::DatenNeuLaden(*this, &fehler))
        return scheitern(kVerbindungFehlgeschlagen + u'\n' + fehler);
    return true;
}

void TDMWK::TabellenNeuOeffnen()
{
    ADOTStarter.Schliessen();
    ADOTableWKGr.Schliessen();
    ADOQueryWK.Schliessen();
    ADOTStarter.Oeffnen();
    ADOTableWKGr.Oeffnen();
    ADOQueryWK.Oeffnen();
}

QVariantMap TDMWK::WettkVorgaben()
{
    // AlleKlassen is a text column; "T" is how a yes is stored in it.
    return {
        {QStringLiteral("AlleKlassen"), QStringLiteral("T")},
        {QStringLiteral("Ringauswertung"), QStringLiteral("Ganze Ringe")},
        {QStringLiteral("Teilermessung"), QStringLiteral("Keine Teilermessung")},
        {QStringLiteral("Teilergrenze"), 0},
    };
}

// Only the first digit run counts. Example: "\x1D AB0123\r" is trimmed to "AB0123", the run "0123"
// gives 123, and when starter 123 exists nachname is set and text becomes "AB".
bool TDMWK::StartnummerSuchen(QString &text, QString &nachname, int &startnummer)
{
    text = ScanTrimmen(text);
    int anfang = 0;
    while (anfang < text.size() && !IstZiffer(text.at(anfang)))
        ++anfang;
    if (anfang >= text.size())
        return false;
    int ende = anfang;
    while (ende < text.size() && IstZiffer(text.at(ende)))
        ++ende;

    // A run of digits too long for a start number finds no starter.
    bool ok = false;
    const int nummer = text.mid(anfang, ende - anfang).toInt(&ok);
    // Set even when no starter exists, so the caller sees the number that was looked for.
    startnummer = ok ? nummer : 0;
    if (!ok)
        return false;

    const auto name = db::Wert(Verbindung(), QStringLiteral("SELECT Nachname FROM Starter WHERE Startnr = :nr"),
                               {{QStringLiteral(":nr"), nummer}});
    // The text keeps its digits when no starter has the number.
    if (!name)
        return false;
    nachname = name->toString();
    text.remove(anfang, ende - anfang);
    return true;
}

bool TDMWK::KennbuchstabenAuswerten(QString &text, quint8 &scheibentyp)
{
    text = BuchstabenGross(text);
    const auto alteKombination = Kombination;
    // Taken after the upper-casing, so the upper-case text stays even when a code fails and the
    // old values come back.
    const QString alterText = text;
    Kombination.fill(0);

    bool ergebnis = true;
    const QSqlDatabase db = Verbindung();
    // Pairs are read while two letters A-Z lead; a single letter, a digit or an empty text ends
    // the loop with success. Example: "ABCD1" with known codes AB and CD fills Kombination[0] and
    // [1] and leaves "1".
    while (ergebnis && text.size() > 1 && IstBuchstabeAZ(text.at(0)) && IstBuchstabeAZ(text.at(1))) {
        // When several Wettk rows share a code, the lowest DP_ID is taken.
        const auto zeilen = db::Zeilen(db,
                                       QStringLiteral("SELECT DP_ID, Scheibentyp FROM Wettk WHERE ScheibenKZ = :kz "
                                                      "ORDER BY DP_ID LIMIT 1"),
                                       {{QStringLiteral(":kz"), text.left(2)}});
        if (zeilen.empty()) {
            ergebnis = false;
            break;
        }
        // Kombination was cleared above, so the free slot is the next index; a 21st code finds
        // none and fails.
        int frei = -1;
        for (int i = 0; i < kMaxKombinationen; ++i) {
            if (Kombination[static_cast<std::size_t>(i)] <= 0) {
                frei = i;
                break;
            }
        }
        if (frei < 0) {
            m_dialoge.MessageDlg(QStringLiteral("Fehler: Maximal %1Kombinationen erlaubt").arg(kMaxKombinationen),
                       MsgType::Error, mbOK);
            ergebnis = false;
            break;
        }
        Kombination[static_cast<std::size_t>(frei)] = zeilen.front().value(0).toInt();

        const QString typ = zeilen.front().value(1).toString();
        const auto typAusName = ScheibentypAusName(typ);
        const int index = typAusName ? static_cast<int>(*typAusName) : -1;
        if (index < 0) {
            m_dialoge.MessageDlg(QStringLiteral("Ungültiger Scheibentyp"), MsgType::Error, mbOK);
            ergebnis = false;
            break;
        }
        // Overwritten by each code, so it ends with the target type of the last code read.
        scheibentyp = static_cast<quint8>(index);
        text.remove(0, 2);
    }
    if (!ergebnis) {
        Kombination = alteKombination;
        text = alterText;
    }
    // Set after each call, so a loop over all 21 entries meets a 0 at the end.
    Kombination[kMaxKombinationen] = 0;
    return ergebnis;
}

QStringList TDMWK::KombinationAnzeigen() const
{
    QStringList zeilen;
    const QSqlDatabase db = Verbindung();
    for (int i = 0; i < kMaxKombinationen; ++i) {
        const int id = Kombination[static_cast<std::size_t>(i)];
        // Zeros are skipped rather than ending the list, and an ID without a Wettk row adds no
        // name.
        if (id == 0)
            continue;
        const auto name = db::Wert(db, QStringLiteral("SELECT Bezeichnung FROM Wettk WHERE DP_ID = :id"),
                                   {{QStringLiteral(":id"), id}});
        if (name)
            zeilen << name->toString();
    }
    return zeilen;
}

// Every shooting type needs the same shots per intermediate sum, and every total (series times
// shots) must divide the largest total so far or be divided by it. Example: totals 40 then 20 pass
// with gesamtSchuss 40; 40 then 30 fail. With no codes the result is true and both outputs stay as
// they were.
bool TDMWK::KombinationPruefen(int &schussProZwSumme, int &gesamtSchuss)
{
    bool ergebnis = true;
    int groessteSumme = 1;
    bool erster = true;
    const QSqlDatabase db = Verbindung();
    for (int i = 0; i < kMaxKombinationen; ++i) {
        const int id = Kombination[static_cast<std::size_t>(i)];
        if (id == 0)
            continue;
        const auto zeilen = db::Zeilen(db,
                                       QStringLiteral("SELECT ZehnerSerien, SchussProZwSumme FROM Wettk "
                                                      "WHERE DP_ID = :id"),
                                       {{QStringLiteral(":id"), id}});
        // A missing row marks the result false and sets both outputs to 10, but the loop goes on;
        // the next row found sets schussProZwSumme again because erster is still true.
        if (zeilen.empty()) {
            ergebnis = false;
            schussProZwSumme = 10;
            gesamtSchuss = 10;
            continue;
        }
        const int serien = zeilen.front().value(0).toInt();
        const int schuss = zeilen.front().value(1).toInt();
        if (erster) {
            schussProZwSumme = schuss;
            erster = false;
        } else if (schuss != schussProZwSumme) {
            m_dialoge.MessageDlg(QStringLiteral("Ungültiger Serientypkombination (z.B 5er und 10er Serien)"), MsgType::Error,
                       mbOK);
            return false;
        }
        // A shooting type without series or shots has no sheet to read.
        const int summe = serien * schuss;
        if (summe <= 0 || (summe % groessteSumme != 0 && groessteSumme % summe != 0)) {
            m_dialoge.MessageDlg(QStringLiteral("Ungültiger Schussanzahlkombination"), MsgType::Error, mbOK);
            return false;
        }
        if (summe > groessteSumme) {
            groessteSumme = summe;
            gesamtSchuss = summe;
        }
    }
    return ergebnis;
}

} // namespace orvo
