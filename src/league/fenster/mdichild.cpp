#include "league/fenster/mdichild.h"

#include "league/fenster/fgast.h"
#include "league/fenster/fopenform.h"
#include "league/fenster/formkopfdaten.h"
#include "league/fenster/tfschusseingabe.h"
#include "league/ligakommando.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/fenster/targets/scheibe.h"
#include "league/neuerwettkampf.h"
#include "league/onlinemelder.h"
#include "league/protokolldruck.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "shared/preview/druckerwahl.h"
#include "league/wettkampfdatei.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvo::liga {

namespace {

const QString kUnbenannt1 = QStringLiteral("Unbenannt1");
const QString kRwFilter = QStringLiteral("Rundenwettkampf (*.rw *.RW)");
const QString kGsFilter = QStringLiteral("Gastmannschaft (*.GS *.gs)");
const QColor kLimette(0, 255, 0);
// The capture handle of a place.
const QString kGriff = QStringLiteral("...");

// Space kept free left and right of a cell's text.
constexpr int kRand = 3;
// No text gets smaller than this.
constexpr qreal kKleinstePt = 6;

// The grid's font for a text in a cell: as large as the grid sets it, at
// least `mindestPt` where the cell is high enough for that, smaller where the
// text would not fit the cell's width or height (down to 6 points). Only a
// text that does not fit even then is shortened, and only where `kuerzen`.
TZellenBild Einpassen(QFont schrift, const QString &text, int breite, int hoehe, qreal mindestPt, bool kuerzen)
{
    qreal pt = schrift.pointSizeF() > 0 ? schrift.pointSizeF() : 9;
    if (pt < mindestPt) {
        QFont lesbar = schrift;
        lesbar.setPointSizeF(mindestPt);
        if (QFontMetrics(lesbar).height() <= hoehe)
            pt = mindestPt;
    }
    schrift.setPointSizeF(pt);
    auto passt = [&](const QFont &f) {
        const QFontMetrics fm(f);
        return fm.horizontalAdvance(text) <= breite && fm.height() <= std::max(hoehe, 1);
    };
    if (!passt(schrift)) {
        // A first step in proportion to the width, then in half points.
        const int weite = QFontMetrics(schrift).horizontalAdvance(text);
        if (weite > breite && weite > 0)
            pt = std::max(kKleinstePt, std::floor(pt * breite / weite * 2) / 2);
        schrift.setPointSizeF(pt);
        while (pt > kKleinstePt && !passt(schrift)) {
            pt = std::max(kKleinstePt, pt - 0.5);
            schrift.setPointSizeF(pt);
        }
    }
    const QFontMetrics fm(schrift);
    TZellenBild bild{schrift, text, false};
    if (kuerzen && fm.height() > std::max(hoehe, 1))
        bild.Text.clear();   // no room for even one line
    else if (kuerzen && fm.horizontalAdvance(text) > breite)
        bild.Text = fm.elidedText(text, Qt::ElideRight, std::max(0, breite));
    return bild;
}

// A team name: on one line where it fits there in a readable size and no
// much larger size fits it broken between its words; else broken between
// its words in the largest size whose lines fit the cell; else on one line
// as small as it gets and shortened. Never larger than the grid's font.
TZellenBild NameEinpassen(const QFont &schrift, const QString &text, int breite, int hoehe)
{
    const TZellenBild eine = Einpassen(schrift, text, breite, hoehe, kLesbarPt, true);
    const bool eineGanz = eine.Text == text && eine.Schrift.pointSizeF() >= kLesbarPt;
    // Broken into two lines or more, with a little room to spare so that the
    // lines break as measured.
    QFont f = schrift;
    for (qreal pt = std::max<qreal>(schrift.pointSizeF(), kLesbarPt); pt >= kKleinstePt; pt -= 0.5) {
        if (eineGanz && pt < eine.Schrift.pointSizeF() * 1.5)
            break;
        f.setPointSizeF(pt);
        const QFontMetrics fm(f);
        const QRect noetig = fm.boundingRect(QRect(0, 0, breite - 4, 100000), Qt::TextWordWrap, text);
        if (noetig.width() <= breite - 4 && noetig.height() <= hoehe - 2 && noetig.height() > fm.lineSpacing()) {
            if (pt > eine.Schrift.pointSizeF() || eine.Text != text)
                return {f, text, true};
            break;
        }
    }
    return eine;
}

// Draws the totals row on lime and a shooter's cell as two lines: his name
// (blue beyond the team places) and his series below it in a smaller font;
// names, series and totals in the size that fits the cell (ZellenBild).
class TZellenMaler : public QStyledItemDelegate {
public:
    TZellenMaler(const TMDIChild &fenster, const TWettkampf &w, QObject *parent)
        : QStyledItemDelegate(parent), m_fenster(fenster), m_w(w)
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        const QRect r = option.rect;
        const auto *grid = qobject_cast<const QTableWidget *>(option.widget);
        if (!grid) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const bool markiert = option.state & QStyle::State_Selected;
        if (index.row() == 0) {
            p->fillRect(r, kLimette);
            p->setPen(Qt::black);
            const TZellenBild bild = m_fenster.ZellenBild(grid, index.row(), index.column());
            p->setFont(bild.Schrift);
            p->drawText(r.adjusted(kRand, 0, -kRand, 0),
                        int(Qt::AlignLeft | Qt::AlignVCenter) | (bild.Umbruch ? int(Qt::TextWordWrap) : 0), bild.Text);
            return;
        }
        if (index.column() == 1 && text.contains(QLatin1Char('\r'))) {
            p->fillRect(r, markiert ? option.palette.highlight() : QBrush(Qt::white));
            const int platz = index.row() - 1;
            p->setPen(markiert ? option.palette.highlightedText().color()
                               : (platz > m_w.Mannschaftstaerke ? QColor(Qt::blue) : QColor(Qt::black)));
            const TZellenBild name = m_fenster.ZellenBild(grid, index.row(), index.column());
            p->setFont(name.Schrift);
            p->drawText(r.adjusted(kRand, 2, -kRand, 0), Qt::AlignLeft | Qt::AlignTop, name.Text);
            const TZellenBild serien = m_fenster.ZellenBild(grid, index.row(), index.column(), true);
            p->setFont(serien.Schrift);
            const int oben = QFontMetrics(name.Schrift).height() + 2;
            p->drawText(r.adjusted(kRand, oben, -kRand, 0), Qt::AlignLeft | Qt::AlignTop, serien.Text);
            return;
        }
        // A shooter's total and the capture handle "...": the cell as the
        // grid draws it, the text in the size that fits (the handle centred,
        // so that it shows in every size of the window).
        QStyleOptionViewItem leer = option;
        initStyleOption(&leer, index);
        leer.text.clear();
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &leer, p, w);
        const bool griff = index.column() == 0;
        if (griff && index.row() < 2)
            return;   // the spacer row has no room for the handle
        const TZellenBild bild = m_fenster.ZellenBild(grid, index.row(), index.column());
        p->setPen(markiert ? option.palette.highlightedText().color() : option.palette.text().color());
        p->setFont(bild.Schrift);
        p->drawText(r.adjusted(kRand, 0, -kRand, 0), (griff ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                    bild.Text);
    }

private:
    const TMDIChild &m_fenster;
    const TWettkampf &m_w;
};

