/*
 * Builds on the print fixture a database with three disciplines, "LG Auflage", "LP Meister" and
 * "KK Blattl", and ranking rows for the first two. It adds seven print definitions, each storing a
 * small design generated by Liste, and keys their ids in `wbd`. SetUp then sets the export folder
 * and the export-open option, and builds the TRanglisten logic from the database, the setup,
 * `konstanten`, the print form and the dialogs. Files the logic would open are collected in
 * `geoeffnet` instead. TearDown drops the logic before it closes previews and tears down the base
 * fixture.
 */
#pragma once
// A competition database with three disciplines, their rankings, print
// definitions of every type with small designs over "ADS1" and "AQRaenge",
// and the options the wizard context reads.
#include "reports/druckfixture.h"
#include "results/listen/ranglisten.h"
#include "shared/kirmoconsts.h"

#include <QDir>

namespace listentest {

// A design: the discipline title and definition title from ADS1 in the
// title band, then rank, surname and first name of every ranking row.
inline QByteArray Liste(const QString &kopf)
{
    using drucktest::Xml;
    // %1 fills both the report title and the title-band label. It is escaped for XML first, so a
    // title with markup characters still gives a well-formed design.
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<report version=\"1\" name=\"QuickReport\" dataset=\"AQRaenge\" print-if-empty=\"true\">\n"
                               " <title>%1</title>\n <bands>\n"
                               "  <band type=\"title\" name=\"Titel\" height=\"40\">\n"
                               "   <element kind=\"label\" name=\"QRLabel1\" left=\"0\" top=\"2\" width=\"300\" height=\"20\"><text>%1</text></element>\n"
                               "   <element kind=\"datafield\" name=\"QRDBText1\" left=\"310\" top=\"2\" width=\"300\" height=\"20\" dataset=\"ADS1\" field=\"Wettb_def.Titel\"/>\n"
                               "  </band>\n"
                               "  <band type=\"detail\" name=\"Detail\" height=\"24\">\n"
                               "   <element kind=\"datafield\" name=\"QRDBText2\" left=\"0\" top=\"2\" width=\"60\" height=\"20\" dataset=\"AQRaenge\" field=\"Rang\"/>\n"
                               "   <element kind=\"datafield\" name=\"QRDBText3\" left=\"70\" top=\"2\" width=\"200\" height=\"20\" dataset=\"AQRaenge\" field=\"Nachname\"/>\n"
                               "   <element kind=\"datafield\" name=\"QRDBText4\" left=\"280\" top=\"2\" width=\"200\" height=\"20\" dataset=\"AQRaenge\" field=\"Vorname\"/>\n"
                               "  </band>\n </bands>\n</report>\n")
                    .arg(Xml(kopf));
    return x.toUtf8();
}

class ListenFixture : public drucktest::DruckFixture {
protected:
    void SetUp() override
    {
        DruckFixture::SetUp();
        using orvo::db::Ausfuehren;
        // Each discipline has its own sort key and `mannschaft` value. The list tests show "LP
        // Meister", with -1, in red and with a team wizard context.
        Ausfuehren(db(), QStringLiteral("INSERT INTO Wettb_def (ID, Titel, Sortierung, mannschaft) VALUES "
                                        "(1, 'LG Auflage', 'ringe', 0), (2, 'LP Meister', 'ringe', -1), "
                                        "(3, 'KK Blattl', 'blattl', 0)"));
        // The rows of discipline 1 are inserted rank 2 first. Discipline 3 has no ranking rows at
        // all.
        Ausfuehren(db(), QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg, Einheit) VALUES "
                                        "(1, 3, 2, 290.5, 'R'), (1, 1, 1, 301.2, 'R'), (2, 2, 1, 355, 'R')"));
        // Definitions: result lists, certificates, special lists, single and team.
        wbd["LG-L"] = Definition(1, QStringLiteral("Ergebnis"), QStringLiteral("L"), QStringLiteral("\\Listen\\lg.pdf"));
        wbd["LG-U"] = Definition(1, QStringLiteral("Urkunde"), QStringLiteral("U"), QStringLiteral("urkunde.pdf"));
        wbd["LG-D"] = Definition(1, QStringLiteral("Sonder"), QStringLiteral("D"), QStringLiteral("sonder.pdf"));
        wbd["LP-M"] = Definition(2, QStringLiteral("Mannschaft"), QStringLiteral("M"), QStringLiteral("lp\\mann.pdf"));
        wbd["LP-N"] = Definition(2, QStringLiteral("M-Urkunde"), QStringLiteral("N"), QString());
        wbd["LP-K"] = Definition(2, QStringLiteral("M-Sonder"), QStringLiteral("K"), QStringLiteral("k.pdf"));
        wbd["KK-L"] = Definition(3, QStringLiteral("Ergebnis"), QStringLiteral("L"), QString());
        setup.Exportverzeichnis = ordner + QStringLiteral("/export/");
        setup.ExportOeffnen = QStringLiteral("0");
        logik = std::make_unique<orvo::TRanglisten>([this] { return db(); }, setup, konstanten,
                                                    [this]() -> orvo::TFormPrintIt & { return *printIt; }, dialoge);
        logik->DateiOeffnen = [this](const QString &datei) { geoeffnet << datei; };
    }
    void TearDown() override
    {
        logik.reset();
        drucktest::VorschauenSchliessen();
        DruckFixture::TearDown();
    }

    // Returns the new definition's id. An empty export name is stored as NULL rather than as an
    // empty string. The design's title is "Kopf <Typ> <Titel>", for example "Kopf M Mannschaft".
    int Definition(int wbId, const QString &titel, const QString &typ, const QString &exp)
    {
        return orvo::db::Ausfuehren(db(),
                                    QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Titel, Typ, ExpFilename, Report) "
                                                   "VALUES (:wb, :t, :typ, :exp, :r)"),
                                    {{QStringLiteral(":wb"), wbId},
                                     {QStringLiteral(":t"), titel},
                                     {QStringLiteral(":typ"), typ},
                                     {QStringLiteral(":exp"), exp.isEmpty() ? QVariant() : QVariant(exp)},
                                     {QStringLiteral(":r"), Liste(QStringLiteral("Kopf %1 %2").arg(typ, titel))}})
            .lastInsertId()
            .toInt();
    }
    // Ticks the listed definitions (after a refresh of the kind).
    void Markieren(int listenart, const std::vector<int> &ids)
    {
        // Kind and refresh come first, so the entries ticked are the ones of that kind. Every
        // entry whose id is not in `ids` is unticked.
        logik->Listenart = listenart;
        logik->ARefreshExecute();
        for (auto &e : logik->Eintraege())
            e.markiert = std::find(ids.begin(), ids.end(), e.wbdId) != ids.end();
    }
    // Matches the Exportverzeichnis set in SetUp.
    QString Export(const QString &rel) const { return ordner + QStringLiteral("/export/") + rel; }

    orvo::TKirmoConsts konstanten;
    // Short keys such as "LP-M" map to the Wettb_Druck_def ids returned by Definition.
    std::map<QString, int> wbd;
    // Each file passed to the logic's DateiOeffnen is appended here instead of being opened.
    QStringList geoeffnet;
    std::unique_ptr<orvo::TRanglisten> logik;
};

} // namespace listentest
