/*
 * Builds the final's window in code and keeps its controls in step with TFinalDurchgang, which
 * runs the final. The logic signals Geaendert, and these signals are gathered into one deferred
 * Aktualisieren that copies the status panels, memo, spin box, row fields and ranking list from
 * the logic. On the "Manuell" page one row is edited through a navigator. m_geaendert (typed) and
 * m_neu (inserted) mark unsaved input, which Speichern hands to TFinale before paging, switching
 * tabs or closing. m_folgen marks changes the window makes itself, so the tab and spin-box
 * handlers do not send them back to the logic.
 */
#include "results/fenster/finale/tffinale.h"

#include "platform/delphi.h"
#include "shared/fenster/targets/scheibe.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Pattern #0.0#: at least one digit before the point and one after it, and a second decimal only
// when needed, so 95 gives 95.0 and 9.75 gives 9.75.
QString Zahl(double wert) { return FormatFloat(QStringLiteral("#0.0#"), wert); }

QLineEdit *Anzeige(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // NoFocus keeps these read-only fields out of the tab order.
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(110);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

void TKlickStatusBar::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, and only a left-button release emits Geklickt. The panels are
    // transparent to the mouse, so clicks on them land here.
    QStatusBar::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Geklickt();
}

TFFinale::TFFinale(TFinale &finale, TFRMAnsteuerung &treiber, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_finale(finale), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFFinale"));
    setWindowTitle(QStringLiteral("Finale durchführen: ") + finale.Disziplin().Titel);
    auto *haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 4, 4, 0);

    // --- menu
    MainMenu1 = new QMenuBar(this);
    QMenu *datei = MainMenu1->addMenu(QStringLiteral("&Datei"));
    Finalteilnehmerermitteln1 = datei->addAction(kTextFinalteilnehmerErmitteln);
    Finalteilnehmerermitteln1->setObjectName(QStringLiteral("Finalteilnehmerermitteln1"));
    datei->addSeparator();
    Schliessen1 = datei->addAction(QStringLiteral("Schließen"));
    Schliessen1->setObjectName(QStringLiteral("Schliessen1"));
    Schliessen1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Hilfe1 = MainMenu1->addAction(QStringLiteral("       Hilfe"));
    Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
    haupt->setMenuBar(MainMenu1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    haupt->addWidget(PageControl1, 1);

    // --- "Auswertung"
    auto *auswertung = new QWidget;
    auto *aLayout = new QHBoxLayout(auswertung);
    auto *links = new QVBoxLayout;
    Panel1 = new QLabel(QStringLiteral("Name"), auswertung);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    QFont gross = Panel1->font();
    gross.setPointSize(gross.pointSize() + 4);
    gross.setBold(true);
    Panel1->setFont(gross);
    links->addWidget(Panel1);
    Scheibe1 = new TScheibe(auswertung);
    Scheibe1->setObjectName(QStringLiteral("Scheibe1"));
    Scheibe1->setMinimumSize(360, 360);
    links->addWidget(Scheibe1, 1);
    aLayout->addLayout(links, 1);
    auto *rechts = new QVBoxLayout;
    auto *felder = new QFormLayout;
    UpDown1 = new QSpinBox(auswertung);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // One value per final shot, 1 to kFinalschuesse.
    UpDown1->setRange(1, kFinalschuesse);
    felder->addRow(QStringLiteral("Finalschuss"), UpDown1);
    DBEditVorkampf = Anzeige(auswertung, QStringLiteral("DBEditVorkampf"));
    DBEditStand = Anzeige(auswertung, QStringLiteral("DBEditStand"));
    DBEditFinale = Anzeige(auswertung, QStringLiteral("DBEditFinale"));
    DBEditGesamt = Anzeige(auswertung, QStringLiteral("DBEditGesamt"));
    felder->addRow(QStringLiteral("Vorkampf"), DBEditVorkampf);
    felder->addRow(QStringLiteral("Stand"), DBEditStand);
    felder->addRow(QStringLiteral("Finale"), DBEditFinale);
    felder->addRow(QStringLiteral("Gesamt"), DBEditGesamt);
    rechts->addLayout(felder);
    Memo1 = new QPlainTextEdit(auswertung);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumWidth(220);
    rechts->addWidget(Memo1, 1);
    aLayout->addLayout(rechts);
    PageControl1->addTab(auswertung, QStringLiteral("Auswertung"));

    // --- "Rangliste"
    Rangliste1 = new QListWidget;
    Rangliste1->setObjectName(QStringLiteral("Rangliste1"));
    QFont fest(QStringLiteral("Monospace"));
    fest.setStyleHint(QFont::TypeWriter);
    Rangliste1->setFont(fest);
    Rangliste1->setAlternatingRowColors(true);
    PageControl1->addTab(Rangliste1, QStringLiteral("Rangliste"));

    // --- "Manuell"
    auto *manuell = new QWidget;
    auto *mLayout = new QVBoxLayout(manuell);
    auto *navi = new QHBoxLayout;
    // The buttons follow TNavi order, because button i sends TNavi(i); the symbol and hint arrays
    // must keep that order.
    const char *symbole[] = {"|<", "<", ">", ">|", "+", "-", "\u2713", "X"};
    const char *hinweise[] = {"Erster Datensatz", "Voriger Datensatz", "Nächster Datensatz", "Letzter Datensatz",
                              "Datensatz einfügen", "Datensatz löschen", "Speichern", "Abbrechen"};
    for (int i = 0; i < 8; ++i) {
        auto *k = new QToolButton(manuell);
        k->setObjectName(QStringLiteral("DBNavigator1_%1").arg(i));
        k->setText(QString::fromUtf8(symbole[i]));
        k->setToolTip(QString::fromUtf8(hinweise[i]));
        k->setMinimumWidth(32);
        connect(k, &QToolButton::clicked, this, [this, i] { Navigieren(TNavi(i)); });
        DBNavigator1[std::size_t(i)] = k;
        navi->addWidget(k);
    }
    navi->addStretch();
    mLayout->addLayout(navi);
    LabelName = new QLabel(manuell);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    LabelName->setFont(gross);
    mLayout->addWidget(LabelName);
    auto *gitter = new QGridLayout;
    // Only user typing sets m_geaendert: setText does not emit textEdited, so EditsFuellen never
    // marks a row as changed.
    const auto edit = [this, manuell](const QString &name) {
        auto *e = new QLineEdit(manuell);
        e->setObjectName(name);
        e->setMaximumWidth(90);
        connect(e, &QLineEdit::textEdited, this, [this] { m_geaendert = true; });
        return e;
    };
    EditStartnr = edit(QStringLiteral("EditStartnr"));
    EditVorkampf = edit(QStringLiteral("EditVorkampf"));
    EditStandnr = edit(QStringLiteral("EditStandnr"));
    EditStechrang = edit(QStringLiteral("EditStechrang"));
    gitter->addWidget(new QLabel(QStringLiteral("Startnr"), manuell), 0, 0);
    gitter->addWidget(EditStartnr, 1, 0);
    gitter->addWidget(new QLabel(QStringLiteral("Vorkampf"), manuell), 0, 1);
    gitter->addWidget(EditVorkampf, 1, 1);
    gitter->addWidget(new QLabel(QStringLiteral("Standnr"), manuell), 0, 2);
    gitter->addWidget(EditStandnr, 1, 2);
    gitter->addWidget(new QLabel(QStringLiteral("Stechrang"), manuell), 0, 3);
    gitter->addWidget(EditStechrang, 1, 3);
    for (int i = 0; i < kFinalschuesse; ++i) {
        EditR[std::size_t(i)] = edit(QStringLiteral("EditR%1").arg(i + 1));
        // Five shots per row, label above field. For example, i=7 (R8) puts the label in row
        // 2+(7/5)*2=4, the field in row 5, column 7%5=2.
        gitter->addWidget(new QLabel(QStringLiteral("R%1").arg(i + 1), manuell), 2 + (i / 5) * 2, i % 5);
        gitter->addWidget(EditR[std::size_t(i)], 3 + (i / 5) * 2, i % 5);
    }
    // Column 5 takes the spare width, so the five shot columns stay packed to the left.
    gitter->setColumnStretch(5, 1);
    mLayout->addLayout(gitter);
    mLayout->addStretch();
    PageControl1->addTab(manuell, QStringLiteral("Manuell"));

    // --- status bar
    StatusBar1 = new TKlickStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < StatusBar1Panel.size(); ++i) {
        StatusBar1Panel[i] = new QLabel(StatusBar1);
        StatusBar1Panel[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        // Panel 2 is narrower than the others but is the only one that stretches.
        StatusBar1Panel[i]->setMinimumWidth(i == 2 ? 220 : 260);
        // Clicks go to the bar.
        StatusBar1Panel[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        StatusBar1->addWidget(StatusBar1Panel[i], i == 2 ? 1 : 0);
    }
    StatusBar1Panel[1]->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #00307a; }"));
    haupt->addWidget(StatusBar1);

    // Created after Scheibe1 because the logic works on its target.
    m_logik = std::make_unique<TFinalDurchgang>(finale, treiber, Scheibe1->Ziel(), dialoge, this);
    connect(m_logik.get(), &TFinalDurchgang::Geaendert, this, &TFFinale::Geaendert);
    // A page change asked for by the logic is made with m_folgen set, so SeiteGewechselt does not
    // report it back.
    connect(m_logik.get(), &TFinalDurchgang::SeiteGeaendert, this, [this](TFinalSeite seite) {
        m_folgen = true;
        PageControl1->setCurrentIndex(int(seite));
        m_folgen = false;
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFFinale::SeiteGewechselt);
    connect(StatusBar1, &TKlickStatusBar::Geklickt, this, [this] { m_logik->StatusKlick(); });
    connect(Finalteilnehmerermitteln1, &QAction::triggered, this, [this] { m_logik->FinalteilnehmerErmitteln(); });
    // The flag tells done() that the window was closed through the menu; done passes it to the
    // logic and clears it.
    connect(Schliessen1, &QAction::triggered, this, [this] {
        m_ueberMenue = true;
        close();
    });
    connect(Hilfe1, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(kHilfeFinalvorbereitung); });
    // Only user changes reach the logic; Aktualisieren sets the value with m_folgen set.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int k) {
        if (!m_folgen)
            m_logik->SetFinalschuss(k);
    });
    resize(1000, 680);
}