// A panel of the status bar: as wide as its design width, or as its text
// when that is longer, where the window has room; in a narrow window it
// gives up width down to a few letters and its text then ends in "…"
// instead of running into the next panel.
class TStatusFeld : public QLabel {
public:
    TStatusFeld(const QString &text, int breite, QWidget *parent) : QLabel(text, parent), m_breite(breite)
    {
        setFrameShape(QFrame::StyledPanel);
    }
    QSize sizeHint() const override
    {
        QSize s = QLabel::sizeHint();
        s.setWidth(std::max(s.width(), m_breite));
        return s;
    }
    QSize minimumSizeHint() const override
    {
        // A short text keeps its width; a longer one gives up all but a
        // few letters.
        const auto breite = [this](const QString &t) { return Rand() + fontMetrics().horizontalAdvance(t) + frameWidth() + 1; };
        QSize s = QLabel::minimumSizeHint();
        s.setWidth(std::min({breite(text()), breite(QStringLiteral("0000…")), sizeHint().width()}));
        return s;
    }
    // The text as it shows in the panel's present width.
    QString Gezeigt() const
    {
        const QRect r = contentsRect().adjusted(Rand() - frameWidth(), 0, 0, 0);
        return fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawFrame(&p);
        const QRect r = contentsRect().adjusted(Rand() - frameWidth(), 0, 0, 0);
        style()->drawItemText(&p, r, int(Qt::AlignLeft | Qt::AlignVCenter), palette(), isEnabled(), Gezeigt(),
                              foregroundRole());
    }

private:
    // The space left of the text, as a framed label keeps it.
    int Rand() const { return frameWidth() + (indent() >= 0 ? indent() : fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2); }

