/*
 * Provides the design import helpers shared with the design list, and the "Reportvorlagen" dialog.
 * The import helpers pick or download files, then run a `TDesignImport` that asks through the
 * dialogs whether to replace existing designs. They return the id of the last design saved, or 0.
 * The dialog lists templates, either all of them or only those of `SortTypeFilter`, with editing
 * locked until the user releases it. The description memo of the current row is written back
 * whenever the row changes, the list reloads, editing is released or locked, or the dialog closes.
 * OK copies the chosen template's report and title into `SelectedReport` and `SelectedTitle`
 * before accepting.
 */
#include "core/fenster/reports/tfreportvorlagen.h"

#include "platform/fenster/werkzeugleiste.h"
#include "platform/sql.h"
#include "core/reports/designstore.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "shared/fenster/textzellen.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/sanduhr.h"
#include "shared/browser/vorlagendownload.h"
#include "shared/help.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo {

int DesignsImportieren(IUserDialogs &dialoge, const QSqlDatabase &db, TDesignImport::TZiel ziel, const QString &titel,
                       const QString &filter)
{
    FileRequest r;
    r.caption = titel;
    r.filter = filter;
    r.folder = SuiteFolder();   // where the delivered design files lie
    const std::optional<QStringList> dateien = dialoge.OpenFileNames(r);
    // Cancel and an empty selection both return 0, which callers treat as "keep the current row".
    if (!dateien || dateien->isEmpty())
        return 0;
    return DateienImportieren(dialoge, db, ziel, *dateien);
}

int InternetImportieren(const TInternetImport &herunterladen, const QString &seitenpfad, IUserDialogs &dialoge,
                        const QSqlDatabase &db, TDesignImport::TZiel ziel)
{
    const auto datei = herunterladen(seitenpfad);
    // A download that yields no file returns 0 without importing.
    return datei ? DateienImportieren(dialoge, db, ziel, {*datei}) : 0;
}

int DateienImportieren(IUserDialogs &dialoge, const QSqlDatabase &db, TDesignImport::TZiel ziel, const QStringList &dateien)
{
    TDesignImport lauf(
        db, ziel,
        [&](const QString &text) {
            // The five-button answer maps onto the replace question. Cancel, or any other result
            // such as closing the box, stops the run.
            switch (dialoge.MessageDlg(text, MsgType::Warning, mbYes | mbNo | mbCancel | mbNoToAll | mbYesToAll)) {
            case MsgResult::Yes: return TErsetzenAntwort::Ja;
            case MsgResult::No: return TErsetzenAntwort::Nein;
            case MsgResult::NoToAll: return TErsetzenAntwort::NeinFuerAlle;
            case MsgResult::YesToAll: return TErsetzenAntwort::JaFuerAlle;
            default: return TErsetzenAntwort::Abbrechen;
            }
        },
        [&](const QString &text) { dialoge.MessageDlg(text, MsgType::Error); });
    {
        // The hourglass covers only the import and is gone before the result is returned.
        TSanduhr sanduhr;
        lauf.Dateien(dateien);
    }
    // `Gespeichert` lists the saved ids in order, and the last one is returned so the list can
    // select it. For example, three files saved as 4, 9 and 11 return 11.
    return lauf.Gespeichert().empty() ? 0 : lauf.Gespeichert().back();
}

