/*
 * Provides a shot-reading window around a target widget, a score grid and controls, with the
 * reading logic held in an owned `TRinglesen`. User actions on the target, the grid, the buttons
 * and the shot count are forwarded to that logic. Its `Geaendert` signal is merged into one
 * deferred `Aktualisieren`, which pulls all displayed text, button states and grid size back from
 * the logic. `TRinglesegitterModell` exposes the logic's grid to the table view and caches its
 * size between resets. `TSchussVorlage` is a label the user drags onto the target to add a shot.
 * `exec` sets modal flags that decide whether the logic's `ModalOK` closes the window.
 */
#include "shared/fenster/ringlesen/tformringlesen.h"

#include "shared/fenster/images.h"
#include "shared/fenster/targets/scheibe.h"
#include "shared/rmansteuerung/rmansteuerung.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Grid row height, used for the view's rows and for its fixed height in `Aktualisieren`.
constexpr int kZeilenhoehe = 24;
const QColor kTuerkis(0, 128, 128);   // teal
const QColor kRot(255, 0, 0);

// Sets both button and window text colours, so the helper works for push buttons and labels alike.
void Schriftfarbe(QWidget *w, const QColor &farbe)
{
    QPalette p = w->palette();
    p.setColor(QPalette::ButtonText, farbe);
    p.setColor(QPalette::WindowText, farbe);
    w->setPalette(p);
}

} // namespace

// --- grid model -------------------------------------------------------------------

TRinglesegitterModell::TRinglesegitterModell(const TRinglesegitter &gitter, QObject *parent)
    : QAbstractTableModel(parent), m_gitter(gitter)
{
    Neu();
}

int TRinglesegitterModell::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : m_zeilen;
}

int TRinglesegitterModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_spalten;
}

QVariant TRinglesegitterModell::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // With a sum row, row 0 is that row and is drawn bold on the button colour.
    const bool summe = m_gitter.Summenzeile() && index.row() == 0;
    switch (role) {
    case Qt::DisplayRole:
        // The grid takes the column first, then the row.
        return m_gitter.Text(index.column(), index.row());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // A null cell's lime background takes priority over the sum row colour.
        if (m_gitter.NullZelle(index.column(), index.row()))
            return QColor(0, 255, 0);   // lime
        if (summe)
            return QApplication::palette().color(QPalette::Button);
        return {};
    case Qt::FontRole:
        if (summe) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TRinglesegitterModell::flags(const QModelIndex &index) const
{
    // Cells are enabled but neither selectable nor editable.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// The row and column counts are cached here. After the grid changes, `Neu` must run before the
// view reads it; `Aktualisieren` does this on every refresh.
void TRinglesegitterModell::Neu()
{
    beginResetModel();
    m_zeilen = m_gitter.Zeilen();
    m_spalten = m_gitter.Spalten();
    endResetModel();
}

// --- the shot to drag ---------------------------------------------------------------

TSchussVorlage::TSchussVorlage(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("Shape1"));
    setText(QStringLiteral("Schuß manuell hinzufügen"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // The indent leaves room for the 16 px hole drawn at x=6, which ends at x=22.
    setIndent(26);
    setToolTip(QStringLiteral("Auf die Scheibe ziehen, um einen Schuß hinzuzufügen"));
    setCursor(Qt::OpenHandCursor);
    setFrameShape(QFrame::StyledPanel);
}

// A 16x16 transparent pixmap holding a circle inset by 1 px. It is used both on the label and as
// the drag image.
QPixmap TSchussVorlage::Loch()
{
    QPixmap loch(16, 16);
    loch.fill(Qt::transparent);
    QPainter p(&loch);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 1));
    p.setBrush(QColor(128, 0, 0));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    return loch;
}

void TSchussVorlage::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter p(this);
    // Centred vertically: at a height of 40, the hole is drawn at y = (40-16)/2 = 12.
    p.drawPixmap(6, (height() - 16) / 2, Loch());
}