TFFinale::~TFFinale() = default;

void TFFinale::Oeffnen(const TRMEinstellung &geraeteeinstellung, bool rangliste)
{
    m_ueberMenue = false;
    // The settings and target type are set before Aktivieren, so the logic starts with them.
    m_logik->Geraeteeinstellung = geraeteeinstellung;
    Scheibe1->SetScheibentype(geraeteeinstellung.Scheibe);
    m_logik->Aktivieren();
    const TFinalSeite seite = rangliste ? TFinalSeite::Rangliste : TFinalSeite::Manuell;
    // The tab is set silently and the logic is told directly, so SeiteWechseln runs exactly once
    // even when the index does not change.
    m_folgen = true;
    PageControl1->setCurrentIndex(int(seite));
    m_folgen = false;
    m_logik->SeiteWechseln(seite);
    Aktualisieren();
}

void TFFinale::done(int r)
{
    if (m_geaendert && PageControl1->currentIndex() == int(TFinalSeite::Manuell) && !Speichern())
        m_geaendert = false;   // the bad input was told; closing drops it
    // Accept, reject and closing the window all end here, so the logic's Schliessen runs on each
    // of them.
    m_logik->Schliessen(m_ueberMenue);
    m_ueberMenue = false;
    QDialog::done(r);
}

