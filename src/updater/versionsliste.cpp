/*
 * Reads installed program versions and compares them with the ini-style version list to build a
 * TUpdatePlan. InstallierteVersionen gives one row per name from UpdateFileTable, carrying the
 * local version stamp. UpdatePlanen then fills in the published version and size, marks outdated
 * rows and picks the plan kind. When the list's updater version differs from eigeneVersion, the
 * plan is returned as SelbstUpdate before any size is checked.
 */
#include "updater/versionsliste.h"

#include "platform/inifile.h"
#include "platform/paths.h"
#include "shared/dateiversion.h"

#include <algorithm>

namespace orvo {

QStringList UpdateFileTable()
{
    // The order here becomes the row order of every plan.
    return {QStringLiteral("sorvik"), kUpdaterDatei,          QStringLiteral("lundrik"),
            QStringLiteral("mitglieder"), QStringLiteral("kestrion"), QStringLiteral("falkett")};
}

QString Programmversion(const QString &pfad)
{
    // A blank path gives an empty version without touching the file system.
    if (pfad.trimmed().isEmpty())
        return {};
    const QString text = GetFileVersionText(pfad);
    // The no-version marker is mapped to empty, so a file without a stamp and a missing file look
    // alike.
    return text == kKeineVersionsangabe ? QString() : text;
}

std::vector<TUpdateZeile> InstallierteVersionen(const QString &ordner)
{
    std::vector<TUpdateZeile> zeilen;
    for (const QString &datei : UpdateFileTable()) {
        TUpdateZeile z;
        z.datei = datei;
        z.installiert = Programmversion(JoinPath(ordner, datei));
        zeilen.push_back(z);
    }
    return zeilen;
}

TUpdatePlan UpdatePlanen(const QByteArray &liste, std::vector<TUpdateZeile> zeilen, const QString &eigeneVersion)
{
    TUpdatePlan plan;
    QStringList zeilenText = QString::fromLatin1(liste).split(QLatin1Char('\n'));
    // Strips the carriage return of CRLF lines so that section names and values compare cleanly.
    for (QString &z : zeilenText)
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    auto wert = [&zeilenText](const QString &abschnitt, const QString &schluessel) {
        // A missing key and an empty value both become an empty string.
        return TIniFile::ValueIn(zeilenText, abschnitt, schluessel).value_or(QString()).trimmed();
    };

    plan.updaterVersion = wert(kUpdaterDatei, QStringLiteral("AktVersion"));
    // The plan's kind keeps its default, Fehler.
    if (plan.updaterVersion.isEmpty()) {
        plan.fehler = QStringLiteral("Die Versionsliste \"%1\" nennt keine Version von Novaport; sie ist nicht "
                                     "zu gebrauchen.")
                          .arg(kVersionsliste);
        return plan;
    }
    for (TUpdateZeile &z : zeilen) {
        z.neueste = wert(z.datei, QStringLiteral("AktVersion"));
        z.kb = wert(z.datei, QStringLiteral("KBytes"));
        z.veraltet = !z.neueste.isEmpty() && z.neueste != z.installiert;
    }
    plan.zeilen = std::move(zeilen);
    // In this case gesamtKb stays 0, because sizes are only validated for a normal update.
    if (plan.updaterVersion != eigeneVersion) {
        plan.art = TUpdatePlan::Art::SelbstUpdate;
        return plan;
    }
    for (const TUpdateZeile &z : plan.zeilen) {
        if (!z.veraltet)
            continue;
        bool ok = false;
        const qint64 kb = z.kb.toLongLong(&ok);
        // A KBytes value of "", "12.5" or "-3" stops the plan with its kind still Fehler; the
        // sizes of current rows are never parsed.
        if (!ok || kb < 0) {
            plan.fehler = QStringLiteral("Die Versionsliste nennt für \"%1\" keine gültige Größe (KBytes: \"%2\"). "
                                         "Es wird nichts geladen.")
                              .arg(z.datei, z.kb);
            return plan;
        }
        plan.gesamtKb += kb;
    }
    const bool faellig = std::any_of(plan.zeilen.begin(), plan.zeilen.end(),
                                     [](const TUpdateZeile &z) { return z.veraltet; });
    plan.art = faellig ? TUpdatePlan::Art::Update : TUpdatePlan::Art::Aktuell;
    return plan;
}

} // namespace orvo
