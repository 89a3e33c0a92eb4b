/*
 * The member search dialog and its grid model. TMitgliederModell reads its rows straight from the
 * hit list of TDamPass and builds its column names and titles from the member source's layout; Neu
 * resets it whenever the source opens or the search changes. TFormPass gathers the search inputs
 * into TSuchkriterien and hands them to TDamPass. It accepts only once TDamPass holds a current
 * row, and callers then read the chosen member through the forwarding getters. eventFilter links
 * inputs and grid: Enter filters, Down moves into the grid, and Up on its first row goes back to
 * the surname input.
 */
#include "registration/fenster/formpass.h"

#include "platform/german.h"
#include "registration/txt055import.h"
#include "platform/fenster/eingabemaske.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvo {

// ---------------------------------------------------------------------------

TMitgliederModell::TMitgliederModell(TDamPass &pass, QObject *parent) : QAbstractTableModel(parent), m_pass(pass)
{
    Neu();
}

// Column names and titles are parallel lists indexed by grid column. The reset brackets their
// rebuild so that views drop cached rows and columns. The pass and name fields fall back to
// "Passnummer" and "MName" when the source names none.
void TMitgliederModell::Neu()
{
    beginResetModel();
    const TMitgliederQuelle &q = m_pass.Quelle();
    m_spalten = {q.ErsteSpalte(), q.PassnummerFeld.isEmpty() ? QStringLiteral("Passnummer") : q.PassnummerFeld,
                 q.NameFeld.isEmpty() ? QStringLiteral("MName") : q.NameFeld,
                 QStringLiteral("Vorname"), QStringLiteral("Strasse"), QStringLiteral("PLZ"),
                 QStringLiteral("Ort"), QStringLiteral("VereinsNr"), QStringLiteral("Geburtsdatum"),
                 QStringLiteral("Geschlecht"), QStringLiteral("Stammverein")};
    // In member-number mode the first two titles are "Mgl.-Nr." and "Passnummer"; otherwise they
    // are "Gau" and the source's own pass label.
    m_titel = {q.MitgliedsnummerModus ? QStringLiteral("Mgl.-Nr.") : QStringLiteral("Gau"),
               q.MitgliedsnummerModus ? QStringLiteral("Passnummer") : q.PassnummerBezeichnung,
               QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Straße"),
               QStringLiteral("PLZ"), QStringLiteral("Ort"), QStringLiteral("Vereinsnr."),
               QStringLiteral("Geburtsdatum"), QStringLiteral("Geschlecht"), QStringLiteral("Stammverein")};
    // With bank columns two entries are added to both lists, giving 13 columns instead of 11.
    if (q.Bankspalten) {
        m_spalten << QStringLiteral("Blz") << QStringLiteral("Kontonr");
        m_titel << QStringLiteral("BLZ") << QStringLiteral("Kontonr.");
    }
    endResetModel();
}

int TMitgliederModell::rowCount(const QModelIndex &parent) const
{
    // The count is taken live from TDamPass's hits; views learn of a changed hit list only through
    // the reset in Neu.
    return parent.isValid() ? 0 : static_cast<int>(m_pass.Treffer().size());
}

int TMitgliederModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_spalten.size());
}

QString TMitgliederModell::Spalte(int spalte) const
{
    return m_spalten.value(spalte);
}

QVariant TMitgliederModell::data(const QModelIndex &index, int role) const
{
    // Rows past the current hit list and roles other than display give an empty value.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const QSqlRecord &r = m_pass.Treffer()[static_cast<size_t>(index.row())];
    const QString spalte = m_spalten.value(index.column());
    const QVariant v = r.value(spalte);
    // A null database value shows as an empty cell rather than as text.
    if (v.isNull())
        return {};
    if (spalte == QLatin1String("Geburtsdatum")) {
        // Only the first ten characters are parsed as ISO, so "1975-03-08T00:00:00" shows in
        // German form; anything that does not parse is shown as stored.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? GermanDate(d) : v.toString();
    }
    return v.toString();
}

QVariant TMitgliederModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display titles come from m_titel; value() gives an empty title for a section
    // past its end.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titel.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------------------

