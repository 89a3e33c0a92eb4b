/*
 * Installs, lists, edits, copies, deletes, imports and exports the member program's report designs
 * in the qrdesigns table. The bundled .QR2 files of the resource folder are stored in one
 * transaction, and MandatsdesignEinrichten imports one file only when no design of that title
 * exists yet. TMgDesignModell shows the rows as an editable four-column table; each edit goes
 * through TMgDesigns::WertSetzen, which updates both the table column and the title or description
 * value inside the design's XML, after which the model reads the stored row back. Export writes
 * every design with its row values put into the XML.
 */
#include "members/mgdesigns.h"

#include "core/reports/designimport.h"
#include "platform/dateischreiber.h"
#include "platform/report/reportxml.h"
#include "platform/sql.h"
#include "platform/textbreite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

namespace orvo {

namespace {

// These names are also pasted into the UPDATE statement of WertSetzen, so only these four column
// names can reach that SQL; any other value yields an empty string.
QString Spaltenname(TMgDesignModell::Spalte s)
{
    switch (s) {
    case TMgDesignModell::SpalteBez: return QStringLiteral("Bez");
    case TMgDesignModell::SpalteTyp: return QStringLiteral("Typ");
    case TMgDesignModell::SpalteGruppe: return QStringLiteral("Gruppe");
    case TMgDesignModell::SpalteBeschreibung: return QStringLiteral("Beschreibung");
    }
    return {};
}

TErsetzenAntwort Ersetzen(IUserDialogs &dialoge, const QString &text)
{
    // Any result other than the four listed, such as Cancel or a closed dialog, counts as
    // Abbrechen.
    switch (dialoge.MessageDlg(text, MsgType::Warning, mbYes | mbNo | mbCancel | mbNoToAll | mbYesToAll)) {
    case MsgResult::Yes: return TErsetzenAntwort::Ja;
    case MsgResult::No: return TErsetzenAntwort::Nein;
    case MsgResult::NoToAll: return TErsetzenAntwort::NeinFuerAlle;
    case MsgResult::YesToAll: return TErsetzenAntwort::JaFuerAlle;
    default: return TErsetzenAntwort::Abbrechen;
    }
}

} // namespace

QStringList MitgliederDesignDateien()
{
    QStringList dateien;
    const QDir ordner(QStringLiteral(":/mgreports"));
    // Sorted by name, so the files are stored in a fixed order.
    for (const QString &name : ordner.entryList({QStringLiteral("*.QR2")}, QDir::Files, QDir::Name))
        dateien << ordner.filePath(name);
    return dateien;
}

void MitgliederDesignsEinspielen(const QSqlDatabase &db)
{
    db::TTransaktion t(db);
    TDesignTabelle designs(db);
    // A file that cannot be opened throws before Commit, so Commit is reached only after every
    // file was stored.
    for (const QString &pfad : MitgliederDesignDateien()) {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            throw db::TDatenbankFehler(QStringLiteral("Der Report %1 fehlt.").arg(pfad));
        designs.Speichern(f.readAll());
    }
    t.Commit();
}

std::vector<TDesignEintrag> DesignsDerGruppe(const QSqlDatabase &db, const QString &gruppe)
{
    std::vector<TDesignEintrag> out;
    // Ordered by description, then id; a group with no designs gives an empty vector, for which
    // LeereGruppeMeldung supplies the text.
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT qrd_id, Bez, Beschreibung FROM qrdesigns WHERE Gruppe = :g "
                                                             "ORDER BY Beschreibung, qrd_id"),
                                          {{QStringLiteral(":g"), gruppe}}))
        out.push_back({r.value(0).toInt(), r.value(1).toString(), r.value(2).toString()});
    return out;
}

QString LeereGruppeMeldung(const QString &gruppe)
{
    return QStringLiteral("Fehler: Es ist keine Reportvorlage mit der Gruppenbezeichung \"%1\" vorhanden!").arg(gruppe);
}

std::optional<int> DesignMitTitel(const QSqlDatabase &db, const QString &titel)
{
    return TDesignTabelle(db).IdMitTitel(titel);
}

QString MandatsdesignEinrichten(const QSqlDatabase &db, const QString &ordner, const QString &titel,
                                const QString &datei, IUserDialogs &dialoge)
{
    // A design with this title already present means nothing to do and an empty result.
    if (DesignMitTitel(db, titel))
        return {};
    QString fehler;
    TDesignImport lauf(
        db, TDesignImport::TZiel::Designliste, [&](const QString &text) { return Ersetzen(dialoge, text); },
        [&](const QString &text) { fehler = text; });
    lauf.ImportReportFile(QDir(ordner).filePath(datei));
    return fehler;
}

// ---------------------------------------------------------------- the grid

TMgDesignModell::TMgDesignModell(std::function<QSqlDatabase()> db, IUserDialogs &dialoge, QObject *parent)
    : QAbstractTableModel(parent), m_db(std::move(db)), m_dialoge(dialoge)
{
}

QStringList TMgDesignModell::Typen()
{
    return {QStringLiteral("Liste"), QStringLiteral("Karte")};
}

