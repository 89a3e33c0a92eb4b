/*
 * Holds the report designer's editing state. A design is loaded from a file or from a bound field,
 * and the serialized XML of the last load or save is kept so that a change can be detected. Saving
 * writes the XML back, optionally after a backup copy. Settings and the recent-file history are
 * read from the INI file at construction, and the history is written back when the designer is
 * closed. Edits work on the selected element names in Auswahl and call VorAenderung before their
 * first real change, which pushes a full copy of the report onto a bounded undo stack.
 */
#include "shared/report/reportdesigner.h"

#include "platform/dateischreiber.h"
#include "platform/inifile.h"
#include "platform/jetsql.h"
#include "platform/paths.h"
#include "platform/report/reportaddon.h"
#include "platform/report/reportxml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace orvo {

using report::TReport;
using report::TReportBand;
using report::TReportElement;

namespace {

// The INI sections: General holds the settings, and History holds the recent files under the keys
// History1 to History{kHistorieInDatei}.
const QString kGeneral = QStringLiteral("General");
const QString kHistory = QStringLiteral("History");

// The midpoint used by the centre alignments; for example, 10 and 30 give 20.
double Mitte(double a, double b) { return (a + b) / 2; }

} // namespace

// The property key under which each lock is stored on an element, shared by Gesperrt and
// SetSperre. The empty result is reached only for a value outside the enum.
QString SperrName(TSperre s)
{
    switch (s) {
    case TSperre::BlockDelete: return QStringLiteral("BlockDelete");
    case TSperre::BlockMove: return QStringLiteral("BlockMove");
    case TSperre::BlockResize: return QStringLiteral("BlockResize");
    case TSperre::BlockEdit: return QStringLiteral("BlockEdit");
    case TSperre::BlockChange: return QStringLiteral("BlockChange");
    }
    return {};
}