    int m_breite;
};

QTableWidget *NeuesGrid(QWidget *parent, const QString &name, bool fett)
{
    auto *g = new QTableWidget(2, 3, parent);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // The spacer row below the totals is 3 pixels, whatever the grid's font.
    g->verticalHeader()->setMinimumSectionSize(1);
    // The columns take their share of the width, however narrow the grid.
    g->horizontalHeader()->setMinimumSectionSize(1);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f(QStringLiteral("Arial"));
    f.setBold(fett);
    g->setFont(f);
    return g;
}

void Setzen(QTableWidget *g, int zeile, int spalte, const QString &text)
{
    if (zeile >= g->rowCount())
        return;
    QTableWidgetItem *item = g->item(zeile, spalte);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(zeile, spalte, item);
    }
    item->setText(text);
}

} // namespace

TMDIChild::TMDIChild(TWettkampfUmgebung umgebung, QWidget *parent)
    : TWettkampfFenster(parent), m_u(std::move(umgebung)), m_dateiname(kUnbenannt1)
{
    setObjectName(QStringLiteral("MDIChild"));
    setWindowTitle(m_dateiname);
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_seiten = new QStackedWidget(this);
    KeinWettkampf = new QLabel(QStringLiteral("Fehler! Keine Rundenwettkampf geöffnet"), m_seiten);
    KeinWettkampf->setAlignment(Qt::AlignCenter);
    m_seiten->addWidget(KeinWettkampf);
    auto *grids = new QWidget(m_seiten);
    auto *nebeneinander = new QHBoxLayout(grids);
    nebeneinander->setContentsMargins(0, 0, 0, 0);
    nebeneinander->setSpacing(2);
    StringGrid1 = NeuesGrid(grids, QStringLiteral("StringGrid1"), true);
    StringGrid2 = NeuesGrid(grids, QStringLiteral("StringGrid2"), false);
    for (QTableWidget *g : {StringGrid1, StringGrid2}) {
        g->setItemDelegate(new TZellenMaler(*this, m_w, g));
        g->viewport()->installEventFilter(this);
        g->viewport()->setMouseTracking(true);
        g->installEventFilter(this);
        nebeneinander->addWidget(g, 1);
    }
    m_seiten->addWidget(grids);

    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    const struct {
        const char *text;
        int breite;
    } panels[kStatusPanels] = {{"Waffe", 50}, {"klasse", 100}, {"Liga", 100}, {"Gruppe", 30}, {"D", 30},
                               {"Datum", 70},  {"GBNR", 50},    {"HVNR", 50},   {"Ringl", 50}};
    for (int i = 0; i < kStatusPanels; ++i) {
        Panel[i] = new TStatusFeld(QString::fromUtf8(panels[i].text), panels[i].breite, StatusBar2);
        Panel[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        Panel[i]->installEventFilter(this);
        StatusBar2->addWidget(Panel[i]);
    }
    StatusBar2->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_seiten, 1);
    layout->addWidget(StatusBar2);
    resize(900, 600);
    SetModified(false);
}

void TMDIChild::SetAnzeigeformat(const QString &format)
{
    m_w.Anzeigeformat = format;
}

void TMDIChild::SetModified(bool geaendert)
{
    const bool anders = geaendert != m_geaendert;
    m_geaendert = geaendert;
    // A key held while the match was saved or loaded changed nothing since.
    if (!geaendert)
        m_gedrueckt.clear();
    if (anders)
        emit ZustandGeaendert();
}

void TMDIChild::Beschriften(const QString &pfad)
{
    m_dateiname = pfad;
    setWindowTitle(QFileInfo(pfad).fileName());
}