QStringList TMgDesignModell::Gruppen()
{
    return {QStringLiteral("Einzel"), QStringLiteral("Ehrungen"), QStringLiteral("Aktivitäten"),
            QStringLiteral("Abrechnung"), QStringLiteral("Sonstige")};
}

void TMgDesignModell::Laden()
{
    // Both the width query and the row read sit inside the reset, and the catch is inside too, so
    // endResetModel is always reached; on a database error the rows read so far remain.
    beginResetModel();
    m_zeilen.clear();
    m_breiten.fill(0);
    try {
        // Each of the column widths comes from the database's text width of the matching qrdesigns
        // column, for kTextBreiteRolle below.
        for (int s = 0; s < static_cast<int>(m_breiten.size()); ++s)
            m_breiten[static_cast<size_t>(s)] =
                db::TextBreite(m_db(), QStringLiteral("qrdesigns"), Spaltenname(static_cast<Spalte>(s)));
        for (const QSqlRecord &r : db::Zeilen(m_db(), QStringLiteral("SELECT qrd_id, Bez, Gruppe, Typ, Beschreibung FROM qrdesigns "
                                                                     "ORDER BY Gruppe, qrd_id"))) {
            TQrDesign d;
            d.id = r.value(0).toInt();
            d.bez = r.value(1).toString();
            d.gruppe = r.value(2).toString();
            d.typ = r.value(3).toString();
            d.beschreibung = r.value(4).toString();
            m_zeilen.push_back(std::move(d));
        }
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
    endResetModel();
}

int TMgDesignModell::ZeileVon(int id) const
{
    // Linear search by design id; -1 when no row has it.
    for (size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int TMgDesignModell::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_zeilen.size());
}

int TMgDesignModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant TMgDesignModell::data(const QModelIndex &index, int role) const
{
    // The width role is answered before the role check below, for any valid index whose column has
    // a width.
    if (index.isValid() && role == kTextBreiteRolle && index.column() < static_cast<int>(m_breiten.size()))
        return m_breiten[static_cast<size_t>(index.column())];
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const TQrDesign &d = Design(index.row());
    switch (index.column()) {
    case SpalteBez: return d.bez;
    case SpalteTyp: return d.typ;
    case SpalteGruppe: return d.gruppe;
    case SpalteBeschreibung: return d.beschreibung;
    default: return {};
    }
}

QVariant TMgDesignModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SpalteBez: return QStringLiteral("Bezeichnung");
    case SpalteTyp: return QStringLiteral("Typ");
    case SpalteGruppe: return QStringLiteral("Gruppe");
    case SpalteBeschreibung: return QStringLiteral("Beschreibung");
    default: return {};
    }
}

Qt::ItemFlags TMgDesignModell::flags(const QModelIndex &index) const
{
    // Every valid cell is editable; the view edits go to setData.
    return index.isValid() ? QAbstractTableModel::flags(index) | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool TMgDesignModell::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // at() throws on a row outside the loaded rows.
    TQrDesign &d = m_zeilen.at(static_cast<size_t>(index.row()));
    const QString wert = value.toString();
    // An unchanged value writes nothing and reports false.
    if (data(index, Qt::EditRole).toString() == wert)
        return false;
    try {
        // A temporary TMgDesigns shares the connection function and dialogs; a database error is
        // shown and the row stays unchanged.
        TMgDesigns(m_db, m_dialoge).WertSetzen(d.id, static_cast<Spalte>(index.column()), wert);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return false;
    }
    // What is stored (cut to the column's width).
    if (const auto neu = TDesignTabelle(m_db()).Design(d.id)) {
        d.bez = neu->bez;
        d.typ = neu->typ;
        d.gruppe = neu->gruppe;
        d.beschreibung = neu->beschreibung;
    }
    // All four columns are signalled because all four were read back.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    return true;
}

bool TMgDesignModell::insertRows(int, int, const QModelIndex &)
{
    // Rows are never added through the model.
    return false;
}

// ---------------------------------------------------------------- the list's actions

TMgDesigns::TMgDesigns(std::function<QSqlDatabase()> db, IUserDialogs &dialoge) : m_db(std::move(db)), m_dialoge(dialoge) {}

std::optional<QByteArray> TMgDesigns::MitZeilenwerten(int id) const
{
    // nullopt when the row is gone or its XML cannot be read.
    const auto d = TDesignTabelle(m_db()).Design(id);
    if (!d)
        return std::nullopt;
    auto report = report::ReportFromXml(d->qrd);
    if (!report)
        return std::nullopt;
    report->title = d->bez;
    report->SetDescriptionValue(QStringLiteral("Gruppe"), d->gruppe);
    report->SetDescriptionValue(QStringLiteral("Typ"), d->typ);
    report->SetDescriptionValue(QStringLiteral("Beschreibung"), d->beschreibung);
    return report::ReportToXml(*report);
}