void TFFinale::SeiteGewechselt(int index)
{
    if (m_folgen)
        return;
    // A row typed on "Manuell" is saved when the page is left.
    if ((m_geaendert || m_neu) && !Speichern()) {
        // A failed save snaps back to "Manuell" silently, and the logic hears nothing of the
        // attempted change.
        m_folgen = true;
        PageControl1->setCurrentIndex(int(TFinalSeite::Manuell));
        m_folgen = false;
        return;
    }
    m_logik->SeiteWechseln(TFinalSeite(index));
}

void TFFinale::Geaendert()
{
    // Gathers a burst of Geaendert signals into one refresh at the next event-loop pass.
    // Aktualisieren clears the flag itself.
    if (m_aktualisierenGeplant)
        return;
    m_aktualisierenGeplant = true;
    QTimer::singleShot(0, this, [this] { Aktualisieren(); });
}

void TFFinale::Aktualisieren()
{
    m_aktualisierenGeplant = false;
    const TFinalDurchgang &l = *m_logik;
    StatusBar1Panel[0]->setText(l.Panel0());
    StatusBar1Panel[1]->setText(l.Panel1());
    StatusBar1Panel[2]->setText(l.Panel2());
    Panel1->setText(l.Name());
    const QString memo = l.Memo().join(QLatin1Char('\n'));
    // Replaced only when the text differs, so an unchanged memo keeps its scroll position.
    if (Memo1->toPlainText() != memo)
        Memo1->setPlainText(memo);
    m_folgen = true;
    UpDown1->setValue(l.Finalschuss());
    m_folgen = false;
    const bool laeuft = l.FinalLaeuft();
    // While a final runs, the shot choice, tab switching and participant search are locked.
    UpDown1->setEnabled(!laeuft);
    PageControl1->tabBar()->setEnabled(!laeuft);
    Finalteilnehmerermitteln1->setEnabled(!laeuft);

    const int zeile = l.AktuelleZeile();
    // A row outside the list, such as -1 or any row of an empty list, blanks the fields.
    const bool da = zeile >= 0 && zeile < int(l.Zeilen().size());
    const TFinalZeile leer;
    const TFinalZeile &z = da ? l.Zeilen()[std::size_t(zeile)] : leer;
    DBEditVorkampf->setText(da ? Zahl(z.Vorkampf) : QString());
    DBEditStand->setText(da ? QString::number(z.Standnr) : QString());
    DBEditFinale->setText(da ? Zahl(z.FinErg) : QString());
    DBEditGesamt->setText(da ? Zahl(z.Summe) : QString());
    RanglisteFuellen();
    // The edits are refilled only when no typing and no new row are pending, so a refresh from the
    // logic cannot overwrite input.
    if (!m_geaendert && !m_neu)
        EditsFuellen();
    Scheibe1->update();
}

