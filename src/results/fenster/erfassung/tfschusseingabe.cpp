/*
 * Runs the manual shot entry: TSchusseingabe holds the starter, the selection and the
 * TSchussGitter grid, and this dialog shows them. A start number is checked on Return or when the
 * field loses focus. A found starter either opens the shooting-type selection or moves the focus
 * to the grid. A printable key typed in the grid goes to TSchussGitter::Taste through gitterTaste,
 * and gitterZeigen then refreshes the model, the ring counts, the total and the view's current
 * cell from the grid's cursor. Saving goes through TErgebnisSpeicher; after a save, the next start
 * number is checked again even if it is the same.
 */
#include "results/fenster/erfassung/tfschusseingabe.h"

#include "core/fenster/shootingtypes/tfschiessartauswahl.h"
#include "platform/dialogs.h"
#include "shared/help.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

// The shot grid for the view: column 0 the row's sum (bold on the colour of
// a fixed column, not a cell one can enter), columns 1.. the shots; a 10 on
// lime, a cell with teiler in italics and underlined.
class TSchussGitterModell : public QAbstractTableModel {
public:
    // Holds the grid by reference, so a reset or data-change signal is enough to show the logic's
    // changes.
    TSchussGitterModell(TSchussGitter &gitter, QObject *parent) : QAbstractTableModel(parent), m_gitter(gitter) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // One row per series; with no series the view has neither rows nor columns.
        return parent.isValid() ? 0 : m_gitter.Serien();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || m_gitter.Serien() == 0 ? 0 : m_gitter.Schuesse() + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The grid counts series from 1 and keeps the sum in column 0, so model row r is grid row
        // r + 1 while columns map one to one.
        const int zeile = index.row() + 1;
        const int spalte = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return m_gitter.Zelle(zeile, spalte);
        case Qt::FontRole: {
            QFont f;
            if (spalte == 0)
                f.setBold(true);
            else if (m_gitter.Teiler(zeile, spalte)) {
                f.setItalic(true);
                f.setUnderline(true);
            }
            return f;
        }
        case Qt::BackgroundRole:
            if (spalte == 0)
                return QGuiApplication::palette().brush(QPalette::Button);
            // Only the exact text "10" gets the lime background.
            if (m_gitter.Zelle(zeile, spalte) == QLatin1String("10"))
                return QColor(0, 255, 0);
            return {};
        case Qt::ForegroundRole:
            // The sum column is no cell to enter, but no greyed text either.
            return QGuiApplication::palette().brush(QPalette::Text);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The sum column gets no flags, so it can never become the current or selected cell.
        if (!index.isValid() || index.column() == 0)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return QStringLiteral("%1. Serie").arg(section + 1);
        return section == 0 ? QStringLiteral("Summe") : QString::number(section);
    }

    void Neu()
    {
        // A reset with nothing between makes the view re-read row and column counts after the
        // series or shots change.
        beginResetModel();
        endResetModel();
    }
    void Aktualisieren()
    {
        // Marks the whole grid changed, skipped when empty since index(0, 0) would be invalid.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    TSchussGitter &m_gitter;
};

namespace {

constexpr int kSerienSpalte1 = 2;   // table column of series 1

void FettUndGross(QLabel *label, double faktor)
{
    QFont f = label->font();
    f.setBold(true);
    // Scales the current point size, e.g. 1.3 on a 10 pt font gives 13 pt.
    f.setPointSizeF(f.pointSizeF() * faktor);
    label->setFont(f);
}

} // namespace