bool Gesperrt(const TReportElement &e, TSperre s)
{
    const QString v = e.properties.value(SperrName(s));
    // A lock counts as set only for "true" in any letter case or for "1"; any other stored text
    // means unlocked.
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

void SetSperre(TReportElement &e, TSperre s, bool an)
{
    // Turning a lock off removes the key rather than writing false, so an unlocked element carries
    // no lock property.
    if (an)
        e.properties.insert(SperrName(s), QStringLiteral("true"));
    else
        e.properties.remove(SperrName(s));
}

TReportDesigner::TReportDesigner(QString iniDatei, IUserDialogs &dialoge) : m_iniDatei(std::move(iniDatei)), m_dialoge(dialoge)
{
    EinstellungenLesen();
    // Records the empty report as saved, so a fresh designer reports no changes.
    GespeichertMerken();
}

// ---------------------------------------------------------------- settings and history

void TReportDesigner::EinstellungenLesen()
{
    const TIniFile ini(m_iniDatei);
    // The current value is the default, so a missing key keeps the member's initial value; the
    // text is cut to 10 characters, and an empty result falls back to ".QR2".
    ReportFileExtension = ini.ReadString(kGeneral, QStringLiteral("ReportFileExtension"), ReportFileExtension).left(10);
    if (ReportFileExtension.isEmpty())
        ReportFileExtension = QStringLiteral(".QR2");
    UndoEnabled = ini.ReadBool(kGeneral, QStringLiteral("UndoEnabled"), UndoEnabled);
    SaveBackupFiles = ini.ReadBool(kGeneral, QStringLiteral("SaveBackupFiles"), SaveBackupFiles);
    SaveImagesInReportFile = ini.ReadBool(kGeneral, QStringLiteral("SaveImagesInReportFile"), SaveImagesInReportFile);
    Helpfile = ini.ReadString(kGeneral, QStringLiteral("Helpfile"), QString());
    m_historie.clear();
    // Empty entries are skipped, so gaps in the file close up; each entry is cut to 100
    // characters.
    for (int i = 1; i <= kHistorieInDatei; ++i) {
        const QString eintrag = ini.ReadString(kHistory, QStringLiteral("History%1").arg(i), QString()).left(100);
        if (!eintrag.isEmpty())
            m_historie << eintrag;
    }
}

TSchreibErgebnis TReportDesigner::HistorieSchreiben() const
{
    TIniFile ini(m_iniDatei);
    // All keys are committed in one batch. value(i - 1) gives an empty string past the list's end,
    // so leftover entries from a longer former list are overwritten with empty text.
    ini.BeginBatch();
    for (int i = 1; i <= kHistorieInDatei; ++i)
        ini.WriteString(kHistory, QStringLiteral("History%1").arg(i), m_historie.value(i - 1));
    if (ini.CommitBatch())
        return {};
    return ini.LetzterFehler();
}

void TReportDesigner::HistorieAufnehmen(const QString &datei)
{
    // The file is removed first, so a reopened file moves to the top instead of appearing twice;
    // the oldest entries beyond kHistorieImSpeicher are then dropped.
    m_historie.removeAll(datei);
    m_historie.prepend(datei);
    while (m_historie.size() > kHistorieImSpeicher)
        m_historie.removeLast();
}

// ---------------------------------------------------------------- report and target

void TReportDesigner::GespeichertMerken() { m_gespeichert = report::ReportToXml(m_report); }

// Compares the whole serialized report with the last snapshot, so undoing back to the saved state
// counts as unchanged. Each call serializes the full report.
bool TReportDesigner::Geaendert() const { return report::ReportToXml(m_report) != m_gespeichert; }

void TReportDesigner::ClearReport()
{
    // Also drops the undo stack and the selection, and marks the empty report as saved.
    m_report = TReport();
    m_undo.clear();
    Auswahl.clear();
    GespeichertMerken();
}

bool TReportDesigner::LadenAus(const QByteArray &bytes)
{
    QString fehler;
    // On a parse failure the current report stays as it was, and the parser's message (or a
    // generic one) is shown.
    auto r = report::ReportFromXml(bytes, &fehler);
    if (!r) {
        m_dialoge.MessageDlg(fehler.isEmpty() ? QStringLiteral("Reportdatei fehlerhaft!") : fehler, MsgType::Error);
        return false;
    }
    m_report = std::move(*r);
    m_undo.clear();
    Auswahl.clear();
    GespeichertMerken();
    return true;
}

void TReportDesigner::FeldBinden(TDesignFeld feld)
{
    m_feld = std::move(feld);
    // Clearing the file name makes Caption and Speichern work with the field instead of a file.
    m_dateiname.clear();
    const QByteArray bytes = m_feld->laden ? m_feld->laden() : QByteArray();
    // A NULL field starts an empty report, never the one shown before; a
    // field that holds no design is said so and starts empty as well.
    ClearReport();
    // If the stored bytes fail to parse, the message is shown and the cleared report remains.
    if (!bytes.isEmpty())
        LadenAus(bytes);
}

void TReportDesigner::FeldLoesen() { m_feld.reset(); }

QString TReportDesigner::Caption() const
{
    // The file name appears in the title only when no field is bound.
    if (!m_feld && !m_dateiname.isEmpty())
        return QStringLiteral("Report - %1").arg(m_dateiname);
    return QStringLiteral("Report");
}

bool TReportDesigner::VerwerfenErlaubt()
{
    if (!Geaendert())
        return true;
    // Only Ok discards the changes; any other answer keeps the report.
    return m_dialoge.MessageDlg(kMeldungReportNichtGespeichert, MsgType::Confirmation, mbOK | mbCancel) == MsgResult::Ok;
}

std::optional<QString> TReportDesigner::DateiWaehlen(bool speichern)
{
    FileRequest r;
    r.caption = speichern ? QStringLiteral("Report speichern") : QStringLiteral("Report laden");
    // The dialog opens in the folder of the last loaded or saved file, otherwise in SuiteFolder.
    // With ".QR2" the filter reads "Reports (*.QR2)" and the default suffix is "QR2".
    r.folder = m_ordner.isEmpty() ? SuiteFolder() : m_ordner;
    r.fileName = speichern ? QFileInfo(m_dateiname).fileName() : QString();
    r.filter = QStringLiteral("Reports (*%1)").arg(ReportFileExtension);
    r.defaultSuffix = ReportFileExtension.mid(1);
    return speichern ? m_dialoge.SaveFileName(r) : m_dialoge.OpenFileName(r);
}

bool TReportDesigner::DateiLaden(const QString &datei)
{
    QFile f(datei);
    // Existence is checked separately to give its own message. History, name and folder are
    // updated only after a successful parse, so a broken file leaves them as before.
    if (!f.exists()) {
        m_dialoge.MessageDlg(QStringLiteral("Reportdatei %1 nicht gefunden!").arg(datei), MsgType::Error);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_dialoge.MessageDlg(QStringLiteral("Reportdatei %1 kann nicht gelesen werden: %2").arg(datei, f.errorString()), MsgType::Error);
        return false;
    }
    if (!LadenAus(f.readAll()))
        return false;
    HistorieAufnehmen(datei);
    m_dateiname = datei;
    m_ordner = QFileInfo(datei).absolutePath();
    return true;
}

bool TReportDesigner::Neu()
{
    if (!VerwerfenErlaubt())
        return false;
    m_dateiname.clear();
    if (WizardMode && WizardStarten) {
        // The report is cleared before the wizard runs, so it starts on an empty design; the
        // wizard's result becomes Neu's result.
        ClearReport();
        return WizardStarten(*this, Wizard);
    }
    ClearReport();
    return true;
}

bool TReportDesigner::Laden()
{
    if (!VerwerfenErlaubt())
        return false;
    // When a field is bound, this reloads from the field without a file dialog; an empty field
    // gives an empty report and counts as success.
    if (m_feld) {
        const QByteArray bytes = m_feld->laden ? m_feld->laden() : QByteArray();
        if (bytes.isEmpty()) {
            ClearReport();
            return true;
        }
        return LadenAus(bytes);
    }
    const auto datei = DateiWaehlen(false);
    return datei && DateiLaden(*datei);
}

bool TReportDesigner::LadenVonDatei()
{
    if (!VerwerfenErlaubt())
        return false;
    const auto datei = DateiWaehlen(false);
    if (!datei)
        return false;
    // Remembers whether a field was bound, because DateiLaden sets the file name and the history
    // as for a plain file.
    const std::optional<TDesignFeld> feld = m_feld;
    if (!DateiLaden(*datei))
        return false;
    if (feld) {
        // The report stays bound to the field; "Speichern" writes it there.
        m_dateiname.clear();
        // With the snapshot emptied, the loaded design does not compare as saved.
        m_gespeichert.clear();   // the field does not hold this design yet
    }
    return true;
}

bool TReportDesigner::InDateiSpeichern(const QString &datei)
{
    if (SaveBackupFiles && QFile::exists(datei)) {
        // The former file is kept as ".BAK" first; without that copy the
        // save stops, so the former design is never lost.
        const QFileInfo fi(datei);
        // The backup keeps the folder and base name: "/r/Liste.QR2" becomes "/r/Liste.BAK".
        // completeBaseName keeps inner dots, so "a.b.QR2" becomes "a.b.BAK".
        const QString bak = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".BAK");
        const TSchreibErgebnis b = DateiKopieren(datei, bak);
        if (!b) {
            m_dialoge.MessageDlg(QStringLiteral("Der Report wurde nicht gespeichert: Die Sicherungskopie \"%1\" kann nicht "
                                                "angelegt werden. %2 Die Datei \"%3\" bleibt unverändert.")
                                     .arg(QDir::toNativeSeparators(bak), b.Grund(), QDir::toNativeSeparators(datei)),
                                 MsgType::Error);
            return false;
        }
    }
    const QByteArray bytes = report::ReportToXml(m_report);
    const TSchreibErgebnis e = DateiSchreiben(datei, bytes);
    if (!e) {
        m_dialoge.MessageDlg(e.Text(), MsgType::Error);
        return false;
    }
    // The snapshot is taken only after a successful write, so a failed save leaves the design
    // marked as changed.
    m_gespeichert = bytes;
    return true;
}