bool TMDIChild::NewCompetition()
{
    m_dateiname = kUnbenannt1;
    setWindowTitle(m_dateiname);
    const QString format = m_w.Anzeigeformat;
    m_w = TWettkampf{};
    m_w.Anzeigeformat = format;
    TFopenform wahl(m_u.Heimmannschaften, true, m_u.Einstellungen.Vereinsname, m_u.Dialoge, this);
    if (wahl.exec() != QDialog::Accepted || wahl.Sektion().isEmpty()) {
        SetModified(false);
        return false;
    }
    TNeuerWettkampf neu =
        NeuenWettkampfAnlegen(m_u.Heimmannschaften.FileName(), wahl.Sektion(), wahl.Wahl().Eintraege(), wahl.Durchgang(),
                              m_u.Einstellungen.Vereinsname, m_u.Einstellungen.Vereinsnummer, QDate::currentDate());
    neu.Wettkampf.Anzeigeformat = format;
    m_w = neu.Wettkampf;
    for (const QString &meldung : neu.Meldungen)
        m_u.Dialoge.ShowMessage(meldung);
    GridsZeigen();
    SetModified(true);
    emit ZustandGeaendert();
    return true;
}

bool TMDIChild::LoadCompetition(const QString &pfad)
{
    const TWettkampfGelesen r = liga::LoadCompetition(pfad, m_w.Anzeigeformat);
    if (!r.Wettkampf) {
        m_u.Dialoge.MessageDlg(r.Fehler, MsgType::Error);
        return false;
    }
    m_w = *r.Wettkampf;
    Beschriften(pfad);
    GridsZeigen();
    SetModified(false);
    emit ZustandGeaendert();
    return true;
}

void TMDIChild::GridsZeigen()
{
    m_offen = true;
    for (QTableWidget *g : {StringGrid1, StringGrid2}) {
        g->clearContents();
        g->setRowCount(m_w.Plaetze() + 2);
        // Rows stay high enough for the totals in a readable size.
        QFont lesbar = g->font();
        lesbar.setPointSizeF(kLesbarPt);
        g->setMinimumHeight(g->rowCount() * (QFontMetrics(lesbar).height() + 2) + 2 * g->frameWidth());
        // The handle a click on which captures that shooter's shots.
        for (int zeile = 1; zeile < g->rowCount(); ++zeile)
            Setzen(g, zeile, 0, kGriff);
    }
    m_seiten->setCurrentIndex(1);
    KopfZeigen();
    ShowTeam(true);
    ShowTeam(false);
    LayoutGrid(StringGrid1);
    LayoutGrid(StringGrid2);
}

void TMDIChild::KopfZeigen()
{
    for (int i = 0; i < kKopfTexte; ++i)
        Panel[i]->setText(m_w.Kopf[size_t(i)]);
    Panel[8]->setText(m_w.Heim.Mann_ident);
}

void TMDIChild::ShowTeam(bool heim)
{
    const TyMannschaft &m = heim ? m_w.Heim : m_w.Gast;
    QTableWidget *g = heim ? StringGrid1 : StringGrid2;
    Setzen(g, 0, 1, m.Name);
    if (heim) {
        Panel[8]->setText(m.Mann_ident);
    } else {
        m_w.Kopf[KopfGastVnr] = m.Vnr;
        Panel[6]->setText(m.Vnr);
    }
    for (int platz = 1; platz <= kMaxTeilnehmer; ++platz) {
        const TYTeilnehmer &t = m.Platz(platz);
        Setzen(g, platz + 1, 1, SchuetzenZelle(t, m_w.Anzeigeformat));
        Setzen(g, platz + 1, 2, AnzeigeWert(SchuetzenSumme(t), m_w.Anzeigeformat));
    }
    Setzen(g, 0, 2, AnzeigeWert(MannschaftsSumme(m, m_w.Mannschaftstaerke), m_w.Anzeigeformat));
    g->viewport()->update();
}