TFReportvorlagen::TFReportvorlagen(std::function<QSqlDatabase()> db, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_dialoge(dialoge), m_modell(new TVorlagenModell(m_db(), this))
{
    setObjectName(QStringLiteral("TFReportvorlagen"));
    setWindowTitle(QStringLiteral("Reportvorlagen"));

    // The toolbar is kept so that `showEvent` can size the dialog to it.
    auto *leiste = m_leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBar1"));
    leiste->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto aktion = [&](const QString &text, const QString &name) {
        QAction *a = leiste->addAction(text);
        a->setObjectName(name);
        return a;
    };
    NewReport = aktion(QStringLiteral("Neuer Report"), QStringLiteral("NewReport"));
    ReleaseReport = aktion(QStringLiteral("Bearbeitung freigeben"), QStringLiteral("ReleaseReport"));
    EditReport = aktion(QStringLiteral("Report bearbeiten"), QStringLiteral("EditReport"));
    Importreport = aktion(QStringLiteral("Report importieren"), QStringLiteral("Importreport"));
    Internetimport = aktion(QStringLiteral("Internetimport"), QStringLiteral("ToolButton6"));
    DelReport = aktion(QStringLiteral("Report löschen"), QStringLiteral("DelReport"));
    Hilfe = aktion(QStringLiteral("Hilfe"), QStringLiteral("ToolButton7"));
    // The designer and the download open from here once the program hands
    // them in.
    EditReport->setVisible(false);
    Internetimport->setVisible(false);

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setModel(m_modell);
    TextZellenBegrenzen(Grid);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->hide();
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("DBMemo1"));
    Memo->setMaximumHeight(90);

    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    AlleAnzeigen = new QRadioButton(QStringLiteral("Alle anzeigen"), RadioGroup1);
    NurPassende = new QRadioButton(QStringLiteral("Nur zur Sortierart passende anzeigen"), RadioGroup1);
    AlleAnzeigen->setChecked(true);
    auto *radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(AlleAnzeigen);
    radios->addWidget(NurPassende);

    Ok = new QPushButton(QStringLiteral("OK"), this);
    Ok->setObjectName(QStringLiteral("BitBtnOK"));
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Abbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    Ok->setDefault(true);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(RadioGroup1, 1);
    knoepfe->addWidget(Ok);
    knoepfe->addWidget(Abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(leiste);
    layout->addWidget(Grid, 1);
    layout->addWidget(Memo);
    layout->addLayout(knoepfe);
    resize(640, 480);

    connect(NewReport, &QAction::triggered, this, &TFReportvorlagen::NewReportExecute);
    connect(EditReport, &QAction::triggered, this, &TFReportvorlagen::EditReportExecute);
    connect(ReleaseReport, &QAction::triggered, this, &TFReportvorlagen::ReleaseReportExecute);
    connect(Importreport, &QAction::triggered, this, &TFReportvorlagen::ImportreportExecute);
    connect(Internetimport, &QAction::triggered, this, &TFReportvorlagen::InternetimportExecute);
    connect(DelReport, &QAction::triggered, this, &TFReportvorlagen::DelReportExecute);
    connect(Hilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("DD_Vorlagen")); });
    connect(Ok, &QPushButton::clicked, this, &TFReportvorlagen::SavechangesExecute);
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Only the radio being switched on reloads, so one change of filter reloads once, not twice.
    connect(AlleAnzeigen, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            Neuladen(AktuelleId());
    });
    connect(NurPassende, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            Neuladen(AktuelleId());
    });
    // The previous row's memo is saved before the new row's text replaces it. In the reverse
    // order, `MemoZeigen` would discard the edit and reset its id and change mark.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        MemoSpeichern();
        MemoZeigen();
    });
    // Text set while the memo is read-only does not count as a change, and `MemoZeigen` relies on
    // this.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { m_memoGeaendert = !Memo->isReadOnly(); });
}

int TFReportvorlagen::RadioIndex() const
{
    // 0 means every template, 1 means only those matching `SortTypeFilter`.
    return NurPassende->isChecked() ? 1 : 0;
}

void TFReportvorlagen::SetRadioIndex(int index)
{
    (index == 1 ? NurPassende : AlleAnzeigen)->setChecked(true);
}

void TFReportvorlagen::showEvent(QShowEvent *event)
{
    // Also the buttons the program shows once it hands in the designer and
    // the download.
    BreitFuerWerkzeugleiste(*this, *m_leiste);
    QDialog::showEvent(event);
    FormActivate();
}

void TFReportvorlagen::FormActivate()
{
    // Every show starts with editing locked and the list freshly loaded.
    Freigeben(false);
    Neuladen();
}

void TFReportvorlagen::Freigeben(bool an)
{
    // The edit is saved before the lock changes, so text typed while released is not lost.
    MemoSpeichern();
    m_modell->SetFreigegeben(an);
    // Released, grid cells start editing on a double-click or any key; locked, they cannot be
    // edited.
    Grid->setEditTriggers(an ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    Memo->setReadOnly(!an);
}

void TFReportvorlagen::Neuladen(int idWaehlen)
{
    // The memo is saved before the reload, since its row may vanish or move.
    MemoSpeichern();
    // Index 0 passes an empty QString, index 1 passes `SortTypeFilter`.
    m_modell->Laden(RadioIndex() == 1 ? SortTypeFilter : QString());
    // Load errors are kept by the model and shown here instead of being thrown.
    if (!m_modell->LetzterFehler().isEmpty())
        m_dialoge.MessageDlg(m_modell->LetzterFehler(), MsgType::Error);
    int zeile = idWaehlen ? m_modell->ZeileVon(idWaehlen) : -1;
    if (zeile < 0 && m_modell->rowCount() > 0)
        zeile = 0;
    if (zeile >= 0)
        Grid->setCurrentIndex(m_modell->index(zeile, 0));
    MemoZeigen();
}

int TFReportvorlagen::AktuelleId() const
{
    const QModelIndex i = Grid->currentIndex();
    return i.isValid() && i.row() < m_modell->rowCount() ? m_modell->Vorlage(i.row()).id : 0;
}

void TFReportvorlagen::MemoZeigen()
{
    const QModelIndex i = Grid->currentIndex();
    const bool nurLesen = Memo->isReadOnly();
    Memo->setReadOnly(true);   // no change mark while the text is set
    Memo->setPlainText(i.isValid() && i.row() < m_modell->rowCount() ? m_modell->Vorlage(i.row()).beschreibung : QString());
    Memo->setReadOnly(nurLesen);
    // This remembers which row the text belongs to, so a later save goes to that id even after the
    // current row has moved.
    m_memoId = AktuelleId();
    m_memoGeaendert = false;
}

void TFReportvorlagen::MemoSpeichern()
{
    // Nothing is written unless the user changed the text while the memo was editable and a row
    // was shown.
    if (!m_memoGeaendert || m_memoId == 0)
        return;
    // The mark is cleared before writing, so a failed write is reported once and not retried on
    // every row change.
    m_memoGeaendert = false;
    try {
        TVorlagenTabelle(m_db()).BeschreibungSetzen(m_memoId, Memo->toPlainText());
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error);
    }
}

