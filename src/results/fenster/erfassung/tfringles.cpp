/*
 * Runs the ring-reading capture window: TRingles holds the selection, the starter and the save,
 * and this dialog renders its table and forwards input to it. A start takes the start number, the
 * settings that TRingles::Starten returns and the shared TFormRinglesen, resets that window's
 * session and starts it with ErgebnisseSpeichern as the callback. When the reading finishes, the
 * callback saves the shots through TRingles. In Kirmofestmodus a scanner types start number and
 * letters into Memo1, and Return hands them to TRingles::ScannerEnter. The start button is enabled
 * only through StartknopfSetzen after the table is rebuilt.
 */
#include "results/fenster/erfassung/tfringles.h"

#include "core/fenster/shootingtypes/tfschiessartauswahl.h"
#include "results/fenster/erfassung/tffehlerrot.h"
#include "shared/fenster/images.h"
#include "shared/fenster/ringlesen/tformringlesen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

namespace {

constexpr int kSpalteErsteSerie = 2;   // columns: caption, "Schuß", "1".."12", "Serie"

} // namespace

// m_verbindung is declared before m_logik, so it is copied from verbindung before verbindung is
// moved into TRingles; reordering those members would leave m_verbindung empty.
TFRingles::TFRingles(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat,
                     const tSetupdatausw &setupdatausw, TFormRinglesen &ringlesen, IUserDialogs &dialoge,
                     QWidget *parent)
    : QDialog(parent), m_verbindung(verbindung), m_setupdat(setupdat), m_ringlesen(ringlesen), m_dialoge(dialoge),
      m_logik(std::make_unique<TRingles>(std::move(verbindung), setupdat, setupdatausw, dialoge))
{
    setObjectName(QStringLiteral("FRingles"));
    setWindowTitle(QStringLiteral("Ergebniserfassung / Ringlesegerät"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    // SelectShootingTypes edits the list in place, so the previous ids are copied first; a
    // cancelled dialog yields nullopt and the caller keeps its selection.
    SchiessartenWaehlen = [this](const QList<int> &vorher) -> std::optional<QList<int>> {
        QList<int> ids = vorher;
        if (!SelectShootingTypes(m_verbindung(), m_dialoge, ids, AuswahlModusAuswahl, QString(), false, QString(), this))
            return std::nullopt;
        return ids;
    };
    FehlerRot = [this](const QString &text) { TFFehlerrot::Anzeigen(text, this); };
    // The logic calls FehlerRot through this lambda at call time, so a test that replaces
    // FehlerRot after construction still receives the errors; an empty FehlerRot drops them.
    m_logik->FehlerRotAnzeigen = [this](const QString &text) {
        if (FehlerRot)
            FehlerRot(text);
    };

    auto *haupt = new QVBoxLayout(this);
    auto *leiste = new QToolBar(this);
    leiste->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ActionZurueck = leiste->addAction(TFImages::Icon(QStringLiteral("zurueck")), QStringLiteral("Zurück"));
    ActionZurueck->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    ActionSchiessart = leiste->addAction(TFImages::Icon(QStringLiteral("oeffnen")), QStringLiteral("Schießartenauswahl"));
    ActionHilfe = leiste->addAction(TFImages::Icon(QStringLiteral("hilfe")), QStringLiteral("Online Hilfe"));
    ActionHilfe->setShortcut(QKeySequence(Qt::Key_F1));
    // Window context: the shortcuts fire only while this window is active, not while the reading
    // window has focus.
    for (QAction *a : {ActionZurueck, ActionSchiessart, ActionHilfe})
        a->setShortcutContext(Qt::WindowShortcut);
    connect(ActionZurueck, &QAction::triggered, this, &QDialog::close);
    connect(ActionSchiessart, &QAction::triggered, this, &TFRingles::ActionSchiessartExecute);
    connect(ActionHilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(kHilfeErfassung); });
    haupt->setMenuBar(leiste);

    auto *kopf = new QHBoxLayout;
    auto *startnrText = new QLabel(QStringLiteral("&Startnummer:"), this);
    kopf->addWidget(startnrText);
    MaskEditStartnr = new QLineEdit(this);
    MaskEditStartnr->setObjectName(QStringLiteral("MaskEditStartnr"));
    // Up to seven digits, possibly none, so the field can be cleared.
    MaskEditStartnr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")),
                                                                  MaskEditStartnr));
    MaskEditStartnr->setMaxLength(7);
    MaskEditStartnr->setFixedWidth(MaskEditStartnr->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    // The filter turns Return here into a start (see eventFilter).
    MaskEditStartnr->installEventFilter(this);
    startnrText->setBuddy(MaskEditStartnr);
    kopf->addWidget(MaskEditStartnr);
    Label2 = new QLabel(m_logik->Startername(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont namensSchrift = Label2->font();
    namensSchrift.setBold(true);
    Label2->setFont(namensSchrift);
    kopf->addWidget(Label2, 1);
    BitBtnRinglesen = new QPushButton(TFImages::Icon(QStringLiteral("ok")), QStringLiteral("&Ringlesen starten"), this);
    BitBtnRinglesen->setObjectName(QStringLiteral("BitBtnRinglesen"));
    // Enabled only by StartknopfSetzen once the logic reports a start as possible.
    BitBtnRinglesen->setEnabled(false);
    connect(BitBtnRinglesen, &QPushButton::clicked, this, &TFRingles::BitBtnRinglesenClick);
    kopf->addWidget(BitBtnRinglesen);
    haupt->addLayout(kopf);

    ListViewSA_ausg = new QTreeWidget(this);
    ListViewSA_ausg->setObjectName(QStringLiteral("ListViewSA_ausg"));
    QStringList kopfzeile = {QStringLiteral("Ausgewählte Schießarten"), QStringLiteral("Schuß")};
    // Headers are caption, "Schuß", one per series, then "Serie"; series n lands in column
    // kSpalteErsteSerie + n - 1.
    for (int c = 1; c <= kMaxSerien; ++c)
        kopfzeile << QString::number(c);
    kopfzeile << QStringLiteral("Serie");
    ListViewSA_ausg->setHeaderLabels(kopfzeile);
    ListViewSA_ausg->setRootIsDecorated(false);
    ListViewSA_ausg->setColumnWidth(0, 230);
    ListViewSA_ausg->setColumnWidth(1, 45);
    for (int c = 0; c < kMaxSerien; ++c)
        ListViewSA_ausg->setColumnWidth(kSpalteErsteSerie + c, 28);
    // Clicks go through the viewport filter, where a click on a series cell toggles that series.
    ListViewSA_ausg->viewport()->installEventFilter(this);
    connect(ListViewSA_ausg, &QTreeWidget::itemDoubleClicked, this, [this] { ActionSchiessartExecute(); });
    haupt->addWidget(ListViewSA_ausg, 1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(90);
    Memo1->setPlaceholderText(QStringLiteral("Scanner: Startnummer und Kennbuchstaben, \"+\" startet das Ringlesen"));
    Memo1->installEventFilter(this);
    haupt->addWidget(Memo1);

    resize(820, 420);
}

TFRingles::~TFRingles() = default;

void TFRingles::StartknopfSetzen()
{
    BitBtnRinglesen->setEnabled(m_logik->StartMoeglich());
}

void TFRingles::TabelleZeigen()
{
    // Rebuilt from scratch on each call; the item keeps the row's DpId under Qt::UserRole in
    // column 0.
    ListViewSA_ausg->clear();
    for (const TAuswahlTabellenZeile &z : m_logik->Tabelle()) {
        QStringList spalten = {z.Bezeichnung, z.Schuss};
        for (const QString &zelle : z.Zellen)
            spalten << zelle;
        // The trailing "Serie" column is left blank.
        spalten << QString();
        auto *item = new QTreeWidgetItem(ListViewSA_ausg, spalten);
        item->setData(0, Qt::UserRole, z.DpId);
        for (int c = 1; c < spalten.size(); ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
    }
    // Each rebuild re-decides the start button, which is how selection and scanner changes enable
    // it.
    StartknopfSetzen();
}

void TFRingles::ActionSchiessartExecute()
{
    // Without a chooser set, this behaves as a cancelled selection.
    const std::optional<QList<int>> ids = SchiessartenWaehlen ? SchiessartenWaehlen(m_logik->Auswahl()) : std::nullopt;
    if (!ids)
        return;
    // Disabled before the selection changes; TabelleZeigen enables it again only if the new
    // selection allows a start.
    BitBtnRinglesen->setEnabled(false);
    m_logik->AuswahlSetzen(*ids);
    TabelleZeigen();
}

void TFRingles::BitBtnRinglesenClick()
{
    // One reading at a time: the window reads for the starter it started for.
    if (m_ringlesen.Logik().Laeuft()) {
        m_dialoge.MessageDlg(kTextLiestNoch,
                             MsgType::Information, mbOK);
        return;
    }
    // With nothing chosen yet the selection opens first; a start goes on only if that leaves a
    // startable selection.
    if (m_logik->Tabelle().empty()) {
        ActionSchiessartExecute();
        if (!m_logik->StartMoeglich())
            return;
    }
    const std::optional<TLesestart> start
        = m_logik->Starten(MaskEditStartnr->text(), m_ringlesen.Logik().Geraeteeinstellung);
    // The name is refreshed before the failure check, so an unknown start number also updates the
    // label.
    Label2->setText(m_logik->Startername());
    if (!start)
        return;
    TRinglesen &lesen = m_ringlesen.Logik();
    // The settings are copied into the shared reading logic before its session is reset and
    // started, so the reading uses this starter's mode, factor and name line.
    lesen.Geraeteeinstellung = start->Einstellung;
    lesen.Punktemodus = start->Punktemodus;
    lesen.Punktefaktor = start->Punktefaktor;
    lesen.SetNamenszeile(start->Namenszeile);
    m_ringlesen.SitzungZuruecksetzen();
    // ErgebnisseSpeichern is the callback that runs when the reading ends.
    m_ringlesen.RinglesenStarten([this] { ErgebnisseSpeichern(); });
    // Triggers the reading window's own start action.
    m_ringlesen.BitBtnRinglesenClick();
    MaskEditStartnr->setFocus();
}

void TFRingles::ErgebnisseSpeichern()
{
    // The reading window may be in front when the reading ends, so this window comes back before
    // the save can show messages.
    show();
    raise();
    activateWindow();
    m_logik->ErgebnisseSpeichern(m_ringlesen.Logik().Scheibe().Schuesse(), [this](const TSpeicherBericht &b) {
        // Only a completed save clears the scanner text and moves the focus; on any other status
        // the memo keeps its lines.
        if (b.Status != TSpeicherStatus::Gespeichert)
            return;
        Memo1->clear();
        Fokus();
    });
}

void TFRingles::Fokus()
{
    // Kirmofestmodus works through the scanner memo, otherwise through the selection table.
    if (m_setupdat.Kirmofestmodus)
        Memo1->setFocus();
    else
        ListViewSA_ausg->setFocus();
}

void TFRingles::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when the window is restored, and
    // leave memo and focus as they are.
    if (event->spontaneous())
        return;
    Memo1->clear();
    // The scanner memo exists only in Kirmofestmodus.
    Memo1->setVisible(m_setupdat.Kirmofestmodus);
    Fokus();
}

void TFRingles::closeEvent(QCloseEvent *event)
{
    // The reading window goes with the capture window.
    if (m_ringlesen.isVisible())
        m_ringlesen.close();
    QDialog::closeEvent(event);
}

void TFRingles::ScannerEnter()
{
    // Each memo line is one scanned entry for the logic.
    const QStringList zeilen = Memo1->toPlainText().split(QLatin1Char('\n'));
    Label2->setText(QString());
    // Name and start button are reset first; TabelleZeigen decides the button anew from the
    // logic's result.
    BitBtnRinglesen->setEnabled(false);
    const TScannerErgebnis e = m_logik->ScannerEnter(zeilen, MaskEditStartnr->text());
    if (e.Startnummer)
        MaskEditStartnr->setText(*e.Startnummer);
    QStringList zeilenNeu = e.Zeilen;
    // Trailing empty lines are dropped and one newline is added, so the cursor waits on a fresh
    // line; e.g. {"123", "A", ""} becomes "123\nA\n", and an all-empty result empties the memo.
    while (!zeilenNeu.isEmpty() && zeilenNeu.last().isEmpty())
        zeilenNeu.removeLast();
    Memo1->setPlainText(zeilenNeu.isEmpty() ? QString() : zeilenNeu.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    Memo1->moveCursor(QTextCursor::End);
    TabelleZeigen();
}

bool TFRingles::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MaskEditStartnr && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (BitBtnRinglesen->isEnabled())
                BitBtnRinglesenClick();
            // Return is consumed even when the button is disabled, so the dialog's own Return
            // handling never sees it.
            return true;
        }
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // An "H" is swallowed and never reaches the memo.
        if (k->text() == QLatin1String("H"))
            return true;
        // "+" starts the reading and is never typed into the memo.
        if (k->text() == QLatin1String("+")) {
            if (BitBtnRinglesen->isEnabled())
                BitBtnRinglesenClick();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Return is consumed, so the memo adds no newline of its own; ScannerEnter rewrites
            // the text with one.
            ScannerEnter();
            return true;
        }
    }
    if (watched == ListViewSA_ausg->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(event);
        const QModelIndex i = ListViewSA_ausg->indexAt(m->position().toPoint());
        // Column to series: column kSpalteErsteSerie (2) is series 1, column 4 is series 3; the
        // caption, "Schuß" and "Serie" columns fall outside 1..kMaxSerien.
        const int serie = i.column() - kSpalteErsteSerie + 1;
        if (i.isValid() && serie >= 1 && serie <= kMaxSerien) {
            m_logik->SerieUmschalten(i.row(), serie);
            // Only the clicked cell is rewritten from the logic's table instead of a full rebuild.
            if (QTreeWidgetItem *item = ListViewSA_ausg->topLevelItem(i.row()))
                item->setText(i.column(), m_logik->Tabelle()[size_t(i.row())].Zellen[size_t(serie - 1)]);
        }
    }
    // The click is not consumed, so the tree still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace orvo