void TMDIChild::LayoutGrid(QTableWidget *grid)
{
    const int zeilen = grid->rowCount();
    if (zeilen < 3)
        return;
    const int hoehe = grid->viewport()->height() / zeilen;
    for (int z = 0; z < zeilen; ++z)
        grid->setRowHeight(z, hoehe);
    grid->setRowHeight(1, 3);
    QFont f = grid->font();
    f.setPointSize(std::max(6, hoehe / 4));
    grid->setFont(f);
    const int breite = grid->viewport()->width();
    // The totals column keeps room for a four-digit total with tenths in a
    // readable size, also in a narrow window; the names give way.
    QFont lesbar = grid->font();
    lesbar.setPointSizeF(kLesbarPt);
    const QFontMetrics lesbarMass(lesbar);
    const int summe = std::max(breite * 20 / 100, lesbarMass.horizontalAdvance(QStringLiteral("8888,8")) + 2 * kRand);
    // The capture handle keeps room for its "..." in a readable size, so that
    // a user sees where to click in a narrow window too.
    const int griff = std::max(breite * 5 / 100, lesbarMass.horizontalAdvance(kGriff) + 2 * kRand);
    const bool eng = summe > breite * 20 / 100 || griff > breite * 5 / 100;
    grid->setColumnWidth(0, griff);
    grid->setColumnWidth(1, eng ? std::max(0, breite - griff - summe) : breite * 74 / 100);
    grid->setColumnWidth(2, summe);
}

TZellenBild TMDIChild::ZellenBild(const QTableWidget *grid, int zeile, int spalte, bool serien) const
{
    const QTableWidgetItem *item = grid->item(zeile, spalte);
    const QString text = item ? item->text() : QString();
    const int breite = grid->columnWidth(spalte) - 2 * kRand;
    const int hoehe = grid->rowHeight(zeile);
    const QFont schrift = grid->font();
    if (spalte == 1 && zeile >= 2) {
        // The shooter's name over his series, these at two thirds of the size;
        // both readable where the row is high enough.
        const qsizetype cr = text.indexOf(QLatin1Char('\r'));
        const QString name = cr < 0 ? text : text.left(cr);
        const TZellenBild oben = Einpassen(schrift, name, breite, hoehe * 3 / 5, kLesbarPt, true);
        if (!serien)
            return oben;
        QFont klein = schrift;
        klein.setPointSizeF(std::max(1, schrift.pointSize() * 2 / 3));
        return Einpassen(klein, cr < 0 ? QString() : text.mid(cr + 1), breite,
                         hoehe - QFontMetrics(oben.Schrift).height() - 2, kKleinstePt, true);
    }
    // Team names, totals and the capture handle: readable where the row is
    // high enough; a total and the handle are never shortened.
    if (spalte == 1)
        return NameEinpassen(schrift, text, breite, hoehe);
    return Einpassen(schrift, text, breite, hoehe, kLesbarPt, false);
}


std::optional<QString> TMDIChild::SpeicherPfad(bool ordnerSetzen)
{
    FileRequest anfrage;
    anfrage.caption = QStringLiteral("Speichern unter");
    anfrage.filter = kRwFilter;
    anfrage.defaultSuffix = QStringLiteral("RW");
    if (ordnerSetzen)
        anfrage.folder = m_u.Einstellungen.DatenPfad;
    else if (!m_dateiname.startsWith(QLatin1String("Unbe")))
        anfrage.folder = QFileInfo(m_dateiname).absolutePath();
    return m_u.Dialoge.SaveFileName(anfrage);
}

bool TMDIChild::Speichern(const QString &pfad, bool ersetzen)
{
    // Two windows on one file would each overwrite the other's results.
    if (m_u.InAnderemFenster && m_u.InAnderemFenster(pfad, this)) {
        m_u.Dialoge.MessageDlg(QStringLiteral("Der Wettkampf \"%1\" ist in einem anderen Fenster geöffnet und wird "
                                              "nicht überschrieben. Bitte wählen Sie einen anderen Namen oder "
                                              "schließen Sie zuerst das andere Fenster.")
                                   .arg(QDir::toNativeSeparators(pfad)),
                               MsgType::Warning);
        return false;
    }
    const QString fehler = liga::SaveCompetition(pfad, m_w, ersetzen);
    if (!fehler.isEmpty()) {
        m_u.Dialoge.MessageDlg(fehler, MsgType::Error);
        return false;
    }
    Beschriften(pfad);
    if (m_u.HistorieEintragen)
        m_u.HistorieEintragen(pfad);
    SetModified(false);
    return true;
}

void TMDIChild::SaveCompetition()
{
    if (m_dateiname.startsWith(QLatin1String("Unbe"))) {
        const auto pfad = SpeicherPfad(true);
        if (!pfad)
            return;
        // A file chosen in the dialog is replaced, never merged.
        Speichern(*pfad, true);
        return;
    }
    Speichern(m_dateiname, false);
}