bool TReportDesigner::Speichern()
{
    // Order of targets: the bound field first, then the current file, otherwise Save As.
    if (m_feld) {
        const QByteArray bytes = report::ReportToXml(m_report);
        QString fehler;
        // A missing save callback is treated as a failure and shows the generic message.
        if (!m_feld->speichern || !m_feld->speichern(bytes, &fehler)) {
            m_dialoge.MessageDlg(fehler.isEmpty() ? QStringLiteral("Der Report kann nicht gespeichert werden.") : fehler, MsgType::Error);
            return false;
        }
        m_gespeichert = bytes;
        return true;
    }
    if (!m_dateiname.isEmpty())
        return InDateiSpeichern(m_dateiname);
    return SpeichernUnter();
}

bool TReportDesigner::SpeichernUnter()
{
    auto datei = DateiWaehlen(true);
    if (!datei)
        return false;
    if (QFileInfo(*datei).suffix().isEmpty())
        *datei += ReportFileExtension;
    const QByteArray imFeld = m_gespeichert;
    if (!InDateiSpeichern(*datei))
        return false;
    if (m_feld)
        m_gespeichert = imFeld;   // a copy went to the file; the field does not hold it yet
    else
        m_dateiname = *datei;
    m_ordner = QFileInfo(*datei).absolutePath();
    HistorieAufnehmen(*datei);
    return true;
}