TFSchusseingabe::TFSchusseingabe(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FSchusseingabe"));
    setWindowTitle(QStringLiteral("Ergebniserfassung / manuell"));
    // Built in the body, after m_verbindung has taken the moved-in function, so both use the
    // member.
    m_speicher = std::make_unique<TErgebnisSpeicher>(m_verbindung, m_dialoge);
    m_logik = std::make_unique<TSchusseingabe>(m_verbindung, m_dialoge);
    // Edits ids in place and returns whether the user confirmed.
    Schiessartauswahl = [this](QList<int> &ids) {
        return SelectShootingTypes(m_verbindung(), m_dialoge, ids, AuswahlModusAuswahl, QString(), false, QString(), this);
    };

    auto *layout = new QVBoxLayout(this);
    auto *leiste = new QToolBar(this);
    layout->addWidget(leiste);
    ActionZurueck = leiste->addAction(QStringLiteral("Zurück"), this, &QDialog::reject);
    ActionSchiessart = leiste->addAction(QStringLiteral("Schießartenauswahl"), this, &TFSchusseingabe::ActionSchiessartExecute);
    ActionHilfe = leiste->addAction(QStringLiteral("Online Hilfe"), this, &TFSchusseingabe::Hilfe);
    ActionHilfe->setShortcut(QKeySequence(Qt::Key_F1));
    ActionHilfe->setShortcutContext(Qt::WindowShortcut);
    // The help action is also added to the dialog itself, so its F1 shortcut is part of the
    // window.
    addAction(ActionHilfe);

    // Start number and starter.
    auto *kopf = new QHBoxLayout;
    auto *startLabel = new QLabel(QStringLiteral("Startnummer:"), this);
    MaskEditStartnr = new QLineEdit(this);
    MaskEditStartnr->setObjectName(QStringLiteral("MaskEditStartnr"));
    MaskEditStartnr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), this));
    MaskEditStartnr->setMaxLength(7);
    // Room for eight characters, one more than the field accepts.
    MaskEditStartnr->setFixedWidth(MaskEditStartnr->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 16);
    startLabel->setBuddy(MaskEditStartnr);
    Label2 = new QLabel(m_logik->Startername(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    FettUndGross(Label2, 1.3);
    kopf->addWidget(startLabel);
    kopf->addWidget(MaskEditStartnr);
    kopf->addSpacing(16);
    kopf->addWidget(Label2, 1);
    layout->addLayout(kopf);

    // Selection table.
    ListViewSA_ausg = new QTreeWidget(this);
    ListViewSA_ausg->setObjectName(QStringLiteral("ListViewSA_ausg"));
    ListViewSA_ausg->setRootIsDecorated(false);
    ListViewSA_ausg->setUniformRowHeights(true);
    QStringList kopfzeile{QStringLiteral("Ausgewählte Schießarten"), QStringLiteral("Schuß")};
    for (int c = 1; c <= kMaxSerien; ++c)
        kopfzeile << QString::number(c);
    kopfzeile << QStringLiteral("Serie");
    ListViewSA_ausg->setHeaderLabels(kopfzeile);
    ListViewSA_ausg->header()->setStretchLastSection(false);
    // Only the caption column stretches; "Schuß" is 48 wide, each series 28 and the closing
    // "Serie" 44, set after the loop.
    ListViewSA_ausg->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < kopfzeile.size(); ++c) {
        ListViewSA_ausg->header()->setSectionResizeMode(c, QHeaderView::Fixed);
        ListViewSA_ausg->setColumnWidth(c, c == 1 ? 48 : 28);
    }
    ListViewSA_ausg->setColumnWidth(kopfzeile.size() - 1, 44);
    ListViewSA_ausg->setFixedHeight(110);
    // The table takes no focus, so keys stay with the grid; it is used by mouse only (see
    // eventFilter).
    ListViewSA_ausg->setFocusPolicy(Qt::NoFocus);
    ListViewSA_ausg->viewport()->installEventFilter(this);
    layout->addWidget(ListViewSA_ausg);

    // Shot grid, and beside it the ring counts, the total and the hints.
    auto *mitte = new QHBoxLayout;
    auto *links = new QVBoxLayout;
    m_gittermodell = new TSchussGitterModell(m_logik->Gitter(), this);
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(m_gittermodell);
    StringGrid1->setToolTip(QStringLiteral("\"+\" = 10"));
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing is edited in place; every typed key reaches the logic through eventFilter.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid instead of moving between cells.
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(44);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The grid keeps its place while hidden, so nothing below it jumps.
    QSizePolicy platz = StringGrid1->sizePolicy();
    platz.setRetainSizeWhenHidden(true);
    StringGrid1->setSizePolicy(platz);
    // Needed so the viewport gets MouseMove without a pressed button, which drives the teiler
    // display in Label4.
    StringGrid1->setMouseTracking(true);
    StringGrid1->installEventFilter(this);
    StringGrid1->viewport()->installEventFilter(this);
    // Hidden until a selection makes the grid visible in ActionSchiessartExecute.
    StringGrid1->hide();
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aktuell) {
                // Keeps the logic's cursor on the cell the user moves to, shifting the row by one
                // for the grid's counting from 1.
                if (aktuell.isValid())
                    m_logik->Gitter().SetCursor(aktuell.row() + 1, aktuell.column());
            });
    links->addWidget(StringGrid1, 1);
    Label8 = new QLabel(QStringLiteral("\"+\"-Taste = 10er     \"T\": Teilereingabe"), this);
    links->addWidget(Label8);
    mitte->addLayout(links, 1);

    auto *rechtsFeld = new QWidget(this);
    auto *rechts = new QVBoxLayout(rechtsFeld);
    rechts->setContentsMargins(0, 0, 0, 0);
    // One row per ring line: the bold name in column 0, the count in column 1 filled by
    // gitterZeigen.
    StringGrid2 = new QTableWidget(TSchussGitter::kRingZeilen, 2, this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid2->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid2->setFocusPolicy(Qt::NoFocus);
    StringGrid2->setColumnWidth(0, 44);
    StringGrid2->setColumnWidth(1, 36);
    StringGrid2->verticalHeader()->setDefaultSectionSize(20);
    for (int i = 0; i < TSchussGitter::kRingZeilen; ++i) {
        auto *name = new QTableWidgetItem(TSchussGitter::RingZeilenName(i));
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        StringGrid2->setItem(i, 0, name);
        auto *anzahl = new QTableWidgetItem;
        anzahl->setTextAlignment(Qt::AlignCenter);
        StringGrid2->setItem(i, 1, anzahl);
    }
    // Exactly two columns and every row plus a small frame margin, so neither scroll bar is ever
    // needed.
    StringGrid2->setFixedSize(44 + 36 + 4, 20 * TSchussGitter::kRingZeilen + 4);
    StringGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rechts->addWidget(StringGrid2);
    rechts->addWidget(new QLabel(QStringLiteral("Gesamt:"), this));
    Label3 = new QLabel(m_logik->Gitter().Gesamt(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    FettUndGross(Label3, 1.8);
    rechts->addWidget(Label3);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    rechts->addWidget(Label4);
    CheckBoxsound = new QCheckBox(QStringLiteral("Sound"), this);
    CheckBoxsound->setToolTip(QStringLiteral("Nach jeder Serie ertönt ein Signal"));
    rechts->addWidget(CheckBoxsound);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setPlainText(QStringLiteral("Eingabebeispiele:\n5,5:      5 6\n10,6     +,6\n0,5       0 5\n10,0     + 0\n"
                                       "8,0       8 0"));
    Memo1->setFixedWidth(StringGrid2->width() + 60);
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 6 + 12);
    Memo1->hide();
    rechts->addWidget(Memo1);
    rechts->addStretch(1);
    // As wide as the examples, also while they are hidden.
    rechtsFeld->setFixedWidth(Memo1->width());
    mitte->addWidget(rechtsFeld);
    layout->addLayout(mitte, 1);

    // Buttons.
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    BitBtnSpeichernZurueck = new QPushButton(QStringLiteral("speichern + zurück"), this);
    BitBtnSpeichern = new QPushButton(QStringLiteral("speichern "), this);
    BitBtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    // Save is the default button; the other two are not auto-default, so focusing them does not
    // take over Return.
    BitBtnSpeichern->setDefault(true);
    BitBtnSpeichernZurueck->setAutoDefault(false);
    BitBtnAbbrechen->setAutoDefault(false);
    knoepfe->addWidget(BitBtnSpeichernZurueck);
    knoepfe->addWidget(BitBtnSpeichern);
    knoepfe->addWidget(BitBtnAbbrechen);
    layout->addLayout(knoepfe);
    connect(BitBtnSpeichernZurueck, &QPushButton::clicked, this, &TFSchusseingabe::SpeichernUndZurueckClick);
    connect(BitBtnSpeichern, &QPushButton::clicked, this, &TFSchusseingabe::SpeichernClick);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Saving stays off until a key has been entered in the grid.
    speichernFreigeben(false);

    MaskEditStartnr->installEventFilter(this);
    setTabOrder(MaskEditStartnr, StringGrid1);
    setTabOrder(StringGrid1, CheckBoxsound);
    setTabOrder(CheckBoxsound, BitBtnSpeichernZurueck);
    setTabOrder(BitBtnSpeichernZurueck, BitBtnSpeichern);
    setTabOrder(BitBtnSpeichern, BitBtnAbbrechen);
    resize(920, 640);
}

TFSchusseingabe::~TFSchusseingabe() = default;

void TFSchusseingabe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without a starter the entry begins with the start number: shots typed
    // before would be emptied by the look-up.
    if (!m_logik->Startnummer())
        MaskEditStartnr->setFocus();
    else
        gitterFokus();
}