void TFFinale::RanglisteFuellen()
{
    // Rebuilt from scratch on each refresh. Every entry spans several lines: the name (with
    // KurzName), ErgText, then preliminary, final, sum and stand, plus Stechrang when it is set.
    Rangliste1->clear();
    for (const TFinalZeile &z : m_logik->Zeilen()) {
        QString text = z.Name();
        if (!z.KurzName.isEmpty())
            text += QStringLiteral("  (") + z.KurzName + QLatin1Char(')');
        text += QLatin1Char('\n') + ErgText(z) + QLatin1Char('\n') + QStringLiteral("VK: ") + Zahl(z.Vorkampf)
                + QStringLiteral("   Fi: ") + Zahl(z.FinErg) + QStringLiteral("   ") + Zahl(z.Summe)
                + QStringLiteral("   Stand ") + QString::number(z.Standnr);
        if (z.Stechrang)
            text += QStringLiteral("   Stechrang ") + QString::number(*z.Stechrang);
        Rangliste1->addItem(text);
    }
}

void TFFinale::EditsFuellen()
{
    const TFinalDurchgang &l = *m_logik;
    const int zeile = l.AktuelleZeile();
    const bool da = zeile >= 0 && zeile < int(l.Zeilen().size());
    const TFinalZeile leer;
    const TFinalZeile &z = da ? l.Zeilen()[std::size_t(zeile)] : leer;
    LabelName->setText(da ? z.Name() : QString());
    EditStartnr->setText(da ? QString::number(z.Startnr) : QString());
    EditVorkampf->setText(da ? Zahl(z.Vorkampf) : QString());
    EditStandnr->setText(da ? QString::number(z.Standnr) : QString());
    EditStechrang->setText(da && z.Stechrang ? QString::number(*z.Stechrang) : QString());
    for (int i = 0; i < kFinalschuesse; ++i) {
        const auto &r = z.R[std::size_t(i)];
        // A shot field shows text only when the row exists and the shot is present with a value,
        // written with one decimal.
        EditR[std::size_t(i)]->setText(da && z.SchussVorhanden(i + 1) && r ? FormatFloat(QStringLiteral("0.0"), *r)
                                                                            : QString());
    }
    // With no current row, the edits stay disabled unless a new row is being entered.
    for (QLineEdit *e : {EditStartnr, EditVorkampf, EditStandnr, EditStechrang})
        e->setEnabled(da || m_neu);
    for (QLineEdit *e : EditR)
        e->setEnabled(da || m_neu);
}

