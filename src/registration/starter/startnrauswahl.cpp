/*
 * Turns a typed start number into the values a report's parameters need, and fills those
 * parameters by name, compared in upper case, when a report asks. StartnrWahlLesen reads the pass
 * and club number of the chosen starter. TSelBoxParams asks for that choice through its function
 * on the first parameter request only, and reuses the answer for later requests.
 * StartdokumentParameter and StartdokumentDaten serve the documents of one known start number.
 * Database errors are shown in a message and give nullopt.
 */
#include "registration/starter/startnrauswahl.h"

#include "platform/german.h"
#include "platform/sql.h"

#include <QSqlRecord>

namespace orvo {

QString StartnrKeineZahl()
{
    return QStringLiteral("Startnr ist keine Zahl!");
}

std::optional<TStartnrWahl> StartnrWahlLesen(const QSqlDatabase &db, const QString &feld, bool alleStarter,
                                             IUserDialogs &dialoge)
{
    TStartnrWahl w;
    // With all starters chosen, the default choice is returned without reading the input at all.
    if (alleStarter)
        return w;
    const auto nr = ParseInteger(feld.trimmed());
    if (!nr) {
        dialoge.MessageDlg(StartnrKeineZahl(), MsgType::Error, mbOK);
        return std::nullopt;
    }
    w.startnr = *nr;
    // A start number of 0 or below is returned as typed without a lookup, so it keeps the default
    // pass and club number.
    if (*nr <= 0)
        return w;
    try {
        const auto zeilen = db::Zeilen(db, QStringLiteral("SELECT Passnr, Vereinsnr FROM Starter WHERE Startnr = :nr"),
                                       {{QStringLiteral(":nr"), *nr}});
        // An unknown start number keeps the defaults of TStartnrWahl.
        if (!zeilen.empty()) {
            // A starter without pass number passes "0" as one without a row.
            if (const QString pass = zeilen.front().value(0).toString().trimmed(); !pass.isEmpty())
                w.passnr = pass;
            w.vereinsnr = zeilen.front().value(1).toString();
        }
    } catch (const db::TDatenbankFehler &f) {
        dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return std::nullopt;
    }
    return w;
}

report::TGiveParamsEvent StartdokumentParameter(int startnr)
{
    // The cancel flag is never set. The club and championship numbers get "XX" and the groups get
    // "V" and "G". Any other parameter keeps its value.
    return [startnr](report::TReportQuery &query, bool &) {
        for (const QString &name : query.ParamNames()) {
            const QString n = name.toUpper();
            if (n == QLatin1String("STARTNR"))
                query.SetParam(name, startnr);
            else if (n == QLatin1String("VEREINSNR") || n == QLatin1String("VERMSVNR") || n == QLatin1String("GAUMSVNR"))
                query.SetParam(name, QStringLiteral("XX"));
            else if (n == QLatin1String("VGRUPPE"))
                query.SetParam(name, QStringLiteral("V"));
            else if (n == QLatin1String("GGRUPPE"))
                query.SetParam(name, QStringLiteral("G"));
        }
    };
}

std::optional<TStartdokumentDaten> StartdokumentDaten(const QSqlDatabase &db, int startnr, IUserDialogs &dialoge)
{
    try {
        const auto zeilen = db::Zeilen(
            db, QStringLiteral("SELECT Waffe, KLasse, VerMsVnr, GauMsVnr FROM Starter WHERE Startnr = :nr"),
            {{QStringLiteral(":nr"), startnr}});
        // No starter under this number gives nullopt without a message, unlike a database error.
        if (zeilen.empty())
            return std::nullopt;
        const QSqlRecord &r = zeilen.front();
        return TStartdokumentDaten{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                   r.value(3).toString()};
    } catch (const db::TDatenbankFehler &f) {
        dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return std::nullopt;
    }
}

TSelBoxParams::TSelBoxParams(std::function<std::optional<TStartnrWahl>()> fragen) : m_fragen(std::move(fragen)) {}

void TSelBoxParams::GiveStartnrParams(report::TReportQuery &query, bool &cancel)
{
    if (!m_gefragt) {
        m_gefragt = true;
        // Without an asking function the choice stays empty, so the report is cancelled.
        m_wahl = m_fragen ? m_fragen() : std::nullopt;
    }
    // A declined question also cancels every later request to the same object, because the
    // question is not asked again.
    if (!m_wahl) {
        cancel = true;
        return;
    }
    for (const QString &name : query.ParamNames()) {
        const QString n = name.toUpper();
        if (n == QLatin1String("STARTNR"))
            query.SetParam(name, m_wahl->startnr);
        else if (n == QLatin1String("PARPASSNR"))
            query.SetParam(name, m_wahl->passnr);
        else if (n == QLatin1String("VEREINSNR"))
            query.SetParam(name, m_wahl->vereinsnr);
        else if (n == QLatin1String("VERMSVNR"))
            query.SetParam(name, QStringLiteral("XX"));
        else if (n == QLatin1String("VGRUPPE"))
            query.SetParam(name, QStringLiteral("V"));
    }
}

} // namespace orvo