TFormPass::TFormPass(TDamPass &pass, std::function<QSqlDatabase()> wettkampf, TSetupdat &setupdat,
                     IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_pass(pass), m_wettkampf(std::move(wettkampf)), m_setupdat(setupdat)
{
    setObjectName(QStringLiteral("FormPass"));
    setWindowTitle(QStringLiteral("Abfrage auf Mitgliederverwaltung"));
    setWindowState(Qt::WindowMaximized);

    auto *haupt = new QVBoxLayout(this);
    auto *menue = new QMenuBar(this);
    QAction *import = menue->addAction(QStringLiteral("Import von KVRB"));
    connect(import, &QAction::triggered, this, &TFormPass::ImportVonKVRB);
    haupt->setMenuBar(menue);

    auto *formular = new QFormLayout;
    auto eingabe = [&](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        // Enter searches (see eventFilter): returnPressed would stay silent
        // in the birth-date input while its mask is incomplete.
        e->installEventFilter(this);
        return e;
    };
    EditMgNr = eingabe(QStringLiteral("EditMgNr"));
    EditPass = eingabe(QStringLiteral("EditPass"));
    EditName = eingabe(QStringLiteral("EditName"));
    EditVorname = eingabe(QStringLiteral("EditVorname"));
    EditOrt = eingabe(QStringLiteral("EditOrt"));
    EditGeburt = eingabe(QStringLiteral("EditGeburt"));
    EingabemaskeSetzen(EditGeburt, QStringLiteral("99.99.99;_"));
    m_labelMgNr = new QLabel(QStringLiteral("Mgl.-Nr."), this);
    formular->addRow(m_labelMgNr, EditMgNr);
    formular->addRow(QStringLiteral("Passnummer"), EditPass);
    formular->addRow(QStringLiteral("Name"), EditName);
    formular->addRow(QStringLiteral("Vorname"), EditVorname);
    formular->addRow(QStringLiteral("Ort"), EditOrt);
    formular->addRow(QStringLiteral("Geburtsdatum"), EditGeburt);

    auto *oben = new QHBoxLayout;
    oben->addLayout(formular);
    auto *hinweise = new QVBoxLayout;
    hinweise->addWidget(new QLabel(QStringLiteral("Suchkriterien mit * als beliebige Fortsetzung"), this));
    auto *hinweis = new QLabel(QStringLiteral("Geben Sie in eines der Felder einen Suchbefriff (ggf. mit *) ein und "
                                              "klicken oder tippen Sie F3"),
                               this);
    hinweis->setWordWrap(true);
    hinweise->addWidget(hinweis);
    BtnF3 = new QPushButton(QStringLiteral("F3"), this);
    BtnF3->setObjectName(QStringLiteral("BtnF3"));
    // With autoDefault off, Enter triggers no button; eventFilter handles Enter instead.
    BtnF3->setAutoDefault(false);
    connect(BtnF3, &QPushButton::clicked, this, [this] {
        // The button passes false where Filtern passes true, and it leaves the grid enabled. When
        // TDamPass answers ZuWenig, focus moves to the surname input.
        if (m_pass.Filtern(kriterien(), false) == TDamPass::TFilterAntwort::ZuWenig)
            EditName->setFocus();
    });
    hinweise->addWidget(BtnF3);
    hinweise->addStretch();
    oben->addLayout(hinweise, 1);
    haupt->addLayout(oben);

    auto *filtern = new QAction(QStringLiteral("Filtern"), this);
    filtern->setShortcut(Qt::Key_F3);
    // Window context lets F3 fire from any input or the grid in this dialog.
    filtern->setShortcutContext(Qt::WindowShortcut);
    connect(filtern, &QAction::triggered, this, &TFormPass::Filtern);
    addAction(filtern);

    Modell = new TMitgliederModell(m_pass, this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(Modell);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->installEventFilter(this);
    // Keeps TDamPass's current row in step with the grid cursor, so the getters read the member
    // under it; an invalid index leaves the last row set.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &aktuell) {
                if (aktuell.isValid())
                    m_pass.SetAktuelleZeile(aktuell.row());
            });
    connect(Grid, &QTableView::doubleClicked, this, [this] { zeileUebernehmen(); });
    haupt->addWidget(Grid, 1);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setAutoDefault(false);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbrechen->setAutoDefault(false);
    connect(BtnOK, &QPushButton::clicked, this, [this] { zeileUebernehmen(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    knoepfe->addWidget(BtnOK);
    knoepfe->addWidget(abbrechen);
    haupt->addLayout(knoepfe);

    // When a source opens, the member-number input is shown or hidden and the columns are rebuilt
    // for its layout.
    connect(&m_pass, &TDamPass::QuelleGeoeffnet, this, &TFormPass::layoutAnwenden);
    connect(&m_pass, &TDamPass::SucheGeaendert, this, [this] {
        // The reset clears the grid's selection, so TDamPass's current row is selected again
        // afterwards.
        Modell->Neu();
        if (m_pass.AktuelleZeile() >= 0)
            Grid->selectRow(m_pass.AktuelleZeile());
    });
    layoutAnwenden();
}

void TFormPass::layoutAnwenden()
{
    const bool mitgliedsnummern = m_pass.Quelle().MitgliedsnummerModus;
    m_labelMgNr->setVisible(mitgliedsnummern);
    EditMgNr->setVisible(mitgliedsnummern);
    Modell->Neu();
}

TSuchkriterien TFormPass::kriterien() const
{
    TSuchkriterien k;
    // The member number is used only in member-number mode, so text left in the hidden input is
    // never searched.
    k.Mitgliedsnummer = m_pass.Quelle().MitgliedsnummerModus ? EditMgNr->text().trimmed() : QString();
    k.Passnummer = EditPass->text().trimmed();
    k.Nachname = EditName->text().trimmed();
    k.Vorname = EditVorname->text().trimmed();
    k.Ort = EditOrt->text().trimmed();
    // The birth date is passed untrimmed, exactly as the masked input holds it.
    k.Geburtsdatum = EditGeburt->text();
    return k;
}

void TFormPass::zeileUebernehmen()
{
    // Enter, double-click and OK all end here; the dialog stays open while TDamPass has no current
    // row, for example after a search with no hits.
    const QModelIndex i = Grid->currentIndex();
    if (i.isValid())
        m_pass.SetAktuelleZeile(i.row());
    if (m_pass.AktuelleZeile() >= 0)
        accept();
}

void TFormPass::Filtern()
{
    // The grid takes no input while the search runs and the model resets, and it is enabled again
    // afterwards.
    Grid->setEnabled(false);
    m_pass.Filtern(kriterien(), true);
    Grid->setEnabled(true);
}

void TFormPass::PrepareMemberSearch(const QString &mitgliedsnummer, const QString &passnummer)
{
    // Old hits are dropped first, so no earlier result stays in the grid when no new search runs.
    m_pass.SucheSchliessen();
    EditMgNr->setText(mitgliedsnummer);
    EditPass->setText(passnummer);
    EditName->clear();
    EditVorname->clear();
    EditOrt->clear();
    EditGeburt->clear();
    const bool mitgliedsnummern = m_pass.Quelle().MitgliedsnummerModus;
    // This uses Suchen, not Filtern, with the member-number mode as its second argument. For
    // example, an empty pass number outside member-number mode runs no search.
    if (m_pass.Verbunden() && (!passnummer.isEmpty() || mitgliedsnummern)) {
        TSuchkriterien k;
        k.Mitgliedsnummer = mitgliedsnummern ? mitgliedsnummer : QString();
        k.Passnummer = passnummer;
        m_pass.Suchen(k, mitgliedsnummern);
    }
    EditName->setFocus();
}

QString TFormPass::LookupMember(const QString &nummer, const QString &vereinsnummer)
{
    // This and the four getters below forward to TDamPass, so they report the row that the grid
    // cursor or zeileUebernehmen made current.
    return m_pass.LookupMember(nummer, vereinsnummer);
}

QString TFormPass::SelectedPassNumber() const
{
    return m_pass.SelectedPassNumber();
}

QString TFormPass::MemberText(const QString &name) const
{
    return m_pass.MemberText(name);
}

int TFormPass::MemberInteger(const QString &name) const
{
    return m_pass.MemberInteger(name);
}

QDate TFormPass::MemberBirthDate() const
{
    return m_pass.MemberBirthDate();
}

void TFormPass::ImportVonKVRB()
{
    m_dialoge.MessageDlg(QStringLiteral("Die Daten werden von der Datei TXT055.dat importiert."), MsgType::Information, mbOK);
    FileRequest anfrage;
    anfrage.caption = QStringLiteral("Import von KVRB");
    anfrage.fileName = QStringLiteral("txt055.dat");
    anfrage.filter = QStringLiteral("Importdatei (*.dat)");
    // A cancelled file dialog or an empty file name ends without importing.
    const QString datei = m_dialoge.OpenFileName(anfrage).value_or(QString());
    if (datei.isEmpty())
        return;
    // Without a competition provider the import receives a default-constructed QSqlDatabase.
    Txt055Importieren(datei, m_wettkampf ? m_wettkampf() : QSqlDatabase(), &m_pass, m_setupdat, m_dialoge);
}

bool TFormPass::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *taste = static_cast<QKeyEvent *>(event);
        if (watched == Grid) {
            // Up on the first row, or with no current row (row -1), returns focus to the surname
            // input and swallows the key; on other rows Up moves within the grid as usual.
            if (taste->key() == Qt::Key_Up && Grid->currentIndex().row() <= 0) {
                EditName->setFocus();
                return true;
            }
            // Enter in the grid takes over the row instead of reaching the dialog's own Enter
            // handling.
            if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
                zeileUebernehmen();
                return true;
            }
        } else if ((taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) &&
                   qobject_cast<QLineEdit *>(watched)) {
            Filtern();
            return true;
        } else if (taste->key() == Qt::Key_Down && qobject_cast<QLineEdit *>(watched)) {
            Grid->setFocus();
            if (!Grid->currentIndex().isValid() && Modell->rowCount() > 0)
                Grid->selectRow(0);
            return true;
        }
    }
    // All other events get the dialog's normal handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace orvo