bool TFFinale::Speichern()
{
    // Returns true with nothing to save, so callers can always save before moving on.
    if (!m_geaendert && !m_neu)
        return true;
    if (!m_geaendert) {
        // A new row left untouched is dropped, as the navigator does.
        m_neu = false;
        EditsFuellen();
        return true;
    }
    const TFinalDurchgang &l = *m_logik;
    const int zeile = l.AktuelleZeile();
    TFinalEingabe e;
    // A new row is sent with SchId 0; otherwise the current row's SchId names the record to
    // change.
    e.SchId = !m_neu && zeile >= 0 && zeile < int(l.Zeilen().size()) ? l.Zeilen()[std::size_t(zeile)].SchId : 0;
    // The texts are handed over unparsed and ZeileSpeichern checks them. On false both flags stay
    // set, so the input is kept.
    e.Startnr = EditStartnr->text();
    e.Vorkampf = EditVorkampf->text();
    e.Standnr = EditStandnr->text();
    e.Stechrang = EditStechrang->text();
    for (int i = 0; i < kFinalschuesse; ++i)
        e.R[std::size_t(i)] = EditR[std::size_t(i)]->text();
    int id = 0;
    if (!m_finale.ZeileSpeichern(e, &id))
        return false;
    m_geaendert = false;
    m_neu = false;
    // After the save the rows are read again, and the record with the id ZeileSpeichern returned
    // becomes current, wherever it now sits. If no row has that id, the current row stays as the
    // logic left it.
    m_logik->ZeilenNeuLesen();
    for (std::size_t i = 0; i < m_logik->Zeilen().size(); ++i)
        if (m_logik->Zeilen()[i].SchId == id)
            m_logik->SetAktuelleZeile(int(i));
    Aktualisieren();
    return true;
}

void TFFinale::Navigieren(TNavi knopf)
{
    TFinalDurchgang &l = *m_logik;
    const int anzahl = int(l.Zeilen().size());
    const int zeile = l.AktuelleZeile();
    switch (knopf) {
    case nbPost:
        // The result is ignored; a failed save leaves the input and flags as they were.
        Speichern();
        return;
    case nbCancel:
        // Cancel drops the typed values and shows the stored row again.
        m_geaendert = false;
        m_neu = false;
        EditsFuellen();
        return;
    case nbInsert:
        // A pending row is saved before the fields are emptied; a failed save keeps the old input.
        if (!Speichern())
            return;
        m_neu = true;
        m_geaendert = false;
        for (QLineEdit *e : {EditStartnr, EditVorkampf, EditStandnr, EditStechrang})
            e->clear();
        for (QLineEdit *e : EditR)
            e->clear();
        LabelName->setText(QStringLiteral("Neuer Finalteilnehmer"));
        for (QLineEdit *e : {EditStartnr, EditVorkampf, EditStandnr, EditStechrang})
            e->setEnabled(true);
        for (QLineEdit *e : EditR)
            e->setEnabled(true);
        EditStartnr->setFocus();
        return;
    case nbDelete:
        // Delete does nothing on a new row or without a current row, and it asks for confirmation
        // first.
        if (m_neu || zeile < 0 || zeile >= anzahl)
            return;
        if (m_dialoge.MessageDlg(QStringLiteral("Datensatz löschen?"), MsgType::Confirmation, mbOK | mbCancel)
            != MsgResult::Ok)
            return;
        // Clearing m_geaendert keeps typing in the deleted row from being saved later. The rows
        // are read again only when the delete succeeded.
        m_geaendert = false;
        if (m_finale.ZeileLoeschen(l.Zeilen()[std::size_t(zeile)].SchId))
            l.ZeilenNeuLesen();
        Aktualisieren();
        return;
    default:
        break;
    }
    // Moving saves first; a failed save keeps the current row.
    if (!Speichern())
        return;
    // The target is clamped. With 5 rows and row 4 current, Next stays at 4, and Prior from row 0
    // stays at 0. With no rows, First gives 0 and Last gives -1, and the fill code shows both as
    // no row.
    int ziel = zeile;
    if (knopf == nbFirst)
        ziel = 0;
    else if (knopf == nbPrior)
        ziel = std::max(0, zeile - 1);
    else if (knopf == nbNext)
        ziel = std::min(anzahl - 1, zeile + 1);
    else if (knopf == nbLast)
        ziel = anzahl - 1;
    l.SetAktuelleZeile(ziel);
    EditsFuellen();
    Aktualisieren();
}

} // namespace orvo