void TFReportvorlagen::NewReportExecute()
{
    int id = 0;
    try {
        // The new template gets the current sort type.
        id = TVorlagenTabelle(m_db()).Neu(SortTypeFilter);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error);
        return;
    }
    // Editing is released so the user can fill in the new row at once.
    Freigeben(true);
    Neuladen(id);
    // The second `Neuladen` runs with the filter set to every template, so the new row is found
    // and selected.
    if (m_modell->ZeileVon(id) < 0) {
        // Not of the filtered sort type: show every template.
        SetRadioIndex(0);
        Neuladen(id);
    }
}

void TFReportvorlagen::SetDesigner(std::function<TReportDesignerFormAl &()> designer)
{
    m_designer = std::move(designer);
    // "Report bearbeiten" stays hidden until a designer is handed in.
    EditReport->setVisible(static_cast<bool>(m_designer));
}

void TFReportvorlagen::EditReportExecute()
{
    const int id = AktuelleId();
    // Without a designer or a current row, nothing opens.
    if (!m_designer || id == 0)
        return;
    Freigeben(true);
    // "Speichern" in the designer writes this template; serving a
    // discipline it takes the discipline's sort type, from the main menu it
    // keeps its own.
    const QString typ = AusHauptmenue ? QString() : SortTypeFilter;
    TDesignFeld feld;
    // The id is captured by value, so loads and saves stay bound to this template even if the list
    // selection changes meanwhile.
    feld.laden = [this, id] { return TVorlagenTabelle(m_db()).Report(id); };
    feld.speichern = [this, id, typ](const QByteArray &bytes, QString *fehler) {
        try {
            TVorlagenTabelle(m_db()).BearbeitetSpeichern(id, bytes, typ);
            return true;
        } catch (const db::TDatenbankFehler &f) {
            *fehler = f.Text();
            return false;
        }
    };
    TReportDesignerFormAl &designer = m_designer();
    designer.Designer().FeldBinden(std::move(feld));
    designer.exec();
    // The reload keeps this template selected and shows any changes a save made.
    Neuladen(id);
}

void TFReportvorlagen::ReleaseReportExecute()
{
    Freigeben(true);
}

void TFReportvorlagen::ImportreportExecute()
{
    const int id = DesignsImportieren(m_dialoge, m_db(), TDesignImport::TZiel::Vorlagen, QStringLiteral("Report importieren"),
                                      QStringLiteral("Qr2-Dateien (*.qr2 *.QR2)"));
    Neuladen(id ? id : AktuelleId());
}

void TFReportvorlagen::SetInternetImport(TInternetImport herunterladen)
{
    m_internet = std::move(herunterladen);
    Internetimport->setVisible(static_cast<bool>(m_internet));
}

void TFReportvorlagen::InternetimportExecute()
{
    if (!m_internet)
        return;
    const int id = InternetImportieren(m_internet, kErglistenVorlagenSeite, m_dialoge, m_db(), TDesignImport::TZiel::Vorlagen);
    Neuladen(id ? id : AktuelleId());
}

void TFReportvorlagen::DelReportExecute()
{
    const int id = AktuelleId();
    if (id == 0)
        return;
    // The current row is valid because `AktuelleId` returned a non-zero id for it.
    const QString titel = m_modell->Vorlage(Grid->currentIndex().row()).titel;
    // Only OK confirms; Cancel or closing the box keeps the template.
    if (m_dialoge.MessageDlg(titel + QStringLiteral(" Löschen?"), MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
        return;
    // The memo belongs to the row being deleted, so its pending edit is dropped instead of
    // written.
    m_memoGeaendert = false;
    try {
        TVorlagenTabelle(m_db()).Loeschen(id);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error);
    }
    // No id is passed, so after the delete the first remaining row becomes current.
    Neuladen();
}

void TFReportvorlagen::SavechangesExecute()
{
    // A pending memo edit is written before the choice is read.
    MemoSpeichern();
    const int id = AktuelleId();
    // With no template selected, OK does nothing and the dialog stays open.
    if (id == 0)
        return;
    try {
        const TVorlagenTabelle t(m_db());
        SelectedReport = t.Report(id);
        // When the row cannot be found, the title is left empty.
        SelectedTitle = t.Vorlage(id) ? t.Vorlage(id)->titel : QString();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error);
        // On a database error the dialog stays open.
        return;
    }
    accept();
}

void TFReportvorlagen::done(int result)
{
    // Every close, whether by OK, "Abbrechen" or the window, passes through here and writes a
    // pending memo edit.
    MemoSpeichern();
    QDialog::done(result);
}

} // namespace orvo
