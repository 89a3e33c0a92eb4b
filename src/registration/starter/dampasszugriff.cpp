/*
 * Adapts the program's member source TDamPass to the TMitgliederZugriff interface that
 * registration uses, and builds the class determination for the competition database. Single
 * members are found by a lookup and then read field by field from the source's current row, so
 * each read depends on the lookup or row selection made just before it. Club queries scan the
 * source's club records. KlassenBestimmungWettkampf returns a function that reads the class table
 * through the given connection each time it is called.
 */
#include "registration/starter/dampasszugriff.h"

#include "core/settings/setupdat.h"
#include "registration/dampass.h"
#include "shared/classes/klassenbestimmung.h"

#include <QSqlRecord>

namespace orvo {

namespace {

TMitgliederVerein VereinAusZeile(const QSqlRecord &r)
{
    return {r.value(QStringLiteral("Verein")).toInt(), r.value(QStringLiteral("VName_lang")).toString(),
            r.value(QStringLiteral("VSuchname")).toString(), r.value(QStringLiteral("VName")).toString()};
}

} // namespace

// Only a reference is kept, so `pass` must outlive this object.
TDamPassZugriff::TDamPassZugriff(TDamPass &pass) : m_pass(pass) {}

bool TDamPassZugriff::Offen() const
{
    return m_pass.Verbunden();
}

TMitgliederQuelle TDamPassZugriff::Quelle() const
{
    return m_pass.Quelle();
}

namespace {

// The member of the source's current row.
TMitglied AktuellesMitglied(TDamPass *pass, const QString &nummer)
{
    TMitglied m;
    // The number is taken from the caller (the lookup's result or the selected row's pass number)
    // and is not read again from the row.
    m.Passnr = nummer;
    m.Nachname = pass->MemberText(QStringLiteral("NAME"));
    m.Vorname = pass->MemberText(QStringLiteral("VORNAME"));
    m.Plz = pass->MemberText(QStringLiteral("PLZ"));
    m.Ort = pass->MemberText(QStringLiteral("ORT"));
    m.Strasse = pass->MemberText(QStringLiteral("STRASSE"));
    m.Blz = pass->MemberText(QStringLiteral("BLZ"));
    m.Kontonr = pass->MemberText(QStringLiteral("KONTONR"));
    m.Vereinsnr = pass->MemberInteger(QStringLiteral("VEREINSNR"));
    m.Geburtsdatum = pass->MemberBirthDate();
    m.Geschlecht = pass->MemberInteger(QStringLiteral("GESCHLECHT"));
    return m;
}

} // namespace

std::optional<TMitglied> TDamPassZugriff::MitgliedSuchen(const QString &nummer, const QString &vereinsnr)
{
    // An empty result covers both "no such member" and a failed search; SucheFehlgeschlagen tells
    // the two apart. The fields below are read from the row the lookup leaves current, so the
    // lookup must come first.
    const QString gefunden = m_pass.LookupMember(nummer, vereinsnr);
    if (gefunden.isEmpty())
        return std::nullopt;
    return AktuellesMitglied(&m_pass, gefunden);
}

bool TDamPassZugriff::SucheFehlgeschlagen() const
{
    return m_pass.SucheFehlgeschlagen();
}

std::vector<TMitglied> TDamPassZugriff::AlleMitglieder()
{
    std::vector<TMitglied> alle;
    // Empty criteria with `true` ask for the whole source; no connection or a refused search gives
    // an empty list.
    if (!m_pass.Verbunden() || !m_pass.Suchen(TSuchkriterien{}, true))
        return alle;
    for (int i = 0; i < static_cast<int>(m_pass.Treffer().size()); ++i) {
        // Each hit is made the current row before its fields are read.
        m_pass.SetAktuelleZeile(i);
        alle.push_back(AktuellesMitglied(&m_pass, m_pass.SelectedPassNumber()));
    }
    return alle;
}

std::optional<TMitgliederVerein> TDamPassZugriff::VereinSuchen(int verein)
{
    for (const QSqlRecord &r : m_pass.Vereine()) {
        // Linear scan that returns the first record with this number; later records with the same
        // number are never returned.
        if (r.value(QStringLiteral("Verein")).toInt() == verein)
            return VereinAusZeile(r);
    }
    return std::nullopt;
}

std::vector<TMitgliederVerein> TDamPassZugriff::AlleVereine()
{
    std::vector<TMitgliederVerein> liste;
    for (const QSqlRecord &r : m_pass.Vereine())
        liste.push_back(VereinAusZeile(r));
    return liste;
}

TKlassenBestimmung KlassenBestimmungWettkampf(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat)
{
    // `setupdat` is captured by reference and must outlive the returned function; the class table
    // is read anew on every call.
    return [verbindung, &setupdat](const QDate &geburtsdatum, const QString &geschlecht) {
        if (!geburtsdatum.isValid() || geschlecht.trimmed().isEmpty())
            return QString();
        const std::vector<TKlassenZeile> klassen = KlassenLesen(verbindung(), QStringLiteral("Klasse"));
        QString lang;
        QString kurz;
        // Only the first character of the trimmed sex is passed, so "W" and "Weiblich" both give
        // "W"; its case is not changed.
        const int nr = DetermineClass(klassen, setupdat.AktuellesSportjahr, geschlecht.trimmed().left(1), lang, kurz,
                                      QStringLiteral("N"), geburtsdatum);
        return nr == kKeineKlasse ? QString() : kurz;
    };
}

} // namespace orvo