bool TReportDesigner::SchliessenErlaubt()
{
    if (!Geaendert())
        return true;
    // The message gets the file name, which is empty for a new or field-bound report. Yes closes
    // only if saving succeeds; Cancel or any other answer keeps the designer open.
    switch (m_dialoge.MessageDlg(kMeldungReportSpeichern.arg(m_dateiname), MsgType::Confirmation, mbYes | mbNo | mbCancel)) {
    case MsgResult::No: return true;
    case MsgResult::Yes: return Speichern();
    default: return false;
    }
}

void TReportDesigner::Geschlossen()
{
    // A failed history write only warns; WizardMode is reset either way.
    if (const TSchreibErgebnis e = HistorieSchreiben(); !e)
        m_dialoge.MessageDlg(QStringLiteral("Die Liste der zuletzt benutzten Reportdateien kann nicht gespeichert "
                                            "werden.\n") + e.Text(),
                             MsgType::Warning, mbOK);
    WizardMode = false;
}

std::optional<QByteArray> TReportDesigner::ReportKopieren() const
{
    if (!m_feld || !m_feld->laden)
        return std::nullopt;
    // Copies the bytes stored in the field, not the edited design in memory.
    return m_feld->laden();
}

bool TReportDesigner::ReportEinfuegen(const QByteArray &bytes)
{
    if (!m_feld)
        return false;
    QString fehler;
    // The bytes are parsed before they reach the field, so the field receives only data that
    // parses. The current design is then replaced without asking, and the undo stack and selection
    // are dropped.
    if (!report::ReportFromXml(bytes, &fehler)) {
        m_dialoge.MessageDlg(QStringLiteral("Die Zwischenablage enthält keinen Report."), MsgType::Error);
        return false;
    }
    if (!m_feld->speichern || !m_feld->speichern(bytes, &fehler)) {
        m_dialoge.MessageDlg(fehler.isEmpty() ? QStringLiteral("Der Report kann nicht gespeichert werden.") : fehler, MsgType::Error);
        return false;
    }
    return LadenAus(bytes);
}