void TSchussVorlage::mousePressEvent(QMouseEvent *event)
{
    // Only a left press records the start point used by the drag threshold.
    if (event->button() == Qt::LeftButton)
        m_start = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void TSchussVorlage::mouseMoveEvent(QMouseEvent *event)
{
    // A drag starts only while the left button is held and the pointer has moved at least
    // `startDragDistance` (Manhattan length) from the press.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_start).manhattanLength() < QApplication::startDragDistance())
        return;
    auto *daten = new QMimeData;
    // The payload is a single "1"; the MIME type alone marks the drag as a new shot.
    daten->setData(kMimeNeuerSchuss, QByteArray("1"));
    auto *drag = new QDrag(this);
    drag->setMimeData(daten);
    drag->setPixmap(Loch());
    drag->setHotSpot(QPoint(8, 8));
    // Blocks until the drop or cancel, offering only a copy action.
    drag->exec(Qt::CopyAction);
}

// --- the window --------------------------------------------------------------------------

TFormRinglesen::TFormRinglesen(TFRMAnsteuerung &treiber, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FormRinglesen"));
    setWindowTitle(kTextRinglesen);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    Scheibe1 = new TScheibe(this);
    Scheibe1->setObjectName(QStringLiteral("Scheibe1"));
    // The logic needs the target's `Ziel()`, so the target is created first. The grid model below
    // needs `m_logik->Gitter()`, so the logic must exist before it.
    m_logik = std::make_unique<TRinglesen>(treiber, Scheibe1->Ziel(), dialoge);

    auto *haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 4, 4, 0);
    haupt->setSpacing(3);

    Panel4 = new QLabel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    QFont namensSchrift = Panel4->font();
    namensSchrift.setBold(true);
    namensSchrift.setPointSizeF(namensSchrift.pointSizeF() * 1.3);
    Panel4->setFont(namensSchrift);
    Panel4->setFrameShape(QFrame::StyledPanel);
    Panel4->setMinimumHeight(28);
    haupt->addWidget(Panel4);

    auto *mitte = new QHBoxLayout;
    mitte->addWidget(Scheibe1, 1);

    m_rechts = new QWidget(this);
    auto *rechts = new QVBoxLayout(m_rechts);
    rechts->setContentsMargins(3, 0, 3, 0);

    Label1 = new QLabel(QStringLiteral("0"), m_rechts);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont summenSchrift = Label1->font();
    summenSchrift.setBold(true);
    summenSchrift.setPixelSize(40);
    Label1->setFont(summenSchrift);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setToolTip(QStringLiteral("Alle Schüsse zeigen"));
    // Clicks on the sum label go to `Label1Klick` through `eventFilter`.
    Label1->installEventFilter(this);
    rechts->addWidget(Label1);

    StringGrid1 = new QTableView(m_rechts);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    m_modell = new TRinglesegitterModell(m_logik->Gitter(), StringGrid1);
    StringGrid1->setModel(m_modell);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->horizontalHeader()->setMinimumSectionSize(10);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(kZeilenhoehe);
    StringGrid1->verticalHeader()->setMinimumSectionSize(10);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    // Releases on the grid go through `eventFilter` to move the pointer onto the shot.
    StringGrid1->viewport()->installEventFilter(this);
    connect(StringGrid1, &QTableView::clicked, this,
            [this](const QModelIndex &i) { m_logik->ZelleGeklickt(i.column(), i.row()); });
    rechts->addWidget(StringGrid1, 0, Qt::AlignHCenter);

    auto *anzahl = new QHBoxLayout;
    auto *anzahlText = new QLabel(QStringLiteral("Schußanzahl\nnächste Scheibe"), m_rechts);
    anzahl->addWidget(anzahlText);
    EditSchussanzahl = new QSpinBox(m_rechts);
    EditSchussanzahl->setObjectName(QStringLiteral("EditSchussanzahl"));
    // This starting range is replaced on every refresh by one derived from the logic.
    EditSchussanzahl->setRange(1, 15);
    // Wide enough for three digits plus 40 px for the arrows and frame.
    EditSchussanzahl->setMinimumWidth(EditSchussanzahl->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 40);
    anzahlText->setBuddy(EditSchussanzahl);
    connect(EditSchussanzahl, &QSpinBox::valueChanged, this, [this](int n) { m_logik->EditSchussanzahlChange(n); });
    anzahl->addWidget(EditSchussanzahl);
    anzahl->addStretch();
    rechts->addLayout(anzahl);

    BitBtnUniv = new QPushButton(kTextRinglesen, m_rechts);
    BitBtnUniv->setObjectName(QStringLiteral("BitBtnUniv"));
    BitBtnUniv->setMinimumHeight(40);
    QFont knopfSchrift = BitBtnUniv->font();
    knopfSchrift.setBold(true);
    BitBtnUniv->setFont(knopfSchrift);
    connect(BitBtnUniv, &QPushButton::clicked, this, [this] { m_logik->HauptknopfKlick(); });
    rechts->addWidget(BitBtnUniv);

    BitBtnWiederholen = new QPushButton(QStringLiteral("&Wiederholen"), m_rechts);
    BitBtnWiederholen->setObjectName(QStringLiteral("BitBtnWiederholen"));
    connect(BitBtnWiederholen, &QPushButton::clicked, this, [this] { m_logik->BitBtnWiederholenClick(); });
    rechts->addWidget(BitBtnWiederholen);

    auto *werkzeuge = new QVBoxLayout;
    ToolButton2 = new QToolButton(m_rechts);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("Vergrössern / Verkleinern"));
    ToolButton2->setToolTip(QStringLiteral("Vergrössern / Verkleinern"));
    ToolButton2->setCheckable(true);
    ToolButton2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(ToolButton2, &QToolButton::toggled, this, [this](bool an) { m_logik->Vergroessern(an); });
    werkzeuge->addWidget(ToolButton2);
    ToolButton3 = new QToolButton(m_rechts);
    ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
    ToolButton3->setText(QStringLiteral("Schußbild"));
    // The picture and statistics buttons stay hidden until `SetSchussbildAktionen` supplies the
    // matching action.
    ToolButton3->setVisible(false);
    werkzeuge->addWidget(ToolButton3);
    ToolButton1 = new QToolButton(m_rechts);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Statistik"));
    ToolButton1->setVisible(false);
    werkzeuge->addWidget(ToolButton1);
    ToolButton4 = new QToolButton(m_rechts);
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    ToolButton4->setIcon(TFImages::Icon(QStringLiteral("hilfe")));
    ToolButton4->setText(QStringLiteral("Hilfe"));
    ToolButton4->setToolTip(QStringLiteral("Hilfe"));
    ToolButton4->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolButton4->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(ToolButton4, &QToolButton::clicked, this, [this] { m_dialoge.ShowHelpTopic(kHilfeSchussbildbetrachtung); });
    werkzeuge->addWidget(ToolButton4);
    connect(ToolButton3, &QToolButton::clicked, this, [this] { SchussbildKlick(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { StatistikKlick(); });
    rechts->addLayout(werkzeuge);

    auto *hand = new QHBoxLayout;
    Shape1 = new TSchussVorlage(m_rechts);
    Shape1->setMinimumHeight(40);
    hand->addWidget(Shape1, 1);
    Image1 = new QLabel(m_rechts);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(TFImages::Icon(QStringLiteral("loeschen")).pixmap(40, 40));
    Image1->setToolTip(QStringLiteral("Einen Schuß hierher ziehen, um ihn zu löschen"));
    Image1->setFixedSize(48, 48);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    hand->addWidget(Image1);
    rechts->addLayout(hand);
    rechts->addStretch();
    mitte->addWidget(m_rechts);
    haupt->addLayout(mitte, 1);

    StatusBar2 = new QLabel(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    Schriftfarbe(StatusBar2, kRot);
    QFont hinweisSchrift = StatusBar2->font();
    hinweisSchrift.setBold(true);
    hinweisSchrift.setPointSizeF(hinweisSchrift.pointSizeF() * 1.3);
    StatusBar2->setFont(hinweisSchrift);
    StatusBar2->setFrameShape(QFrame::StyledPanel);
    haupt->addWidget(StatusBar2);
    StatusBar3 = new QLabel(this);
    StatusBar3->setObjectName(QStringLiteral("StatusBar3"));
    StatusBar3->setFrameShape(QFrame::StyledPanel);
    haupt->addWidget(StatusBar3);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Four panels are created, but only panels 0 and 3 receive text in `Aktualisieren`. Panel 3 is
    // wider and takes the stretch.
    for (int i = 0; i < 4; ++i) {
        StatusBar1Panel[i] = new QLabel(StatusBar1);
        StatusBar1Panel[i]->setMinimumWidth(i == 3 ? 260 : 150);
        StatusBar1->addWidget(StatusBar1Panel[i], i == 3 ? 1 : 0);
    }
    haupt->addWidget(StatusBar1);

    connect(Scheibe1, &TScheibe::SchussLosgelassen, this, &TFormRinglesen::SchussLosgelassen);
    connect(Scheibe1, &TScheibe::SchussKontextklick, this,
            [this](int n, bool strg) { m_logik->Teilerkorrektur(n, strg); });
    connect(Scheibe1, &TScheibe::NeuerSchussAbgelegt, this,
            [this](QPoint p) { m_logik->NeuerSchussAbgelegt(p.x(), p.y()); });

    connect(m_logik.get(), &TRinglesen::Geaendert, this, &TFormRinglesen::Einplanen);
    // Any close request from the logic ends the dialog as rejected; the result argument is
    // ignored.
    connect(m_logik.get(), &TRinglesen::Schliessen, this, [this](TFensterErgebnis) { done(QDialog::Rejected); });
    // Accepts only while inside `exec`; in a modeless window the signal has no effect.
    connect(m_logik.get(), &TRinglesen::ModalOK, this, [this] {
        if (m_imExec)
            done(QDialog::Accepted);
    });

    // Maximised on its screen; sized for the smallest screens when shown normally.
    resize(1024, 700);
    // Fills every display once before the first `Geaendert` arrives.
    Aktualisieren();
}

TFormRinglesen::~TFormRinglesen()
{
    // A window that goes while it reads ends its run the same way.
    if (m_logik->Laeuft())
        m_logik->FormClose();
}

void TFormRinglesen::SetFarben(const TScheibenFarben &farben)
{
    Scheibe1->SetFarben(farben);
}

void TFormRinglesen::SetSchussbildAktionen(TSchussbildAktion schussbild, TStatistikAktion statistik)
{
    m_schussbild = std::move(schussbild);
    m_statistik = std::move(statistik);
    // Each button is shown only when its action is non-empty.
    ToolButton3->setVisible(static_cast<bool>(m_schussbild));
    ToolButton1->setVisible(static_cast<bool>(m_statistik));
}

void TFormRinglesen::SchussbildKlick()
{
    // Needs both the action and the logic's permission.
    if (!m_schussbild || !m_logik->SchussbildMoeglich())
        return;
    const TZielscheibe &ziel = Scheibe1->Ziel();
    m_schussbild(ziel.Schuesse(), m_logik->Namenszeile(), ziel.Scheibentype());
}

void TFormRinglesen::StatistikKlick()
{
    if (!m_statistik)
        return;
    const TZielscheibe &ziel = Scheibe1->Ziel();
    m_statistik(ziel.Schuesse(), m_logik->Namenszeile(), ziel, m_logik->Geraeteeinstellung.Mittelpunkt);
}

void TFormRinglesen::SetLigaModus()
{
    Scheibe1->SetLigaVariante();
    // League mode fixes the target type, zoom 7 and shot numbers 1 to 40, and makes the logic's
    // continuation keep counting. It also hides the help button.
    Scheibe1->SetScheibentype(Sch_LGES);
    Scheibe1->SetZoom(7);
    Scheibe1->SchussNrBereich(1, 40);
    m_logik->FortsetzungZaehltWeiter = true;
    ToolButton4->setVisible(false);
}

void TFormRinglesen::RinglesenStarten(std::function<void()> speichern)
{
    // The logic starts before the window is shown. A hidden window is shown maximized; an open one
    // is only raised and activated.
    m_logik->RinglesenStarten(std::move(speichern));
    if (!isVisible())
        showMaximized();
    raise();
    activateWindow();
    Aktualisieren();
}

int TFormRinglesen::exec()
{
    // The flags are set only for the duration of `QDialog::exec`, so `ModalOK` and the logic can
    // tell a modal run from a modeless one.
    m_imExec = true;
    m_logik->Modal = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    const int r = QDialog::exec();
    m_imExec = false;
    m_logik->Modal = false;
    return r;
}

void TFormRinglesen::done(int r)
{
    // Every accept, reject or close that passes through `done` ends the logic's run first.
    m_logik->FormClose();
    Aktualisieren();
    QDialog::done(r);
}

void TFormRinglesen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Activation is skipped when the logic already reports a running read, as after
    // `RinglesenStarten`.
    if (!m_logik->Laeuft())
        m_logik->FormActivate();
    Aktualisieren();
}

void TFormRinglesen::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the window in the middle of a reading.
    if (event->key() == Qt::Key_Escape) {
        // The key is consumed; all other keys get the dialog's default handling.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormRinglesen::eventFilter(QObject *watched, QEvent *event)
{
    // Consumed, so the label gets no further handling of the release.
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        m_logik->Label1Klick();
        return true;
    }
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Released on a shot cell: the pointer goes onto that shot on the target.
        const auto *m = static_cast<QMouseEvent *>(event);
        const QModelIndex i = StringGrid1->indexAt(m->position().toPoint());
        // `n` is 0 when the release is off every cell. The pointer moves only for a positive shot
        // number with a positive `Teiler` and a known position. The event is not consumed, so
        // `clicked` still reaches `ZelleGeklickt`.
        const int n = i.isValid() ? m_logik->Gitter().SchussAnZelle(i.column(), i.row()) : 0;
        int x = 0, y = 0;
        if (n > 0 && Scheibe1->GetSchuss(n).Teiler > 0.0f && Scheibe1->Schusspostion(n, x, y))
            QCursor::setPos(Scheibe1->mapToGlobal(QPoint(x, y)));
    }
    return QDialog::eventFilter(watched, event);
}