void TMgDesigns::WertSetzen(int id, TMgDesignModell::Spalte spalte, const QString &wert)
{
    const QSqlDatabase db = m_db();
    // Reading the row, rewriting the XML and updating the column happen in one transaction.
    db::TTransaktion t(db);
    const auto d = TDesignTabelle(db).Design(id);
    if (!d)
        throw db::TDatenbankFehler(QStringLiteral("Der Report %1 ist nicht mehr vorhanden.").arg(id));
    const QString name = Spaltenname(spalte);
    // A row without a readable design keeps its design; only the value changes.
    auto report = report::ReportFromXml(d->qrd);
    if (report) {
        // A new title goes into the XML title; any other column also resets the XML title to the
        // stored Bez and sets the description value of the same name.
        if (spalte == TMgDesignModell::SpalteBez) {
            report->title = wert;
        } else {
            report->title = d->bez;
            report->SetDescriptionValue(name, wert);
        }
        TDesignTabelle(db).Speichern(report::ReportToXml(*report), id);
    }
    // Only the column name from Spaltenname is inserted into the SQL text; the value goes in as a
    // bound parameter.
    db::Ausfuehren(db, QStringLiteral("UPDATE qrdesigns SET %1 = :w WHERE qrd_id = :id").arg(name),
                   {{QStringLiteral(":w"), wert}, {QStringLiteral(":id"), id}});
    t.Commit();
}

int TMgDesigns::CopyDesign(int id)
{
    const QSqlDatabase db = m_db();
    db::TTransaktion t(db, db::TTransaktion::Schreiben);
    // The new id is the largest id plus one, and 1 for an empty table: with ids up to 17 the copy
    // gets 18.
    const int neu = db::Wert(db, QStringLiteral("SELECT COALESCE(MAX(qrd_id), 0) + 1 FROM qrdesigns"))->toInt();
    db::Ausfuehren(db, QStringLiteral("INSERT INTO qrdesigns (qrd_id, Bez, Beschreibung, Gruppe, Typ, qrd) "
                                      "SELECT :neu, Bez, Beschreibung, Gruppe, Typ, qrd FROM qrdesigns WHERE qrd_id = :id"),
                   {{QStringLiteral(":neu"), neu}, {QStringLiteral(":id"), id}});
    t.Commit();
    return neu;
}

bool TMgDesigns::Loeschen(int id)
{
    const auto d = TDesignTabelle(m_db()).Design(id);
    if (!d)
        return false;
    // Example question: "Report 4, Liste, Alle Mitglieder wirklich löschen?"; only Yes deletes,
    // and a missing row or any other answer gives false.
    if (m_dialoge.MessageDlg(QStringLiteral("Report %1, %2, %3 wirklich löschen?").arg(id).arg(d->bez, d->beschreibung),
                             MsgType::Warning, mbYes | mbNo)
        != MsgResult::Yes)
        return false;
    TDesignTabelle(m_db()).Loeschen(id);
    return true;
}

int TMgDesigns::Importieren(const QStringList &dateien)
{
    TDesignImport lauf(
        m_db(), TDesignImport::TZiel::Designliste, [this](const QString &text) { return Ersetzen(m_dialoge, text); },
        [this](const QString &text) { m_dialoge.MessageDlg(text, MsgType::Error, mbOK); });
    lauf.Dateien(dateien);
    // Each error is shown as it is reported; the result is the last stored design's id, or 0 when
    // none was stored.
    return lauf.Gespeichert().empty() ? 0 : lauf.Gespeichert().back();
}

QString TMgDesigns::ExportName(const QString &bez, int id)
{
    QString name;
    // Only lower-case ASCII letters and digits are kept. Example: "Liste A-Ü" with id 7 gives
    // "listea7" and the file "MV_listea7.qr2".
    for (QChar c : bez.toLower() + QString::number(id))
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += c;
    return QStringLiteral("MV_") + name + QStringLiteral(".qr2");
}

QStringList TMgDesigns::ExportAllDesigns(const QString &ordner)
{
    QStringList geschrieben;
    QStringList fehler;
    for (const TQrDesign &d : TDesignTabelle(m_db()).Liste()) {
        const QString datei = QDir(ordner).filePath(ExportName(d.bez, d.id));
        const auto bytes = MitZeilenwerten(d.id);
        // A design whose XML cannot be read is listed as failed and the export carries on with the
        // next.
        if (!bytes) {
            fehler << QStringLiteral("%1 (Report %2)").arg(datei).arg(d.id);
            continue;
        }
        const TSchreibErgebnis e = DateiSchreiben(datei, *bytes);
        if (!e) {
            fehler << QStringLiteral("%1 (Report %2): %3").arg(QDir::toNativeSeparators(datei)).arg(d.id).arg(e.Grund());
            continue;
        }
        geschrieben << datei;
    }
    // All failures are shown in one message at the end; the returned list holds only the files
    // actually written.
    if (!fehler.isEmpty())
        m_dialoge.MessageDlg(QStringLiteral("Diese Reports wurden nicht exportiert:\n") + fehler.join(u'\n'), MsgType::Error,
                             mbOK);
    return geschrieben;
}

} // namespace orvo