// ---------------------------------------------------------------- zoom and activation

void TReportDesigner::Vergroessern() { m_zoom = std::min(m_zoom * 2, 300); }

void TReportDesigner::Verkleinern()
{
    // Halves, rounded to even; only while the result stays above 10 %.
    const int halb = static_cast<int>(std::nearbyint(m_zoom / 2.0));
    if (halb > 10)
        m_zoom = halb;
}

void TReportDesigner::Aktiviert(int tag)
{
    // Tag 99 or the pending flag starts a new report; the flag is cleared first so it fires once,
    // even if the user declines in Neu.
    if (tag == 99 || StartWizardOnActivate) {
        StartWizardOnActivate = false;
        Neu();
    }
}

// ---------------------------------------------------------------- data

QStringList TReportDesigner::Abfragespalten(const QSqlDatabase &db, const QString &abfrage) const
{
    // Returns a stored query's column names without fetching rows; an unknown query, a closed
    // database or any prepare or exec failure gives an empty list.
    const report::TReportQueryDef *q = m_report.FindQuery(abfrage);
    if (!q || !db.isOpen())
        return {};
    // As the engine runs it: a design from an older file keeps Access's date
    // literals and Left/Right.
    QString sql = db::JetSqlUmschreiben(q->sql).trimmed();
    // The statement becomes a subquery, where a trailing ";" inside the parentheses would fail.
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(sql)))
        return {};
    // Each named parameter such as ":Kunde" is bound to null so the query can run; with LIMIT 0
    // only the record layout comes back.
    static const QRegularExpression parameter(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = parameter.globalMatch(sql); it.hasNext();)
        query.bindValue(QLatin1Char(':') + it.next().captured(1), QVariant());
    if (!query.exec())
        return {};
    QStringList spalten;
    const QSqlRecord r = query.record();
    for (int i = 0; i < r.count(); ++i)
        spalten << r.fieldName(i);
    return spalten;
}

// ---------------------------------------------------------------- editing

double TReportDesigner::Raster(double v) { return std::round(v / kRaster) * kRaster; }

// Bands are stacked in order, so a band's top is the sum of the heights before it; an index past
// the end gives the total height.
double TReportDesigner::BandOben(int bandIndex) const
{
    double y = 0;
    for (int i = 0; i < bandIndex && i < static_cast<int>(m_report.bands.size()); ++i)
        y += m_report.bands[static_cast<size_t>(i)].height;
    return y;
}

int TReportDesigner::BandAn(double y, double *bandOben) const
{
    double oben = 0;
    for (size_t i = 0; i < m_report.bands.size(); ++i) {
        const double h = m_report.bands[i].height;
        // The ranges are half-open. With heights 40 and 60, y = 40 is band 1 with top 40, while y
        // below 0 or from 100 gives -1. A band of height 0 is never hit.
        if (y >= oben && y < oben + h) {
            if (bandOben)
                *bandOben = oben;
            return static_cast<int>(i);
        }
        oben += h;
    }
    return -1;
}

void TReportDesigner::VorAenderung()
{
    // With undo off nothing is recorded. The stack holds at most 100 full copies, and the oldest
    // is dropped.
    if (!UndoEnabled)
        return;
    m_undo.push_back(m_report);
    if (m_undo.size() > 100)
        m_undo.erase(m_undo.begin());
}

bool TReportDesigner::Rueckgaengig()
{
    if (!KannRueckgaengig())
        return false;
    m_report = std::move(m_undo.back());
    m_undo.pop_back();
    // Selected names that do not exist in the restored design are dropped.
    Auswahl.erase(std::remove_if(Auswahl.begin(), Auswahl.end(), [this](const QString &n) { return !Element(n); }), Auswahl.end());
    return true;
}