void TFSchusseingabe::speichernFreigeben(bool an)
{
    // Both save buttons follow the logic's permission as well as the request, so a request to
    // enable can still leave them off.
    const bool erlaubt = an && m_logik->SpeichernMoeglich();
    BitBtnSpeichernZurueck->setEnabled(erlaubt);
    BitBtnSpeichern->setEnabled(erlaubt);
}

void TFSchusseingabe::tabelleZeigen()
{
    ListViewSA_ausg->clear();
    for (const TAuswahlTabellenZeile &z : m_logik->Tabelle()) {
        QStringList texte{z.Bezeichnung, z.Schuss};
        for (const QString &zelle : z.Zellen)
            texte << zelle;
        auto *item = new QTreeWidgetItem(ListViewSA_ausg, texte);
        // Stores the row's DpId in column 0 under Qt::UserRole.
        item->setData(0, Qt::UserRole, z.DpId);
        for (int c = 1; c < texte.size(); ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
    }
}

void TFSchusseingabe::gitterZeigen()
{
    const TSchussGitter &g = m_logik->Gitter();
    m_gittermodell->Aktualisieren();
    for (int i = 0; i < TSchussGitter::kRingZeilen; ++i)
        StringGrid2->item(i, 1)->setText(g.Anzahl(i));
    Label3->setText(g.Gesamt());
    const QModelIndex cursor = m_gittermodell->index(g.Zeile() - 1, g.Spalte());
    // The view is moved only when it differs from the logic's cursor, so the currentChanged
    // handler is not fed the same position again.
    if (cursor.isValid() && StringGrid1->currentIndex() != cursor)
        StringGrid1->setCurrentIndex(cursor);
}

void TFSchusseingabe::gitterFokus()
{
    // While the grid is hidden the cursor stays as it is.
    if (!StringGrid1->isVisible())
        return;
    // Row 1, column 1 is the first shot of the first series, since column 0 is the sum.
    m_logik->Gitter().SetCursor(1, 1);
    gitterZeigen();
    StringGrid1->setFocus();
}

void TFSchusseingabe::ActionSchiessartExecute()
{
    QList<int> ids = m_logik->Auswahl();
    if (!Schiessartauswahl || !Schiessartauswahl(ids))
        return;
    // AuswahlEinrichten returns whether the new selection has a grid to show.
    const bool sichtbar = m_logik->AuswahlEinrichten(ids);
    tabelleZeigen();
    // The input examples are shown only in Zehntelmodus.
    Memo1->setVisible(m_logik->Zehntelmodus());
    if (sichtbar) {
        // The shape may have changed, so the model is reset before the sum column is sized for its
        // "Summe" header.
        m_gittermodell->Neu();
        StringGrid1->setColumnWidth(0, StringGrid1->fontMetrics().horizontalAdvance(QStringLiteral("Summe")) + 24);
    }
    StringGrid1->setVisible(sichtbar);
    // With no grid there is nothing to save.
    if (!sichtbar)
        speichernFreigeben(false);
    gitterFokus();
}

void TFSchusseingabe::MaskEditStartnrExit(bool immer)
{
    const QString text = MaskEditStartnr->text().trimmed();
    // A focus-out with the same number as last checked does nothing, unless a save has set
    // m_neuPruefen since.
    if (!immer && !m_neuPruefen && text == m_gepruefteNummer)
        return;
    // Opening the selection or a message below moves the focus out of the field; this flag stops
    // that focus-out from starting a second check.
    m_pruefenLaeuft = true;
    m_gepruefteNummer = text;
    m_neuPruefen = false;
    const auto ergebnis = m_logik->StartnummerPruefen(text);
    Label2->setText(m_logik->Startername());
    // A fresh lookup disables saving until a shot is entered.
    speichernFreigeben(false);
    gitterZeigen();
    if (ergebnis == TSchusseingabe::TStart::Gefunden) {
        // A found starter with nothing selected opens the selection; otherwise the entry goes
        // straight to the grid.
        if (m_logik->Tabelle().empty())
            ActionSchiessartExecute();
        else
            gitterFokus();
    } else {
        MaskEditStartnr->setFocus();
        // An unknown number is selected so the next digits replace it.
        MaskEditStartnr->selectAll();
    }
    m_pruefenLaeuft = false;
}

bool TFSchusseingabe::gitterTaste(QChar taste)
{
    // The logic decides the key's effect: a teiler prompt and how many beeps, with the sound box
    // as a flag.
    const auto wirkung = m_logik->Gitter().Taste(taste, CheckBoxsound->isChecked());
    if (wirkung.TeilerFragen) {
        QString wert = m_logik->Gitter().TeilerVorgabe();
        // The default value is edited in place; a cancelled query leaves the cell unchanged, and a
        // rejected value is reported as an error.
        if (m_dialoge.InputQuery(QStringLiteral("Teilerwert"), QStringLiteral("Teiler:"), wert))
            if (const auto meldung = m_logik->Gitter().TeilerSetzen(wert))
                m_dialoge.MessageDlg(*meldung, MsgType::Error, mbOK);
    }
    for (int i = 0; i < wirkung.Pieptoene; ++i)
        QApplication::beep();
    // Any handled key offers saving again, still subject to SpeichernMoeglich.
    speichernFreigeben(true);
    gitterZeigen();
    // The key is always consumed, so the view never handles it.
    return true;
}

bool TFSchusseingabe::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == MaskEditStartnr) {
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Return always checks, even the number just checked.
                MaskEditStartnrExit(true);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_pruefenLaeuft) {
            const auto grund = static_cast<QFocusEvent *>(event)->reason();
            // A message box or menu on top is no leaving of the input.
            if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason)
                MaskEditStartnrExit(false);
        }
    } else if (objekt == StringGrid1 && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        const QString text = k->text();
        // Only a single printable character without Ctrl or Alt reaches the grid logic; arrows,
        // Tab and shortcuts stay with the view.
        if (text.size() == 1 && text.front().isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return gitterTaste(text.front());
    } else if (objekt == StringGrid1->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex i = StringGrid1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // Rows shift by one for the grid's counting from 1; outside any cell the label is cleared.
        Label4->setText(i.isValid() ? m_logik->Gitter().TeilerAnzeige(i.row() + 1, i.column()) : QString());
    } else if (objekt == StringGrid1->viewport() && event->type() == QEvent::Leave) {
        Label4->clear();
    } else if (objekt == ListViewSA_ausg->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            ActionSchiessartExecute();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            const QModelIndex i = ListViewSA_ausg->indexAt(p);
            // The header maps the x position to a column; a press on series column kSerienSpalte1
            // (2) toggles series 1, column 4 series 3.
            const int spalte = ListViewSA_ausg->header()->logicalIndexAt(p.x());
            if (i.isValid() && spalte >= kSerienSpalte1 && spalte < kSerienSpalte1 + kMaxSerien) {
                m_logik->SerieUmschalten(i.row(), spalte - kSerienSpalte1 + 1);
                tabelleZeigen();
            }
            // Every press is consumed, so the table never selects a row.
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

void TFSchusseingabe::speichern(bool schliessen)
{
    // Off while saving; a failed save turns saving back on so the user can retry.
    speichernFreigeben(false);
    const TSpeicherBericht bericht = m_logik->Speichern(*m_speicher);
    gitterZeigen();
    if (bericht.Status != TSpeicherStatus::Gespeichert) {
        speichernFreigeben(true);
        return;
    }
    // Forces the next start-number check even when the same number is confirmed again.
    m_neuPruefen = true;   // the next start number empties the grid
    if (schliessen) {
        // After a saving close, the caller sees the dialog accepted, while Zurück and Abbrechen
        // reject it.
        accept();
        return;
    }
    MaskEditStartnr->setFocus();
    MaskEditStartnr->selectAll();
}

void TFSchusseingabe::SpeichernUndZurueckClick()
{
    speichern(true);
}

void TFSchusseingabe::SpeichernClick()
{
    speichern(false);
}

void TFSchusseingabe::Hilfe()
{
    m_dialoge.ShowHelpTopic(HelpId("EEManSchusseingabe"));
}

} // namespace orvo