void TMDIChild::SaveCompetitionAs()
{
    if (const auto pfad = SpeicherPfad(false))
        Speichern(*pfad, true);
}

void TMDIChild::MailCompetition()
{
    SaveCompetition();
    // A save that was cancelled or failed leaves no file to send.
    if (m_geaendert || m_dateiname.startsWith(QLatin1String("Unbe")) || !m_u.EmailSenden)
        return;
    m_u.EmailSenden(m_dateiname);
}

void TMDIChild::ExportOnlineReport()
{
    FileRequest anfrage;
    anfrage.caption = QStringLiteral("Export Onlinemelder");
    // The folder used last; the first export starts in the data folder (or,
    // while none is set, beside the match's file, else in the home folder).
    anfrage.folder = m_u.ExportOrdner;
    if (anfrage.folder.isEmpty())
        anfrage.folder = m_u.Einstellungen.DatenPfad;
    if (anfrage.folder.isEmpty() && !m_dateiname.startsWith(QLatin1String("Unbe")))
        anfrage.folder = QFileInfo(m_dateiname).absolutePath();
    if (anfrage.folder.isEmpty())
        anfrage.folder = QDir::homePath();
    anfrage.fileName = kOnlinemelderDatei;
    anfrage.filter = QStringLiteral("Rundenwettkampf (*.txt *.TXT)");
    // A name without extension becomes a text file, never a match file.
    anfrage.defaultSuffix = QStringLiteral("TXT");
    const auto pfad = m_u.Dialoge.SaveFileName(anfrage);
    if (!pfad)
        return;
    m_u.ExportOrdner = QFileInfo(*pfad).absolutePath();
    const TOnlinemeldung meldung = OnlinemelderZeilen(m_w);
    for (const QString &w : meldung.Warnungen)
        m_u.Dialoge.ShowMessage(w);
    const QString fehler = OnlinemelderSchreiben(*pfad, meldung.Zeilen);
    if (!fehler.isEmpty())
        m_u.Dialoge.MessageDlg(fehler, MsgType::Error);
}

bool TMDIChild::ProtokollZeigen(const QString &design, const QString &titel, bool einzelschuss)
{
    report::TReportEngine engine;
    QString fehler;
    const TDatensaetze daten =
        einzelschuss ? EinzelschussDaten(m_w) : ProtokollDaten(m_w, m_u.Einstellungen.Vereinsnummer);
    if (!ProtokollRendern(engine, design, daten, &fehler)) {
        m_u.Dialoge.MessageDlg(fehler, MsgType::Error);
        return false;
    }
    TVorschauUmgebung &vorschau = m_u.Vorschau();
    // A window of its own, freed with the frame at the latest.
    auto *form = new TPreviewForm(vorschau, window());
    form->setWindowFlag(Qt::Window);
    if (const QScreen *screen = this->screen())
        form->setGeometry(screen->availableGeometry());
    form->showMaximized();
    report::TPrintOptions druck;
    druck.printerName = vorschau.drucker ? vorschau.drucker->Aktuell() : QString();
    druck.documentName = titel;
    form->SetDocument(std::make_shared<const report::TRenderedDocument>(engine.TakeDocument()), druck);
    form->raise();
    return true;
}

void TMDIChild::PrintProtocol()
{
    if (!m_u.Vorschau || !m_offen)
        return;
    if (!ProtokollZeigen(kProtokollDesign, QStringLiteral("Rundenwettkampf"), false))
        return;
    if (m_u.Dialoge.MessageDlg(QStringLiteral("Einzelschussprotokoll?"), MsgType::Confirmation, mbOK | mbCancel)
        != MsgResult::Ok)
        return;
    ProtokollZeigen(kEinzelschussDesign, QStringLiteral("Einzelschussprotokoll"), true);
}

