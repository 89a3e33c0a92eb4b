/*
 * Stores home teams as sections of RWSetup.ini. Each section holds the team's fields plus starter
 * rows under the keys T1, T2, and so on, each written as "Name;Passnr;Bemerkung".
 * THeimmannschaften opens the file anew on every call, so reads always see the current file;
 * Speichern writes through IniGemeinsamSchreiben. HeimmannschaftPruefen checks a team before it is
 * saved. THeimmannschaftEditor holds the open team, its section and the flags Offen, Loeschbar,
 * Geaendert and NichtEingestellt, which NeueMannschaft, MannschaftOeffnen, Speichern, Loeschen and
 * Schliessen set.
 */
#include "league/heimmannschaften.h"

#include "platform/german.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include "league/inischreiben.h"

#include <algorithm>
#include <limits>

namespace orvo::liga {

// Rows are counted from 1: row 1 is key "T1".
QString StarterSchluessel(int zeile)
{
    return QStringLiteral("T%1").arg(zeile);
}

QString HomeTeamsFileName(const QString &folder)
{
    return JoinPath(folder, QStringLiteral("RWSetup.ini"));
}

// Splits at the first two semicolons. "Meier;1234;Gast" gives Name Meier, Passnr 1234, Bemerkung
// Gast. "Meier;1234" leaves no remark. "Meier;1;a;b" puts "a;b" in the remark. An entry with no
// ";" gives nullopt.
std::optional<TStarterZeile> StarterZeileAusEintrag(const QString &eintrag)
{
    const qsizetype erstes = eintrag.indexOf(QLatin1Char(';'));
    if (erstes < 0)
        return std::nullopt;
    TStarterZeile z;
    z.Name = eintrag.left(erstes);
    const qsizetype zweites = eintrag.indexOf(QLatin1Char(';'), erstes + 1);
    if (zweites < 0) {
        z.Passnr = eintrag.mid(erstes + 1);
    } else {
        z.Passnr = eintrag.mid(erstes + 1, zweites - erstes - 1);
        z.Bemerkung = eintrag.mid(zweites + 1);
    }
    return z;
}

QString StarterEintrag(const TStarterZeile &zeile)
{
    // A ";" inside the name or the pass number would move the fields.
    auto feld = [](QString s) { return s.replace(QLatin1Char(';'), QLatin1Char(',')); };
    return feld(zeile.Name) + QLatin1Char(';') + feld(zeile.Passnr) + QLatin1Char(';') + zeile.Bemerkung;
}

const QStringList &SchussanzahlWerte()
{
    static const QStringList werte = {QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"),
                                      QStringLiteral("50"), QStringLiteral("60")};
    return werte;
}

const QStringList &SchussanzahlSerieWerte()
{
    static const QStringList werte = {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("12"),
                                      QStringLiteral("15")};
    return werte;
}

std::optional<QString> HeimmannschaftPruefen(const THeimmannschaft &m)
{
    // An empty name is no more unique than the placeholder.
    if (m.Bezeichnung == kUnbenannt || m.Bezeichnung.trimmed().isEmpty())
        return QStringLiteral("Tragen Sie in das Feld \"Mannschaftsnamen\" einen eindeutigen Namen ein!");
    // The team strength must be 2 to 10, and each of the first that many starter rows needs a
    // name.
    const std::optional<int> staerke = ParseInteger(m.Mannschaftstaerke);
    if (!staerke)
        return QStringLiteral("Fehler: Ungültige Eingabe im Feld \"Mannschaftswertung\"!!");
    if (*staerke < 2 || *staerke > 10)
        return QStringLiteral("Fehler: Mannschaftswertung muß zwischen 2 .. 10 liegen!!");
    for (int r = 0; r < *staerke; ++r)
        if (m.Starter[size_t(r)].Name.trimmed().isEmpty())
            return QStringLiteral("Fehler: Zuwenig Mannschaftsschützen festgelegt!!");
    const std::optional<int> ohne = ParseInteger(m.OMannschafts);
    if (!ohne)
        return QStringLiteral("Fehler: Ungültige Eingabe im Feld \"Ohne Mannschaftswertung\"!! ");
    if (*ohne < 0 || *ohne > 6)
        return QStringLiteral("Fehler: Ohne Mannschaftswertung darf höchstens 6 betragen!!");
    // For example, 4 scored plus 6 unscored gives 10 and passes; 5 plus 6 gives 11 and fails.
    if (*staerke + *ohne > 10)
        return QStringLiteral("Fehler: Die Summe aus \"Mannschaftswertung\" und \"Ohne Mannschaftswertung\" darf 10 "
                              "nicht übersteigen!!");
    const std::optional<int> schuss = ParseInteger(m.Schussanzahl);
    const std::optional<int> serie = ParseInteger(m.SchussanzahlSerie);
    // Shots must divide evenly into series: 40 by 10 gives 4 series and passes, 40 by 15 fails. A
    // series size of 0 or less is refused before the division.
    if (!schuss || !serie || *serie <= 0 || *schuss % *serie != 0)
        return QStringLiteral("Fehler: \"Schuss pro Schütze\" <-> \"Schuss pro Serie\"  passen nicht zusammen!!");
    // 60 by 10 gives 6 series and passes; 60 by 5 gives 12 and fails.
    if (*schuss / *serie > 6)
        return QStringLiteral("Fehler: Die Anzahl der Einzelserien darf 6 nicht übersteigen!!");
    return std::nullopt;
}

THeimmannschaften::THeimmannschaften(QString fileName) : m_fileName(std::move(fileName)) {}

QList<THeimmannschaften::TEintrag> THeimmannschaften::Liste() const
{
    const TIniFile ini(m_fileName);
    QList<TEintrag> liste;
    for (const QString &s : ini.ReadSections())
        liste.append({s, ini.ReadString(s, QStringLiteral("Bezeichnung"), kUnbenannt)});
    return liste;
}

THeimmannschaft THeimmannschaften::Laden(const QString &sektion) const
{
    const TIniFile ini(m_fileName);
    THeimmannschaft m;
    // A default-constructed team supplies the value of every key missing from the section.
    const THeimmannschaft d;
    m.MannIdent = ini.ReadString(sektion, QStringLiteral("Mann_ident"), d.MannIdent);
    m.Bezeichnung = ini.ReadString(sektion, QStringLiteral("Bezeichnung"), d.Bezeichnung);
    m.Klasse = ini.ReadString(sektion, QStringLiteral("Klasse"), d.Klasse);
    m.Gruppe = ini.ReadString(sektion, QStringLiteral("Gruppe"), d.Gruppe);
    m.Liga = ini.ReadString(sektion, QStringLiteral("Liga"), d.Liga);
    m.Mannschaftstaerke = ini.ReadString(sektion, QStringLiteral("Mannschaftstaerke"), d.Mannschaftstaerke);
    m.OMannschafts = ini.ReadString(sektion, QStringLiteral("OMannschafts"), d.OMannschafts);
    m.Schussanzahl = ini.ReadString(sektion, QStringLiteral("Schussanzahl"), d.Schussanzahl);
    m.SchussanzahlSerie = ini.ReadString(sektion, QStringLiteral("Schussanzahl_Serie"), d.SchussanzahlSerie);
    m.Sortieren = ini.ReadBool(sektion, QStringLiteral("Sortieren"), d.Sortieren);
    m.Einstellkommando = ini.ReadString(sektion, QStringLiteral("Kalvo"), d.Einstellkommando);
    // A missing starter key, or one without ";", becomes an empty row.
    for (int r = 1; r <= kStarterZeilen; ++r)
        m.Starter[size_t(r - 1)] =
            StarterZeileAusEintrag(ini.ReadString(sektion, StarterSchluessel(r), QString())).value_or(TStarterZeile{});
    return m;
}

TSchreibErgebnis THeimmannschaften::Speichern(const QString &sektion, const THeimmannschaft &m) const
{
    return IniGemeinsamSchreiben(m_fileName, [&](TIniFile &ini) {
        // Once one write fails, the && skips every later write, and the starter loop stops; the
        // callback then reports failure.
        bool ok = true;
        auto schreiben = [&](const char *key, const QString &wert) {
            ok = ok && ini.WriteString(sektion, QString::fromLatin1(key), IniZeile(wert));
        };
        // A text that ParseInteger reads is stored as a plain decimal number; any other text is
        // stored trimmed.
        auto zahl = [](const QString &text) {
            const std::optional<int> v = ParseInteger(text);
            return v ? QString::number(*v) : text.trimmed();
        };
        schreiben("Mann_ident", m.MannIdent);
        schreiben("Bezeichnung", m.Bezeichnung);
        schreiben("Klasse", m.Klasse);
        schreiben("Gruppe", m.Gruppe);
        schreiben("Mannschaftstaerke", zahl(m.Mannschaftstaerke));
        schreiben("OMannschafts", zahl(m.OMannschafts));
        schreiben("Schussanzahl", zahl(m.Schussanzahl));
        schreiben("Schussanzahl_Serie", zahl(m.SchussanzahlSerie));
        schreiben("Liga", m.Liga);
        schreiben("Kalvo", m.Einstellkommando);
        schreiben("Sortieren", m.Sortieren ? QStringLiteral("1") : QStringLiteral("0"));
        for (int r = 1; r <= kStarterZeilen && ok; ++r) {
            const TStarterZeile &z = m.Starter[size_t(r - 1)];
            // A row with an empty name has its key deleted, so rows emptied in the editor vanish
            // from the file.
            if (z.Name.trimmed().isEmpty())
                ok = ini.DeleteKey(sektion, StarterSchluessel(r));
            else
                ok = ini.WriteString(sektion, StarterSchluessel(r), IniZeile(StarterEintrag(z)));
        }
        return ok;
    });
}

TSchreibErgebnis THeimmannschaften::Loeschen(const QString &sektion) const
{
    // Deleting does not go through IniGemeinsamSchreiben; the file's last error is the result.
    TIniFile ini(m_fileName);
    ini.EraseSection(sektion);
    return ini.LetzterFehler();
}

// Picks the name of a new section. An empty file gives "1". Otherwise, if the last section is a
// number whose successor is free, that successor is used: "1","2","5" give "6". Failing that, it
// takes one above the highest numeric section: "3","7","2" (where "3" is taken) give "8". Names
// are compared case-insensitively.
QString THeimmannschaften::NeueSektion() const
{
    const QStringList sektionen = TIniFile(m_fileName).ReadSections();
    if (sektionen.isEmpty())
        return QStringLiteral("1");
    auto vorhanden = [&](const QString &name) {
        return std::any_of(sektionen.begin(), sektionen.end(),
                           [&](const QString &s) { return s.compare(name, Qt::CaseInsensitive) == 0; });
    };
    bool ok = false;
    const int letzte = sektionen.last().toInt(&ok, 10);
    // The upper bound keeps letzte + 1 from overflowing.
    if (ok && letzte >= 0 && letzte < std::numeric_limits<int>::max()) {
        const QString kandidat = QString::number(letzte + 1);
        if (!vorhanden(kandidat))
            return kandidat;
    }
    int hoechste = 0;
    for (const QString &s : sektionen) {
        const int n = s.toInt(&ok, 10);
        if (ok)
            hoechste = std::max(hoechste, n);
    }
    // Above the highest number nothing is taken; at the end of the range the
    // first free number.
    for (int n = hoechste < std::numeric_limits<int>::max() ? hoechste + 1 : 1; n > 0; ++n)
        if (!vorhanden(QString::number(n)))
            return QString::number(n);
    return QStringLiteral("1");
}

void THeimmannschaftEditor::NeueMannschaft()
{
    // Only the name, the starters and the shot counts are reset (40 shots in series of 10).
    // Klasse, Gruppe, Liga, the strengths and the command keep whatever the editor held before.
    Mannschaft.Bezeichnung = kUnbenannt;
    for (TStarterZeile &z : Mannschaft.Starter)
        z = TStarterZeile{};
    Mannschaft.Schussanzahl = QStringLiteral("40");
    Mannschaft.SchussanzahlSerie = QStringLiteral("10");
    // The section name is chosen now but written only by Speichern, so the team is not deletable
    // yet.
    Sektion = m_dateien.NeueSektion();
    Offen = true;
    Loeschbar = false;
    NichtEingestellt = true;
}

void THeimmannschaftEditor::MannschaftOeffnen(const QString &sektion)
{
    Sektion = sektion;
    Mannschaft = m_dateien.Laden(sektion);
    Offen = true;
    Loeschbar = true;
    NichtEingestellt = false;
    Geaendert = false;
}

std::optional<QString> THeimmannschaftEditor::Speichern()
{
    // Nothing is written when the check fails; the result is the message, or nullopt on success.
    if (const std::optional<QString> fehler = HeimmannschaftPruefen(Mannschaft))
        return fehler;
    if (const TSchreibErgebnis e = m_dateien.Speichern(Sektion, Mannschaft); !e)
        return NichtGeschrieben(e);
    Geaendert = false;
    // After a save the section exists in the file, so it can be deleted.
    Loeschbar = true;
    return std::nullopt;
}

std::optional<QString> THeimmannschaftEditor::Loeschen()
{
    if (const TSchreibErgebnis e = m_dateien.Loeschen(Sektion); !e)
        return NichtGeschrieben(e);
    // The editor closes only after a successful delete; on failure it stays open with its data.
    Schliessen();
    return std::nullopt;
}

QString THeimmannschaftEditor::NichtGeschrieben(const TSchreibErgebnis &fehler)
{
    return QStringLiteral("Die Heimmannschaft konnte nicht gespeichert werden.\n") + fehler.Text();
}

void THeimmannschaftEditor::KalvoEinstellung(const QString &kommando, bool dialogGeaendert)
{
    Mannschaft.Einstellkommando = kommando;
    // NichtEingestellt is cleared on every call; Geaendert is set only when the dialog changed
    // something.
    NichtEingestellt = false;
    if (dialogGeaendert)
        Geaendert = true;
}

void THeimmannschaftEditor::Schliessen()
{
    // Mannschaft and Sektion are kept; only the flags are reset.
    Offen = false;
    Loeschbar = false;
    Geaendert = false;
}

QString THeimmannschaftEditor::LoeschFrage() const
{
    return QStringLiteral("Wollen Sie die Mannschaft ") + Mannschaft.Bezeichnung + QStringLiteral(" wirklich löschen?");
}

} // namespace orvo::liga
