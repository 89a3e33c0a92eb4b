#include "results/auswertung/eingabe.h"

#include "core/database/sql.h"
#include "platform/german.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace orvo {

TEingabeAbfrage EingabeAbfrage(const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                               TEingabeSpalten spalten)
{
    TEingabeAbfrage a;
    const bool wettk = e.lpBlattlAktiv || e.auflageAktiv;
    const bool klassen = !e.klassenFilter.isEmpty();
    const bool starter = klassen || e.auflageAktiv;

    QStringList felder{QStringLiteral("e.Startnr"), QStringLiteral("e.DP_Id"), QStringLiteral("z.Erg_id"),
                       QStringLiteral("z.Pos"), QStringLiteral("s.Summe"), QStringLiteral("e.Mann_id")};
    if (spalten.teiler)
        for (int i = 1; i <= kSchussSpalten; ++i)
            felder << QStringLiteral("s.T%1").arg(i);
    if (spalten.ringe) {
        for (int i = 1; i <= kSchussSpalten; ++i)
            felder << QStringLiteral("s.R%1").arg(i);
        felder << QStringLiteral("s.innZ");
    }
    if (wettk)
        felder << QStringLiteral("w.Waffe");
    if (e.auflageAktiv)
        felder << QStringLiteral("st.KLasse");

    QString sql = QStringLiteral("SELECT ") + felder.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM Scheiben s JOIN Zuordnung z ON s.Sch_id = z.Scheiben_id"
                                   " JOIN Ergebnis e ON e.Erg_id = z.Erg_id");
    if (wettk)
        sql += QStringLiteral(" JOIN Wettk w ON w.DP_ID = e.DP_Id");
    if (starter)
        sql += QStringLiteral(" JOIN Starter st ON st.Startnr = e.Startnr");

    QStringList typen;
    for (std::size_t i = 0; i < e.schiessarten.size(); ++i) {
        const QString name = QStringLiteral(":dp%1").arg(i);
        typen << name;
        a.parameter.emplace_back(name, e.schiessarten[i]);
    }
    sql += QStringLiteral(" WHERE e.DP_Id IN (") + typen.join(u',') + u')';

    if (const auto grenzen = DatumGrenzen(filter.datum, filter.heute)) {
        sql += QStringLiteral(" AND julianday(s.AE_datum) >= julianday(:ab)");
        a.parameter.emplace_back(QStringLiteral(":ab"), IsoDateTime(grenzen->ab));
        if (grenzen->bis) {
            sql += QStringLiteral(" AND julianday(s.AE_datum) <= julianday(:bis)");
            a.parameter.emplace_back(QStringLiteral(":bis"), IsoDateTime(*grenzen->bis));
        }
    }
    if (klassen) {
        QStringList namen;
        for (int i = 0; i < e.klassenFilter.size(); ++i) {
            const QString name = QStringLiteral(":kl%1").arg(i);
            namen << name;
            a.parameter.emplace_back(name, e.klassenFilter[i]);
        }
        sql += QStringLiteral(" AND st.KLasse IN (") + namen.join(u',') + u')';
    }
    sql += QStringLiteral(" ORDER BY e.Startnr, e.DP_Id, z.Erg_id, z.Pos, s.Sch_id");
    a.sql = sql;
    return a;
}

void EingabeLesen(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                  TEingabeSpalten spalten, const std::function<void(const TStarterSerien &)> &jeStarter)
{
    const TEingabeAbfrage a = EingabeAbfrage(e, filter, spalten);
    QSqlQuery q = db::Ausfuehren(db, a.sql, a.parameter);

    const bool wettk = e.lpBlattlAktiv || e.auflageAktiv;
    const int spalteTeiler = 6;
    const int spalteRinge = spalteTeiler + (spalten.teiler ? kSchussSpalten : 0);
    const int spalteInnZ = spalteRinge + kSchussSpalten;
    const int spalteWaffe = spalteRinge + (spalten.ringe ? kSchussSpalten + 1 : 0);
    const int spalteKlasse = spalteWaffe + (wettk ? 1 : 0);

    TStarterSerien starter;
    bool offen = false;
    while (q.next()) {
        const int startnr = q.value(0).toInt();
        if (offen && startnr != starter.startnr) {
            jeStarter(starter);
            starter.serien.clear();
        }
        starter.startnr = startnr;
        offen = true;
        TSerie &s = starter.serien.emplace_back();
        s.dpId = q.value(1).toInt();
        s.ergId = q.value(2).toInt();
        s.pos = q.value(3).toInt();
        s.summe = q.value(4).toDouble();
        const QVariant mann = q.value(5);
        if (!mann.isNull())
            s.mannId = mann.toInt();
        if (spalten.teiler)
            for (int i = 0; i < kSchussSpalten; ++i)
                s.teiler[static_cast<std::size_t>(i)] = q.value(spalteTeiler + i).toInt();
        if (spalten.ringe) {
            for (int i = 0; i < kSchussSpalten; ++i)
                s.ringe[static_cast<std::size_t>(i)] = q.value(spalteRinge + i).toInt();
            s.innZ = q.value(spalteInnZ).toInt();
        }
        if (wettk)
            s.waffe = q.value(spalteWaffe).toString();
        if (e.auflageAktiv)
            s.klasse = q.value(spalteKlasse).toString();
    }
    if (q.lastError().isValid())
        throw db::TDatenbankFehler(QStringLiteral("Datenbankfehler: %1").arg(q.lastError().databaseText()));
    if (offen)
        jeStarter(starter);
}

} // namespace orvo