void TMDIChild::EditGuestTeam()
{
    TFGast &gast = m_u.Gast;
    // Both ".GS" buttons start in the data folder.
    auto gsAnfrage = [this](const QString &caption) {
        FileRequest anfrage;
        anfrage.caption = caption;
        anfrage.folder = m_u.Einstellungen.DatenPfad;
        anfrage.filter = kGsFilter;
        anfrage.defaultSuffix = QStringLiteral("GS");
        return anfrage;
    };
    gast.SetDateiBefehle(
        [this, gsAnfrage](TFGast &dialog) {
            const auto pfad = m_u.Dialoge.OpenFileName(gsAnfrage(QStringLiteral("Laden von Gastmannschaften")));
            if (!pfad)
                return;
            const TGastGelesen r = LoadGuestTeam(*pfad);
            if (!r.Fehler.isEmpty()) {
                m_u.Dialoge.MessageDlg(r.Fehler, MsgType::Error);
                return;
            }
            dialog.SetZeilen(r.Zeilen);
        },
        [this, gsAnfrage](TFGast &dialog) {
            const auto pfad = m_u.Dialoge.SaveFileName(gsAnfrage(QStringLiteral("Speichern der Gastmannschaft")));
            if (!pfad)
                return;
            const QString fehler = SaveGuestTeam(*pfad, dialog.Zeilen());
            if (!fehler.isEmpty())
                m_u.Dialoge.MessageDlg(fehler, MsgType::Error);
        });
    if (gast.Bearbeiten(m_w.Gast)) {
        ShowTeam(false);
        SetModified(true);
    }
}

void TMDIChild::EditHeader()
{
    const TKopfdaten vorher = m_w.Kopf;
    TKopfdaten texte = vorher;
    EditHeaderData(texte, this);
    if (KopfdatenUebernehmen(vorher, texte, m_w.Gast))
        SetModified(true);
    m_w.Kopf = texte;
    KopfZeigen();
}

void TMDIChild::SortTeams()
{
    SortTeamByTotal(m_w.Heim, m_w.Mannschaftstaerke);
    SortTeamByTotal(m_w.Gast, m_w.Mannschaftstaerke);
    ShowTeam(true);
    ShowTeam(false);
}

bool TMDIChild::CanCloseChild()
{
    m_geschlossen = false;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
    return m_geschlossen;
}

void TMDIChild::closeEvent(QCloseEvent *event)
{
    if (m_geaendert) {
        const MsgResult antwort =
            m_u.Dialoge.MessageDlg(QStringLiteral("Möchten Sie die Änderrungen In ") + windowTitle() +
                                       QStringLiteral(" speichern ?"),
                                   MsgType::Confirmation, mbYes | mbNo | mbCancel);
        if (antwort == MsgResult::Yes)
            SaveCompetition();
        // A save that did not happen (cancelled or failed) keeps the window.
        if (antwort == MsgResult::Cancel || antwort == MsgResult::None || (antwort == MsgResult::Yes && m_geaendert)) {
            event->ignore();
            return;
        }
    }
    m_geschlossen = true;
    event->accept();
}

int TMDIChild::ErfassungsPlatz(QTableWidget *grid, QPoint punkt) const
{
    const int zeile = grid->rowAt(punkt.y());
    if (grid->columnAt(punkt.x()) != 0 || zeile < 2 || zeile - 1 > m_w.Plaetze())
        return 0;
    return zeile - 1;
}

void TMDIChild::VonHandErfassen(TYTeilnehmer &t, bool serien)
{
    TFSchusseingabe eingabe(m_u.Dialoge, this);
    TSchusseingabeModell &m = eingabe.Modell();
    m.Schuesse = t.Schuesse;
    m.Serie = t.Serie;
    m.Name = t.Name;
    m.Zeilen = kMaxSerien;
    m.SchussProSerie = m_w.Schussanzahl_Serie;
    m.Modus = serien ? TEingabemodus::Serien : TEingabemodus::Einzelschuss;
    eingabe.PrepareEntry();
    if (eingabe.exec() != QDialog::Accepted)
        return;
    t.Schuesse = m.Schuesse;
    if (serien)
        t.Serie = m.Serie;
    else
        SerienBerechnen(t, m_w.Schussanzahl, m_w.Schussanzahl_Serie);
}

