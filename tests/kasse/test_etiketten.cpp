// The labels of a receipt printed through the printing module with a
// barcode design of type "Scheibenbarcode": one job per target, each read
// back from its PDF by a barcode scanner program.
#include "kassefixture.h"
#include "reports/cupstest.h"

#include "core/reports/formprintit.h"
#include "platform/report/reportprinter.h"
#include "shared/preview/druckerwahl.h"
#include "shared/report/reportelemente.h"

#include <QDir>

using namespace orvo;

namespace {

// A printer that writes every job into a PDF file of its own.
class TPdfDrucker : public report::TPrinterAccess {
public:
    explicit TPdfDrucker(QString ordner) : m_ordner(std::move(ordner)) {}
    // The paths written so far, in print order. Their count also numbers the next file.
    QStringList dateien;
    QStringList PrinterNames() const override { return {QStringLiteral("Etiketten")}; }
    QString DefaultPrinter() const override { return QStringLiteral("Etiketten"); }
    // Each job goes to etikett<n>.pdf, with n one above the files written so far. If the PDF write
    // fails, the call returns false and nothing is added to dateien.
    bool Print(const report::TRenderedDocument &d, const report::TPrintOptions &, QString *fehler) override
    {
        const QString datei = QStringLiteral("%1/etikett%2.pdf").arg(m_ordner).arg(dateien.size() + 1);
        if (!d.WritePdf(datei, fehler))
            return false;
        dateien << datei;
        return true;
    }

private:
    QString m_ordner;
};

// Shows nothing, so printing never waits on a preview window.
class TKeineVorschau : public TVorschauAnzeige {
public:
    void Vorschau(std::shared_ptr<const report::TRenderedDocument>, const report::TPrintOptions &) override {}
};

// A label: start number, code, and the barcode of both.
QByteArray Etikettendesign()
{
    // The query receives :SCHEIBENKZ and :STARTNR. Code is the start number followed by the
    // upper-cased code, so 17 and "LG" give "17LG", printed as a Code39 barcode.
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="QuickReport" dataset="Etikett">
 <title>Scheibenetikett</title>
 <description><line>Typ=Scheibenbarcode</line></description>
 <page paper="A6" width="105" height="148" left="5" right="5" top="5" bottom="5"/>
 <queries>
  <query name="Etikett">
   <sql>SELECT s.Startnr AS STARTNR, w.ScheibenKZ AS SCHEIBENKZ, w.Bezeichnung,
  CAST(s.Startnr AS TEXT) || UPPER(w.ScheibenKZ) AS Code
FROM Starter s JOIN Wettk w ON w.ScheibenKZ = :SCHEIBENKZ
WHERE s.Startnr = :STARTNR</sql>
  </query>
 </queries>
 <bands>
  <band type="detail" name="Detailband" height="120">
   <element kind="datafield" name="QRDBText1" left="0" top="4" width="300" height="18" dataset="Etikett" field="Bezeichnung"/>
   <element kind="TQRDesignMyBarcode" name="QRDesignMyBarcode1" left="0" top="30" width="360" height="80" dataset="Etikett" field="Code">
    <property name="Typ">bcCode39</property>
    <property name="Modul">2</property>
   </element>
  </band>
 </bands>
</report>
)");
}

} // namespace

TEST_F(KasseFixture, ThreeTargetsPrintThreeLabelsWithStartNumberAndCode)
{
    // Registers the report element kinds before any design is printed.
    RegisterReportElements();
    // Afterwards the table holds only this single design, of type Scheibenbarcode.
    db::Ausfuehren(db(), QStringLiteral("DELETE FROM qrdesigns"));
    db::Ausfuehren(db(), QStringLiteral("INSERT INTO qrdesigns (Bez, typ, qrd) VALUES ('Etikett', 'Scheibenbarcode', :d)"),
                   {{QStringLiteral(":d"), Etikettendesign()}});
    const QString ordner = testing_support::FreshFolder(QStringLiteral("kasse_etiketten"));
    TPdfDrucker drucker(ordner);
    // Messages from the printer choice are shown as information through the fixture's recorded
    // messages.
    TDruckerwahl wahl(drucker, [this](const QString &t) { meldungen->MessageDlg(t, MsgType::Information); });
    TKeineVorschau vorschau;
    TFormPrintIt druck([this] { return db(); }, setupdat, wahl, *meldungen, vorschau);
    // Replaces the fixture's recording callback, so real PDF jobs are produced. A label counts as
    // done only when PrintTargetBarcode reports Gedruckt.
    kasse->Etikett = [&druck](int nr, const QString &kz) {
        return druck.PrintTargetBarcode(TKasse::EtikettParameter(nr, kz)) == TDruckErgebnis::Gedruckt;
    };

    ASSERT_TRUE(Verkaufen(QStringLiteral("17"), {{"LG", "3"}}));
    ASSERT_TRUE(kasse->Abschliessen()) << meldungen->texts.join('|').toStdString();
    // Three LG targets make three separate jobs, and so three PDFs.
    ASSERT_EQ(drucker.dateien.size(), 3) << meldungen->texts.join('|').toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Each PDF is rendered to its own image path and scanned. All three must read "17LG".
        EXPECT_EQ(cupstest::Scannen(drucker.dateien[i], QStringLiteral("%1/bild%2").arg(ordner).arg(i)), "17LG");
    }
    EXPECT_EQ(Journal(), QStringList{"0|17|LG|Luftgewehr|3|2.5"});

    // Without a barcode design the first label says so once; the receipt
    // stays booked.
    db::Ausfuehren(db(), QStringLiteral("DELETE FROM qrdesigns"));
    // Reset so that the only message left to compare is the one about the missing design.
    meldungen->Reset();
    ASSERT_TRUE(Verkaufen(QStringLiteral("18"), {{"LP", "2"}}));
    EXPECT_TRUE(kasse->Abschliessen());
    // LP 2 means two targets, yet the missing design is reported once.
    EXPECT_EQ(meldungen->texts, QStringList{TFormPrintIt::KeinBarcode()});
    // The receipt is booked even though no label could be printed.
    EXPECT_EQ(Journal().size(), 2);
}