TReportElement *TReportDesigner::Platzieren(int kind, int bandIndex, QPointF pos)
{
    // The position is band-relative, snapped to the grid and held at 0 or above. The new element
    // becomes the only selection.
    if (bandIndex < 0 || bandIndex >= static_cast<int>(m_report.bands.size()))
        return nullptr;
    const bool standard = (kind >= static_cast<int>(report::TElementKind::Label) && kind <= static_cast<int>(report::TElementKind::DbRichText))
                          || kind == static_cast<int>(report::TElementKind::Chart);
    if (!standard && (kind <= 100 || !report::FindReportAddonByKind(kind)))
        return nullptr;   // 102 (the plain barcode) and unknown kinds place nothing
    VorAenderung();
    TReportBand &band = m_report.bands[static_cast<size_t>(bandIndex)];
    const double x = std::max(0.0, Raster(pos.x()));
    const double y = std::max(0.0, Raster(pos.y()));
    TReportElement *e = standard ? &m_report.AddElement(band, static_cast<report::TElementKind>(kind), x, y)
                                 : report::AddAddonElement(m_report, band, kind, x, y);
    if (e)
        Auswahl = QStringList{e->name};
    return e;
}

TReportBand *TReportDesigner::BandEinfuegen(int kind)
{
    TReportBand b;
    QString prefix;
    // Only kinds 2, 13, 14 and 15 insert a band; others return null before any undo step.
    switch (kind) {
    case 2: b.type = report::TBandType::Detail; prefix = QStringLiteral("QRBand"); break;
    case 13: b.type = report::TBandType::SubDetail; prefix = QStringLiteral("QRSubDetail"); break;
    case 14: b.type = report::TBandType::GroupHeader; prefix = QStringLiteral("QRGroup"); break;
    case 15: b.type = report::TBandType::Child; prefix = QStringLiteral("ChildBand"); break;
    default: return nullptr;
    }
    VorAenderung();
    b.name = m_report.NextBandName(prefix);
    // A child band's parent is whichever band is last at insertion time.
    if (kind == 15 && !m_report.bands.empty())
        b.parent = m_report.bands.back().name;
    m_report.bands.push_back(b);
    return &m_report.bands.back();
}

TReportElement *TReportDesigner::Element(const QString &name)
{
    return name.isEmpty() ? nullptr : m_report.FindElement(name);
}

int TReportDesigner::BandVon(const QString &name) const
{
    for (size_t i = 0; i < m_report.bands.size(); ++i)
        for (const TReportElement &e : m_report.bands[i].elements)
            if (e.name == name)
                return static_cast<int>(i);
    return -1;
}

void TReportDesigner::AlleWaehlen()
{
    Auswahl.clear();
    for (const TReportBand &b : m_report.bands)
        for (const TReportElement &e : b.elements)
            Auswahl << e.name;
}

QString TReportDesigner::ElementAn(QPointF pos) const
{
    double oben = 0;
    const int band = BandAn(pos.y(), &oben);
    if (band < 0)
        return {};
    const auto &elemente = m_report.bands[static_cast<size_t>(band)].elements;
    // Searches from the last element back, so the element drawn last wins where elements overlap;
    // element rectangles are offset by their band's top.
    for (auto it = elemente.rbegin(); it != elemente.rend(); ++it)
        if (QRectF(it->left, it->top + oben, it->width, it->height).contains(pos))
            return it->name;
    return {};
}

bool TReportDesigner::Verschieben(double dx, double dy, bool raster)
{
    bool vorgemerkt = false;
    bool bewegt = false;
    for (const QString &n : std::as_const(Auswahl)) {
        TReportElement *e = Element(n);
        // Missing or move-locked elements are skipped without a message.
        if (!e || Gesperrt(*e, TSperre::BlockMove))
            continue;
        // The position is held at 0 before snapping: left 4 moved by -10 gives 0.
        double x = std::max(0.0, e->left + dx);
        double y = std::max(0.0, e->top + dy);
        if (raster) {
            x = Raster(x);
            y = Raster(y);
        }
        if (x == e->left && y == e->top)
            continue;
        // The snapshot is taken before the first element that actually moves, so a move that
        // changes nothing adds no undo step.
        if (!vorgemerkt) {
            VorAenderung();
            vorgemerkt = true;
            e = Element(n);
        }
        e->left = x;
        e->top = y;
        bewegt = true;
    }
    return bewegt;
}