void TMDIChild::MaschineErfassen(TYTeilnehmer &t, QTableWidget *grid, int platz)
{
    if (!m_u.Ringlesen)
        return;
    TFormRinglesen &fenster = m_u.Ringlesen();
    TRinglesen &lesen = fenster.Logik();
    // The match's machine settings, read afresh for every reading.
    const TKommandoZerlegung z = KommandoZerlegen(m_w.Einstellkommando);
    if (!z.Meldung.isEmpty())
        m_u.Dialoge.MessageDlg(z.Meldung, MsgType::Warning);
    lesen.Geraeteeinstellung = z.Einstellung;
    const QTableWidgetItem *zelle = grid->item(platz + 1, 1);
    lesen.SetNamenszeile((zelle ? zelle->text() : t.Name).replace(QLatin1Char('\r'), QStringLiteral("  ")));
    // The team (row 0 of the same grid) goes onto the shot sheet.
    const QTableWidgetItem *mannschaft = grid->item(0, 1);
    lesen.Mannschaftsname = mannschaft ? mannschaft->text() : QString();
    fenster.Scheibe1->SchuesseSetzen(t.Schuesse);
    lesen.Fortsetzen = true;
    lesen.SetOnSpeichern({});
    fenster.exec();
    // Whatever closed the window: the shots in its target are the shooter's.
    t.Schuesse = fenster.Scheibe1->Ziel().Schuesse();
    SerienBerechnen(t, m_w.Schussanzahl, m_w.Schussanzahl_Serie);
}

void TMDIChild::Erfassen(bool heim, int platz)
{
    if (platz < 1 || platz > kMaxTeilnehmer)
        return;
    TyMannschaft &m = heim ? m_w.Heim : m_w.Gast;
    TYTeilnehmer &t = m.Platz(platz);
    if (t.Name.isEmpty())
        return;
    const TErfassung modus = ErfassungAusText(m_w.Kopf[KopfErfassung]);
    if (modus == TErfassung::Ringlesegeraet)
        MaschineErfassen(t, heim ? StringGrid1 : StringGrid2, platz);
    else
        VonHandErfassen(t, modus == TErfassung::SerienManuell);
    ShowTeam(heim);
}

bool TMDIChild::eventFilter(QObject *watched, QEvent *event)
{
    const bool grid = watched == StringGrid1 || watched == StringGrid2;
    const bool zellen = watched == StringGrid1->viewport() || watched == StringGrid2->viewport();
    if (zellen && event->type() == QEvent::Resize && m_offen) {
        // Laid out when the cells' own area has its new size: the window's
        // resize comes before its grids have theirs.
        LayoutGrid(watched == StringGrid1->viewport() ? StringGrid1 : StringGrid2);
        return false;
    }
    if (zellen && event->type() == QEvent::MouseMove) {
        // A capture handle shows its own pointer; the guest team's name,
        // which opens its dialog, a hand.
        QTableWidget *g = watched == StringGrid1->viewport() ? StringGrid1 : StringGrid2;
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        const bool name = g == StringGrid2 && g->rowAt(p.y()) == 0 && g->columnAt(p.x()) == 1;
        g->viewport()->setCursor(name                           ? Qt::PointingHandCursor
                                 : ErfassungsPlatz(g, p) > 0 ? Qt::UpArrowCursor
                                                                : Qt::ArrowCursor);
        return false;
    }
    if (zellen && event->type() == QEvent::MouseButtonPress) {
        SetModified(true);
        auto *maus = static_cast<QMouseEvent *>(event);
        const QPoint p = maus->position().toPoint();
        if (watched == StringGrid2->viewport() && StringGrid2->rowAt(p.y()) == 0) {
            EditGuestTeam();
            return true;
        }
        QTableWidget *g = watched == StringGrid1->viewport() ? StringGrid1 : StringGrid2;
        if (const int platz = ErfassungsPlatz(g, p); platz > 0 && maus->button() == Qt::LeftButton) {
            g->setCurrentCell(platz + 1, 1);
            Erfassen(g == StringGrid1, platz);
            return true;
        }
        return false;
    }
    if (grid && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // Keys only mark the match changed. A release counts only when its
        // key went down in the grid: the release of the Return that
        // confirmed the save dialog reaches the grid after the save.
        const int taste = static_cast<QKeyEvent *>(event)->key();
        if (event->type() == QEvent::KeyPress) {
            m_gedrueckt.insert(taste);
            SetModified(true);
        } else if (m_gedrueckt.remove(taste)) {
            SetModified(true);
        }
        return true;
    }
    const bool status = watched == StatusBar2 || std::find(std::begin(Panel), std::end(Panel), watched) != std::end(Panel);
    if (status && event->type() == QEvent::MouseButtonPress && m_offen) {
        EditHeader();
        return true;
    }
    return TWettkampfFenster::eventFilter(watched, event);
}

} // namespace orvo::liga
