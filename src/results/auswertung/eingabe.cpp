#include "results/auswertung/eingabe.h"

#include "platform/sql.h"
#include "results/auswertung/sqliteroh.h"
#include "platform/german.h"

#include <QStringList>

#include <algorithm>
#include <tuple>

namespace orvo {

TEingabeAbfrage EingabeAbfrage(const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                               TEingabeSpalten spalten, bool startnrIndex)
{
    TEingabeAbfrage a;
    const bool wettk = e.lpBlattlAktiv || e.auflageAktiv;
    const bool klassen = !e.klassenFilter.isEmpty();
    const bool starter = klassen || e.auflageAktiv;

    QStringList felder{QStringLiteral("e.Startnr"), QStringLiteral("e.DP_Id"), QStringLiteral("z.Erg_id"),
                       QStringLiteral("z.Pos"), QStringLiteral("s.Summe"), QStringLiteral("e.Mann_id"),
                       QStringLiteral("s.Sch_id")};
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

    QString sql = QStringLiteral("SELECT ") + felder.join(QStringLiteral(", ")) + QStringLiteral(" FROM Ergebnis e")
                  + (startnrIndex ? QStringLiteral(" INDEXED BY Ergebnis_Startnr") : QString())
                  + QStringLiteral(" JOIN Zuordnung z ON z.Erg_id = e.Erg_id JOIN Scheiben s ON s.Sch_id = z.Scheiben_id");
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
    sql += QStringLiteral(" ORDER BY e.Startnr");
    a.sql = sql;
    return a;
}

int EingabeStarterHoechstens(const QSqlDatabase &db, const TAuswertungsEinstellungen &e)
{
    QStringList namen;
    db::TParameter parameter;
    for (std::size_t i = 0; i < e.schiessarten.size(); ++i) {
        namen << QStringLiteral(":dp%1").arg(i);
        parameter.emplace_back(namen.back(), e.schiessarten[i]);
    }
    if (namen.isEmpty())
        return 0;
    return db::Wert(db,
                    QStringLiteral("SELECT count(DISTINCT Startnr) FROM Ergebnis WHERE DP_Id IN (") + namen.join(u',')
                        + u')',
                    parameter)
        .value_or(0)
        .toInt();
}

void EingabeLesen(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                  TEingabeSpalten spalten, const std::function<void(const TStarterSerien &)> &jeStarter)
{
    const TEingabeAbfrage a =
        EingabeAbfrage(e, filter, spalten, db::IndexVorhanden(db, QStringLiteral("Ergebnis_Startnr")));
    TRohAnweisung q(db, a.sql);
    for (const auto &[name, wert] : a.parameter)
        q.Binden(name, wert);

    const bool wettk = e.lpBlattlAktiv || e.auflageAktiv;
    const int spalteTeiler = 7;
    const int spalteRinge = spalteTeiler + (spalten.teiler ? kSchussSpalten : 0);
    const int spalteInnZ = spalteRinge + kSchussSpalten;
    const int spalteWaffe = spalteRinge + (spalten.ringe ? kSchussSpalten + 1 : 0);
    const int spalteKlasse = spalteWaffe + (wettk ? 1 : 0);

    TStarterSerien starter;
    const auto abgeben = [&] {
        std::sort(starter.serien.begin(), starter.serien.end(), [](const TSerie &a, const TSerie &b) {
            return std::tie(a.dpId, a.ergId, a.pos, a.schId) < std::tie(b.dpId, b.ergId, b.pos, b.schId);
        });
        jeStarter(starter);
        starter.serien.clear();
    };
    bool offen = false;
    while (q.Schritt()) {
        const int startnr = static_cast<int>(q.Ganz(0));
        if (offen && startnr != starter.startnr)
            abgeben();
        starter.startnr = startnr;
        offen = true;
        TSerie &s = starter.serien.emplace_back();
        s.dpId = static_cast<int>(q.Ganz(1));
        s.ergId = static_cast<int>(q.Ganz(2));
        s.pos = static_cast<int>(q.Ganz(3));
        s.summe = q.Zahl(4);
        if (!q.Leer(5))
            s.mannId = static_cast<int>(q.Ganz(5));
        s.schId = static_cast<int>(q.Ganz(6));
        if (spalten.teiler)
            for (int i = 0; i < kSchussSpalten; ++i)
                s.teiler[static_cast<std::size_t>(i)] = static_cast<int32_t>(q.Ganz(spalteTeiler + i));
        if (spalten.ringe) {
            for (int i = 0; i < kSchussSpalten; ++i)
                s.ringe[static_cast<std::size_t>(i)] = static_cast<int32_t>(q.Ganz(spalteRinge + i));
            s.innZ = static_cast<int>(q.Ganz(spalteInnZ));
        }
        if (wettk)
            s.waffe = q.Text(spalteWaffe);
        if (e.auflageAktiv)
            s.klasse = q.Text(spalteKlasse);
    }
    if (offen)
        abgeben();
}

} // namespace orvo