bool TReportDesigner::GroesseAendern(double dw, double dh, bool raster)
{
    bool vorgemerkt = false;
    bool geaendert = false;
    for (const QString &n : std::as_const(Auswahl)) {
        TReportElement *e = Element(n);
        if (!e || Gesperrt(*e, TSperre::BlockResize))
            continue;
        double w = e->width + dw;
        double h = e->height + dh;
        if (raster) {
            w = Raster(w);
            h = Raster(h);
        }
        // Snapping comes first, then the 1 x 1 minimum. Clearing autoSize makes the new size
        // stick.
        w = std::max(1.0, w);
        h = std::max(1.0, h);
        if (w == e->width && h == e->height)
            continue;
        if (!vorgemerkt) {
            VorAenderung();
            vorgemerkt = true;
            e = Element(n);
        }
        e->width = w;
        e->height = h;
        e->autoSize = false;
        geaendert = true;
    }
    return geaendert;
}

bool TReportDesigner::Ausrichten(TAusrichtung a)
{
    // Aligned to the first selected element.
    const TReportElement *erstes = Auswahl.isEmpty() ? nullptr : Element(Auswahl.first());
    // Needs at least two selected elements, with the first one existing; the first element is
    // processed too, and it keeps its place.
    if (!erstes || Auswahl.size() < 2)
        return false;
    const QRectF ziel(erstes->left, erstes->top, erstes->width, erstes->height);
    VorAenderung();
    bool geaendert = false;
    for (const QString &n : std::as_const(Auswahl)) {
        TReportElement *e = Element(n);
        if (!e || Gesperrt(*e, TSperre::BlockMove))
            continue;
        const double vorher = e->left + e->top * 100000;
        switch (a) {
        case TAusrichtung::Links: e->left = ziel.left(); break;
        case TAusrichtung::Rechts: e->left = ziel.right() - e->width; break;
        case TAusrichtung::Oben: e->top = ziel.top(); break;
        case TAusrichtung::Unten: e->top = ziel.bottom() - e->height; break;
        // Target left 10 and width 40 give centre 30, so an element of width 20 gets left 20.
        case TAusrichtung::HMitte: e->left = Mitte(ziel.left(), ziel.right()) - e->width / 2; break;
        case TAusrichtung::VMitte: e->top = Mitte(ziel.top(), ziel.bottom()) - e->height / 2; break;
        }
        geaendert = geaendert || vorher != e->left + e->top * 100000;
    }
    // If nothing moved, the snapshot pushed above is taken off again, so a no-op alignment leaves
    // no undo step.
    if (!geaendert && !m_undo.empty())
        m_undo.pop_back();
    return geaendert;
}

// Moves the named elements of each band to its end (front) or start (back).
static bool OrdneElemente(TReport &r, const QStringList &namen, bool vorne)
{
    bool geaendert = false;
    for (TReportBand &b : r.bands) {
        QStringList vorher;
        for (const TReportElement &e : b.elements)
            vorher << e.name;
        std::vector<TReportElement> gewaehlt, rest;
        for (TReportElement &e : b.elements)
            (namen.contains(e.name) ? gewaehlt : rest).push_back(std::move(e));
        // With A, B, C and B selected, front gives A, C, B (drawn last and found first by
        // ElementAn), and back gives B, A, C.
        std::vector<TReportElement> neu = vorne ? std::move(rest) : std::move(gewaehlt);
        auto &danach = vorne ? gewaehlt : rest;
        neu.insert(neu.end(), std::make_move_iterator(danach.begin()), std::make_move_iterator(danach.end()));
        // Compares names position by position with the former order. Once a change is found, later
        // bands are still reordered but no longer compared.
        for (size_t i = 0; i < neu.size() && !geaendert; ++i)
            geaendert = neu[i].name != vorher.at(static_cast<int>(i));
        b.elements = std::move(neu);
    }
    return geaendert;
}