void TFormRinglesen::SchussLosgelassen(int n, QPoint ziel)
{
    // Dropped on the bin: the shot is deleted there and then.
    const QPoint global = Scheibe1->mapToGlobal(ziel);
    // `ziel` is in target coordinates. It is mapped to global coordinates and then into the bin
    // label to test the hit, and only a visible bin counts.
    if (Image1->isVisible() && Image1->rect().contains(Image1->mapFromGlobal(global))) {
        m_logik->SchussLoeschen(n);
        return;
    }
    m_logik->SchussLosgelassen(n, ziel.x(), ziel.y());
}

void TFormRinglesen::Einplanen()
{
    // Several `Geaendert` signals within one event loop pass schedule a single refresh.
    if (m_aktualisierenGeplant)
        return;
    m_aktualisierenGeplant = true;
    QTimer::singleShot(0, this, [this] { Aktualisieren(); });
}

void TFormRinglesen::Aktualisieren()
{
    // Cleared first, so changes made during or after this refresh schedule a new one. A direct
    // call also clears a pending plan.
    m_aktualisierenGeplant = false;
    const TRinglesen &l = *m_logik;

    Panel4->setText(l.Namenszeile());
    Label1->setText(l.Summe());
    StatusBar2->setText(l.Hinweis());
    StatusBar3->setText(l.Teilerzeile());
    StatusBar1Panel[0]->setText(l.Statuszeile0());
    StatusBar1Panel[3]->setText(l.Protokollstatus());

    BitBtnUniv->setText(l.HauptknopfText());
    BitBtnUniv->setEnabled(l.HauptknopfAktiv());
    // Red while the main button means cancel, teal otherwise.
    Schriftfarbe(BitBtnUniv, l.Hauptknopf() == THauptknopf::Abbrechen ? kRot : kTuerkis);
    BitBtnWiederholen->setEnabled(l.WiederholenAktiv());

    {
        // Blocks `valueChanged`, so setting the value from the logic does not loop back into
        // `EditSchussanzahlChange`.
        const QSignalBlocker sperre(EditSchussanzahl);
        // The upper bound is the largest of the maximum, the current count and 1, so the current
        // value always fits. For example, a maximum of 10 with a count of 12 gives the range
        // 1..12.
        EditSchussanzahl->setRange(1, std::max({l.SchussanzahlMaximum(), l.Schussanzahl(), 1}));
        EditSchussanzahl->setValue(l.Schussanzahl());
        EditSchussanzahl->setEnabled(l.SchussanzahlAktiv());
    }

    // The grid: column width by the run (wider when the font needs it for a
    // series sum), its size from rows and columns.
    const TRinglesegitter &g = l.Gitter();
    m_modell->Neu();
    QFont fett = StringGrid1->font();
    fett.setBold(true);
    // Bold text width of "888,8" when tenths are shown, else "888", plus 8 px. The column uses
    // this or the grid's own width, whichever is larger.
    const int textbreite = QFontMetrics(fett).horizontalAdvance(g.Zehntel() ? QStringLiteral("888,8") : QStringLiteral("888")) + 8;
    const int spalte = std::max(g.Spaltenbreite(), textbreite);
    for (int c = 0; c < g.Spalten(); ++c)
        StringGrid1->setColumnWidth(c, spalte);
    // Each column and row gets 1 extra pixel for grid lines, plus 3 for the frame. For example, 5
    // columns of 40 give 5*41+3 = 208, and 3 rows give 3*25+3 = 78.
    const int breite = g.Spalten() * (spalte + 1) + 3;
    const int hoehe = g.Zeilen() * (kZeilenhoehe + 1) + 3;
    StringGrid1->setFixedSize(breite, hoehe);
    // For example, a grid 208 px wide gives 214; any grid narrower than 146 gives 151.
    m_rechts->setMinimumWidth(breite < 146 ? 151 : breite + 6);

    // Repaints the target so it matches the refreshed state.
    Scheibe1->update();
}

} // namespace orvo