bool TReportDesigner::Ordnen(bool vorne)
{
    if (Auswahl.isEmpty())
        return false;
    VorAenderung();
    if (!OrdneElemente(m_report, Auswahl, vorne)) {
        // No order changed, so the snapshot is taken off again when undo is enabled.
        if (!m_undo.empty() && UndoEnabled)
            m_undo.pop_back();
        return false;
    }
    return true;
}

bool TReportDesigner::NachVorne() { return Ordnen(true); }
bool TReportDesigner::NachHinten() { return Ordnen(false); }

bool TReportDesigner::Loeschen()
{
    QStringList gesperrt, weg;
    for (const QString &n : std::as_const(Auswahl)) {
        const TReportElement *e = Element(n);
        // Names that no longer exist are ignored; locked elements are listed instead of deleted.
        if (!e)
            continue;
        (Gesperrt(*e, TSperre::BlockDelete) ? gesperrt : weg) << n;
    }
    if (!weg.isEmpty()) {
        VorAenderung();
        for (TReportBand &b : m_report.bands)
            b.elements.erase(std::remove_if(b.elements.begin(), b.elements.end(),
                                            [&weg](const TReportElement &e) { return weg.contains(e.name); }),
                             b.elements.end());
    }
    if (!gesperrt.isEmpty())
        m_dialoge.MessageDlg(QStringLiteral("Diese Elemente sind gegen Löschen gesperrt: %1").arg(gesperrt.join(QStringLiteral(", "))),
                             MsgType::Information);
    // Afterwards the selection holds just the locked elements; the result is true when anything
    // was deleted.
    Auswahl = gesperrt;
    return !weg.isEmpty();
}

QByteArray TReportDesigner::Kopieren() const
{
    // The selection as a design of one band: the same format as files.
    TReport r;
    // Any bands a fresh TReport starts with are removed, so the result holds only the clipboard
    // band.
    r.bands.clear();
    TReportBand b;
    b.name = QStringLiteral("Zwischenablage");
    for (const TReportBand &band : m_report.bands)
        for (const TReportElement &e : band.elements)
            if (Auswahl.contains(e.name))
                b.elements.push_back(e);
    if (b.elements.empty())
        return {};
    r.bands.push_back(b);
    return report::ReportToXml(r);
}

bool TReportDesigner::Einfuegen(const QByteArray &bytes, int bandIndex)
{
    // Only the first band of the pasted design is used, and the pasted elements become the
    // selection.
    if (bandIndex < 0 || bandIndex >= static_cast<int>(m_report.bands.size()))
        return false;
    const auto r = report::ReportFromXml(bytes);
    if (!r || r->bands.empty())
        return false;
    VorAenderung();
    TReportBand &band = m_report.bands[static_cast<size_t>(bandIndex)];
    Auswahl.clear();
    for (TReportElement e : r->bands.front().elements) {
        // A new name when the design holds the old one already.
        if (m_report.FindElement(e.name)) {
            QString prefix = e.name;
            while (!prefix.isEmpty() && prefix.back().isDigit())
                prefix.chop(1);
            e.name = m_report.NextElementName(prefix);
        }
        // Each element is shifted by one grid step right and down, so a paste into the same band
        // does not cover the original.
        e.left += kRaster;
        e.top += kRaster;
        band.elements.push_back(e);
        Auswahl << e.name;
    }
    return true;
}

} // namespace orvo
