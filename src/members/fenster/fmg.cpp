/*
 * Main window of the member management: the current member of TDM's member set is shown in bound
 * editors, and its detail tables in TDatenGitter grids. A user edit flags the editor's Bindung and
 * starts editing the member. The value goes to SetzeFeld when the editor is left, or in
 * EditorenUebernehmen, which the data module calls through VorSpeichern before saving. Each move
 * of the member ends in NachBewegung, which reloads editors, history, picture and list cursor
 * under m_laedt so these loads are not taken as edits. Menu entries and several buttons stay
 * hidden until a handler is set for them.
 */
#include "members/fenster/fmg.h"

#include "members/fenster/druckmenue.h"

#include "members/bilder.h"
#include "members/fenster/datengitter.h"
#include "members/fenster/tfabout.h"
#include "platform/sanduhr.h"
#include "shared/help.h"
#include "shared/fenster/images.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

// An editor bound to a field of the current member.
struct TFMG::Bindung {
    // Column of the member set this editor shows and writes back. Exactly one of the three widget
    // pointers below is set, and the methods tell the kinds apart by which one it is.
    QString feld;
    QLineEdit *zeile = nullptr;
    QPlainTextEdit *notiz = nullptr;
    QComboBox *auswahl = nullptr;
    QStringList werte;  // stored values of the choices
    // Set by a user edit. It is cleared only when SetzeFeld accepts the value or the editors are
    // reloaded, so a refused value is offered again by EditorenUebernehmen before a save.
    bool geaendert = false;
};

// The picture of the tab "Bilder" or of the permit's "Kopie".
struct TFMG::Bildanzeige {
    // True only for m_kopie: it then reads and writes the current permit row of AD_WB through
    // kKopien; otherwise the member's own pictures through kBilder.
    bool kopie = false;
    // Index into kKopien (0 front, 1 back) or kBilder (0 to 2); it is also the index of the
    // checked button in `arten`.
    int art = 0;
    QLabel *bild = nullptr;
    // The image shown or pasted; when stored it is encoded again in the format of its column.
    QImage angezeigt;
    // False when no picture could be read or it was deleted on screen; storing then writes an
    // empty blob.
    bool sichtbar = false;
    // Enabled while the picture on screen differs from the stored one (after a paste or a delete).
    // The other methods test it as the unsaved flag.
    QToolButton *speichern = nullptr;
    // One checkable button per kind, in the order of the kind indices.
    std::vector<QToolButton *> arten;
    int zeile = -1;  // the permit row whose copy is shown
};

namespace {

// Stored column and format of one picture kind; both tables below are indexed by Bildanzeige::art.
struct TBildSpalte {
    const char *spalte;
    TBildFormat format;
};
// The order matches the buttons of BilderAufbauen and the Bildart values: passport photo as JPEG,
// passport front and back as GIF.
const TBildSpalte kBilder[] = {{"bild", TBildFormat::Jpeg}, {"Passvorne", TBildFormat::Gif},
                               {"Passhinten", TBildFormat::Gif}};
// Front first, matching WaehleKopie, which sets art 0 for the front and 1 for the back.
const TBildSpalte kKopien[] = {{"Vorderseite", TBildFormat::Gif}, {"Rueckseite", TBildFormat::Gif}};

// The label's mnemonic (the letter after '&') moves the focus to `fuer`.
QLabel *Beschriftung(const QString &text, QWidget *fuer)
{
    auto *l = new QLabel(text);
    l->setBuddy(fuer);
    return l;
}

} // namespace

TFMG::TFMG(TDM &dm, IUserDialogs &dialoge, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_dialoge(dialoge), m_bild(std::make_unique<Bildanzeige>()), m_kopie(std::make_unique<Bildanzeige>())
{
    setObjectName(QStringLiteral("FMG"));
    setWindowTitle(QStringLiteral("FMG"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/logo.png")));
    // Marks the second display as the permit copy. Both displays start on kind 0 with no permit
    // row recorded.
    m_kopie->kopie = true;

    MenueAufbauen();

    // Tool bar: history, new, delete, help.
    auto *leiste = addToolBar(QStringLiteral("Mitglied"));
    leiste->setObjectName(QStringLiteral("Werkzeugleiste"));
    leiste->setMovable(false);
    leiste->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click goes one member back, and the drop-down lists the history. The button stays disabled
    // until HistorieZeigen finds a step back.
    m_zurueck = Werkzeug(QStringLiteral("Zurück"), QStringLiteral("Zurueck"),
                         QStringLiteral("Zum vorher angezeigten Mitglied zurück"), QStringLiteral("zurueck"));
    // Filled by HistorieZeigen after each move of the member shown on the Einzeldaten page.
    m_historieMenue = new QMenu(m_zurueck);
    m_historieMenue->setObjectName(QStringLiteral("Historie"));
    m_zurueck->setMenu(m_historieMenue);
    m_zurueck->setPopupMode(QToolButton::MenuButtonPopup);
    m_zurueck->setEnabled(false);
    connect(m_zurueck, &QToolButton::clicked, this, &TFMG::Zurueck);
    m_neu = Werkzeug(QStringLiteral("Neu"), QStringLiteral("Neu"), QStringLiteral("Ein neues Mitglied anlegen"),
                     QStringLiteral("neu"));
    connect(m_neu, &QToolButton::clicked, this, &TFMG::NeuesMitglied);
    m_loeschen = Werkzeug(QStringLiteral("Löschen"), QStringLiteral("Loeschen"),
                          QStringLiteral("Das angezeigte Mitglied mit allen seinen Daten löschen"),
                          QStringLiteral("loeschen"));
    connect(m_loeschen, &QToolButton::clicked, this, &TFMG::MitgliedLoeschen);
    leiste->addWidget(m_zurueck);
    leiste->addWidget(m_neu);
    leiste->addWidget(m_loeschen);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_Neues Mitglied.htm")));

    // The outer tabs.
    m_seiten = new QTabWidget;
    m_seiten->setObjectName(QStringLiteral("Seiten"));
    auto *einzeldaten = new QWidget;
    auto *einzelLayout = new QVBoxLayout(einzeldaten);
    einzelLayout->setContentsMargins(4, 4, 4, 4);
    einzelLayout->addWidget(KopfAufbauen());
    // The order of the addTab calls fixes the indices that the Reiter values (ReiterBilder,
    // ReiterWaffen, ...) are compared with. The pages of m_seiten match the Seite values in the
    // same way.
    m_reiter = new QTabWidget;
    m_reiter->setObjectName(QStringLiteral("Reiter"));
    m_reiter->setDocumentMode(true);
    m_reiter->addTab(PersonenAufbauen(), QStringLiteral("Personen-Daten"));
    m_reiter->addTab(AbrechnungAufbauen(), QStringLiteral("Abrechnung"));
    m_reiter->addTab(AktivitaetenAufbauen(), QStringLiteral("Aktivitäten"));
    m_reiter->addTab(EhrungenAufbauen(), QStringLiteral("Ehrungen"));
    m_reiter->addTab(WaffenAufbauen(), QStringLiteral("Waffenbesitzkarte(n)"));
    m_reiter->addTab(BilderAufbauen(), QStringLiteral("Bilder"));
    einzelLayout->addWidget(m_reiter, 1);
    m_seiten->addTab(einzeldaten, QStringLiteral("Einzeldaten"));
    m_seiten->addTab(ListeAufbauen(), QStringLiteral("Liste aller Mitglieder"));
    m_seiten->addTab(GefiltertAufbauen(), QStringLiteral("Gefilterte Liste"));
    setCentralWidget(m_seiten);
    statusBar()->setObjectName(QStringLiteral("Statuszeile"));

    // Leaving an inner tab saves the member's pending detail rows.
    int vorherigerReiter = 0;
    // vorherigerReiter lives inside this mutable lambda, which thus remembers the tab being left.
    // It starts at 0, the first tab shown.
    connect(m_reiter, &QTabWidget::currentChanged, this, [this, vorherigerReiter](int reiter) mutable {
        // An unsaved picture belongs to the tab being left and is stored before the detail rows
        // are saved.
        if (vorherigerReiter == ReiterBilder && m_bild->speichern->isEnabled())
            BildSichern(*m_bild);
        if (vorherigerReiter == ReiterWaffen && m_kopie->speichern->isEnabled())
            BildSichern(*m_kopie);
        DetailsSpeichern();
        vorherigerReiter = reiter;
        // Member pictures are read from the database only when their tab comes up.
        if (reiter == ReiterBilder)
            BildZeigen(*m_bild);
    });
    connect(m_seiten, &QTabWidget::currentChanged, this, [this](int seite) {
        // "Neu" and "Löschen" work on the member list, not on the filtered one.
        m_neu->setEnabled(seite != SeiteGefiltert);
        m_loeschen->setEnabled(seite != SeiteGefiltert);
        // Coming to the list puts its cursor on the current member's row, which may have changed
        // on other pages.
        if (seite == SeiteListe && m_dm.ADMg().Zeile() >= 0)
            m_liste->setCurrentIndex(m_dm.ADMg().Liste()->index(m_dm.ADMg().Zeile(), 0));
    });

    // The data module's handlers: editors handed over before a save, an
    // unsaved picture stored before the member changes, then the history.
    m_dm.ADMg().VorSpeichern = [this] { return EditorenUebernehmen(); };
    // Only the inner tab on screen is checked, since leaving a tab already stores its picture.
    // Returns false when that store fails.
    m_dm.VorMitgliedWechsel = [this] {
        if (m_reiter->currentIndex() == ReiterBilder && m_bild->speichern->isEnabled())
            return BildSichern(*m_bild);
        if (m_reiter->currentIndex() == ReiterWaffen && m_kopie->speichern->isEnabled())
            return BildSichern(*m_kopie);
        return true;
    };
    // Each move of the member and each change of its edit state refresh the editors and buttons.
    connect(&m_dm.ADMg(), &TMitglieder::NachBewegung, this, &TFMG::NachBewegung);
    connect(&m_dm.ADMg(), &TMitglieder::ZustandGeaendert, this, &TFMG::ZustandGeaendert);
    // Refusals from the data module show as an error box, and its warnings as a warning box.
    connect(&m_dm, &TDM::Abgelehnt, this, &TFMG::Melden);
    connect(&m_dm, &TDM::Warnung, this,
            [this](const QString &text) { m_dialoge.MessageDlg(text, MsgType::Warning, mbOK); });
    // When the permit changes, an unsaved copy is first stored for the permit
    // it belongs to, then the new permit's copy is shown.
    connect(&m_dm.AD_WB(), &TDatenTabelle::AktuelleZeileGewechselt, this, [this](int zeile) {
        // m_kopie->zeile is the permit the unsaved copy was read, pasted or deleted for.
        // BildSichern writes to that row, not to the new current one.
        if (m_kopie->speichern->isEnabled() && m_kopie->zeile != zeile)
            BildSichern(*m_kopie);
        // The copy is reloaded only when its sub-tab (index 1, "Kopie") is shown.
        if (m_waffenReiter->currentIndex() == 1)
            BildZeigen(*m_kopie);
    });
    // When the fee level table is reset, the choices of Beitragsstufe are refilled.
    connect(&m_dm.ADBeitragsst(), &QAbstractItemModel::modelReset, this, &TFMG::BeitragsstufenLaden);

    // Fee levels come first, so loading the editors can select the member's stored level. With a
    // connection, NachBewegung also fills the history and the list cursor; without one,
    // EditorenLaden leaves every editor disabled.
    BeitragsstufenLaden();
    if (m_dm.Verbunden())
        NachBewegung();
    else
        EditorenLaden();
    ZustandGeaendert();
    resize(1280, 720);
}

TFMG::~TFMG()
{
    // Both handlers capture this; clearing them keeps the data module from calling into the window
    // after it is destroyed.
    m_dm.ADMg().VorSpeichern = nullptr;
    m_dm.VorMitgliedWechsel = nullptr;
}

// ---------------------------------------------------------------- building

QToolButton *TFMG::Werkzeug(const QString &text, const QString &name, const QString &hinweis, const QString &symbol)
{
    // Made without a parent; the layout it is added to gives it one.
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    // Tool buttons are clicked or reached by their key, not by the tab key.
    b->setFocusPolicy(Qt::NoFocus);
    // An empty symbol leaves the button without an icon, as for the picture kinds and the filter
    // buttons.
    if (!symbol.isEmpty())
        b->setIcon(TFImages::Icon(symbol));
    Hinweis(b, hinweis);
    return b;
}

void TFMG::Hinweis(QWidget *w, const QString &text)
{
    w->setToolTip(text);
    // The status line shows the long hint, prefixed by one blank.
    w->setStatusTip(QLatin1Char(' ') + text);
}

QToolButton *TFMG::Hilfeknopf(const QString &topic)
{
    // The object name carries the topic, so help buttons on different pages can be told apart by
    // name.
    auto *b = Werkzeug(QStringLiteral("Hilfe"), QStringLiteral("Hilfe_") + topic, QStringLiteral("Hilfe zu diesem Teil"),
                       QStringLiteral("hilfe"));
    b->setProperty("hilfethema", topic);
    connect(b, &QToolButton::clicked, this, [this, topic] { m_dialoge.ShowHelpTopic(topic); });
    return b;
}

QToolButton *TFMG::Druckknopf(const QString &name, const QString &gruppe)
{
    // The print drop-downs list the report designs of their group; they are
    // shown once the print part is bound.
    QToolButton *b = NeuerDruckknopf(name, gruppe, this);
    // Collected so SetzeDruckquelle can bind every print button of the window at once.
    m_druckknoepfe.push_back(b);
    return b;
}

void TFMG::SetzeDruckquelle(const TDruckquelle &quelle)
{
    // DruckmenueBinden skips a button that is already bound, so a later call with another source
    // leaves the first binding in place.
    for (QToolButton *b : m_druckknoepfe)
        DruckmenueBinden(b, quelle);
}

void TFMG::MenueAufbauen()
{
    // A null menu puts the entry straight on the menu bar (Aktivitäten, Ehrungen, Klassen). Each
    // entry starts hidden and is registered in m_menue under its name for Menue and
    // SetzeMenueHandler.
    auto eintrag = [this](QMenu *menue, const QString &text, const QString &name) {
        QAction *a = menue ? menue->addAction(text) : menuBar()->addAction(text);
        a->setObjectName(name);
        a->setVisible(false);
        m_menue[name] = a;
        return a;
    };
    QMenu *datei = menuBar()->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("MenueDatei"));
    eintrag(datei, QStringLiteral("Programm beenden"), mgmenue::ProgrammBeenden);
    QMenu *abrechnung = menuBar()->addMenu(QStringLiteral("Abrechnung"));
    abrechnung->setObjectName(QStringLiteral("MenueAbrechnung"));
    eintrag(abrechnung, QStringLiteral("Beitragsstufen"), mgmenue::Beitragsstufen);
    eintrag(abrechnung, QStringLiteral("Beiträge ausrechnen"), mgmenue::BeitraegeAusrechnen);
    eintrag(abrechnung, QStringLiteral("Umbuchen auf andere (Famillien-)Mitglieder"), mgmenue::Umbuchen);
    eintrag(abrechnung, QStringLiteral("Abrechnungslauf starten"), mgmenue::Abrechnungslauf);
    eintrag(abrechnung, QStringLiteral("Diskette einlesen"), mgmenue::DisketteEinlesen);
    eintrag(abrechnung, QStringLiteral("Ergänze bei allen IBAN und BIC"), mgmenue::IbanBicErgaenzen);
    eintrag(abrechnung, QStringLiteral("Sepa-Lastschriftmandat (nur Bankeinzug) drucken"), mgmenue::SepaMandatBankeinzug);
    eintrag(abrechnung, QStringLiteral("Sepa-Lastschriftmandat (ohne Bankeinzug) drucken"),
            mgmenue::SepaMandatOhneBankeinzug);
    eintrag(nullptr, QStringLiteral("Aktivitäten"), mgmenue::Aktivitaeten);
    eintrag(nullptr, QStringLiteral("Ehrungen"), mgmenue::Ehrungen);
    eintrag(nullptr, QStringLiteral("Klassen"), mgmenue::Klassen);
    QMenu *extras = menuBar()->addMenu(QStringLiteral("Extras"));
    extras->setObjectName(QStringLiteral("MenueExtras"));
    eintrag(extras, QStringLiteral("Reports"), mgmenue::Reports);
    QMenu *import = extras->addMenu(QStringLiteral("Daten Import"));
    import->setObjectName(QStringLiteral("MenueDatenImport"));
    eintrag(import, QStringLiteral("DOS-Kalvo-Programm"), mgmenue::ImportDos);
    eintrag(import, QStringLiteral("KVRBWin-Programm"), mgmenue::ImportKvrb);
    eintrag(extras, QStringLiteral("Bankleitzahl"), mgmenue::Bankleitzahl);
    eintrag(extras, QStringLiteral("Grundeinstellungen"), mgmenue::Grundeinstellungen);
    QMenu *hilfe = menuBar()->addMenu(QStringLiteral("&?"));
    hilfe->setObjectName(QStringLiteral("MenueHilfe"));
    eintrag(hilfe, QStringLiteral("Hilfe zur Mitgliederverwaltung"), mgmenue::HilfeMitgliederverwaltung);
    eintrag(hilfe, QStringLiteral("Hilfe zur Menüleiste"), mgmenue::HilfeMenueleiste);
    eintrag(hilfe, QStringLiteral("Versionsinfo"), mgmenue::Versionsinfo);

    // These four entries get their handler here and so show at once. Every other entry stays
    // hidden until SetzeMenueHandler is called for it.
    SetzeMenueHandler(mgmenue::ProgrammBeenden, [this] { close(); });
    SetzeMenueHandler(mgmenue::HilfeMitgliederverwaltung,
                      [this] { m_dialoge.ShowHelpTopic(HelpId("Mitgliederverwaltung_Willkommen.htm")); });
    SetzeMenueHandler(mgmenue::HilfeMenueleiste,
                      [this] { m_dialoge.ShowHelpTopic(HelpId("Mitgliederverwaltung_allgemein.htm")); });
    SetzeMenueHandler(mgmenue::Versionsinfo, [this] {
        TFAbout about(this);
        about.exec();
    });
}

QAction *TFMG::Menue(const QString &name) const
{
    const auto it = m_menue.find(name);
    // nullptr for a name no entry was made for.
    return it == m_menue.end() ? nullptr : it->second;
}

void TFMG::SetzeMenueHandler(const QString &name, std::function<void()> handler)
{
    QAction *a = Menue(name);
    if (!a)
        return;
    // Earlier handlers are cut off first, so a second call replaces the handler instead of adding
    // another.
    disconnect(a, &QAction::triggered, nullptr, nullptr);
    connect(a, &QAction::triggered, this, [handler] { handler(); });
    a->setVisible(true);
    // The whole bar is recomputed, so the menu holding the entry, and any menu above it, shows now
    // too.
    MenueSichtbarkeit(menuBar()->actions());
}

QToolButton *TFMG::Knopf(const QString &name) const
{
    const auto it = m_knoepfe.find(name);
    return it == m_knoepfe.end() ? nullptr : it->second;
}

void TFMG::SetzeKnopfHandler(const QString &name, std::function<void()> handler)
{
    QToolButton *k = Knopf(name);
    if (!k)
        return;
    // As with menu entries, a new handler replaces the old one, and the button shows once it has
    // one.
    disconnect(k, &QToolButton::clicked, nullptr, nullptr);
    connect(k, &QToolButton::clicked, this, [handler] { handler(); });
    k->setVisible(true);
}

bool TFMG::EingabenUebernehmen()
{
    // Public access to EditorenUebernehmen: hands pending typed values to the member set. Returns
    // false at the first refused value.
    return EditorenUebernehmen();
}

bool TFMG::FelderSetzen(const std::vector<std::pair<QString, QVariant>> &werte)
{
    // Pending typed values go first; otherwise EditorenLaden below would overwrite them with the
    // stored ones.
    if (!EditorenUebernehmen())
        return false;
    bool ok = true;
    // SetzeFeld is called before `&& ok`, so every field is tried even after one fails; the result
    // is false if any field was refused.
    for (const auto &[feld, wert] : werte)
        ok = m_dm.ADMg().SetzeFeld(feld, wert) && ok;
    // Editors, payment controls and buttons are refreshed, since the values changed underneath
    // them.
    EditorenLaden();
    ZahlungAktualisieren();
    ZustandGeaendert();
    return ok;
}

void TFMG::GefilterteListeZeigen()
{
    // The title comes from the search set, so it names the filter that filled the list.
    m_filterTitel->setText(m_dm.ADsuche().Titel());
    ZeigeSeite(SeiteGefiltert);
}

// A menu shows when one of its entries does.
bool TFMG::MenueSichtbarkeit(const QList<QAction *> &eintraege)
{
    bool sichtbar = false;
    for (QAction *e : eintraege) {
        // Recursive: a submenu's action shows only when its submenu has a visible entry that is
        // not a separator. For example, with neither import handled, "Daten Import" stays hidden,
        // and "Extras" shows only if Reports, Bankleitzahl or Grundeinstellungen is visible.
        if (QMenu *unter = e->menu())
            e->setVisible(MenueSichtbarkeit(unter->actions()));
        sichtbar = sichtbar || (e->isVisible() && !e->isSeparator());
    }
    return sichtbar;
}

QWidget *TFMG::KopfAufbauen()
{
    auto *kopf = new QWidget;
    kopf->setObjectName(QStringLiteral("Kopf"));
    auto *l = new QGridLayout(kopf);
    l->setContentsMargins(0, 0, 0, 0);
    QLineEdit *name = Zeile(QStringLiteral("MName"));
    QLineEdit *vorname = Zeile(QStringLiteral("Vorname"));
    QLineEdit *klasse = Zeile(QStringLiteral("Klasse"));
    QLineEdit *pass = Zeile(QStringLiteral("Passnummer"));
    QLineEdit *nummer = Zeile(QStringLiteral("MG_Nr"));
    // Shown only: it cannot be typed into and is skipped by Tab.
    nummer->setReadOnly(true);
    nummer->setFocusPolicy(Qt::NoFocus);
    Hinweis(nummer, QStringLiteral("Die Mitgliedsnummer vergibt das Programm"));
    auto *klasseKnopf = new QToolButton;
    klasseKnopf->setObjectName(QStringLiteral("KlasseErmitteln"));
    klasseKnopf->setText(QStringLiteral("..."));
    Hinweis(klasseKnopf, QStringLiteral("Klassen ermitteln"));
    // Hidden until SetzeKnopfHandler, which finds it through m_knoepfe, gives it a handler.
    klasseKnopf->setVisible(false);
    klasseKnopf->setFocusPolicy(Qt::NoFocus);
    m_knoepfe[mgknopf::KlasseErmitteln] = klasseKnopf;
    // Labels go in row 0 above their editors in row 1. Column 3 holds the class button and has no
    // label.
    l->addWidget(Beschriftung(QStringLiteral("Nam&e"), name), 0, 0);
    l->addWidget(Beschriftung(QStringLiteral("V&orname"), vorname), 0, 1);
    l->addWidget(Beschriftung(QStringLiteral("Klasse"), klasse), 0, 2);
    l->addWidget(Beschriftung(QStringLiteral("Passnummer"), pass), 0, 4);
    l->addWidget(Beschriftung(QStringLiteral("Mitgliedsnr."), nummer), 0, 5);
    l->addWidget(name, 1, 0);
    l->addWidget(vorname, 1, 1);
    l->addWidget(klasse, 1, 2);
    l->addWidget(klasseKnopf, 1, 3);
    l->addWidget(pass, 1, 4);
    l->addWidget(nummer, 1, 5);
    l->setColumnStretch(0, 3);
    l->setColumnStretch(1, 3);
    l->setColumnStretch(2, 1);
    l->setColumnStretch(4, 2);
    l->setColumnStretch(5, 1);

    auto *leiste = new QHBoxLayout;
    // The '&' marks the Alt letter of each button: Alt+M, Alt+A, Alt+V and Alt+N.
    m_uebernehmen = Werkzeug(QStringLiteral("Überneh&men"), QStringLiteral("Uebernehmen"),
                             QStringLiteral("Änderungen speichern"), QStringLiteral("speichern"));
    connect(m_uebernehmen, &QToolButton::clicked, this, &TFMG::Uebernehmen);
    m_abbrechen = Werkzeug(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen"),
                           QStringLiteral("Änderungen verwerfen"), QStringLiteral("abbrechen"));
    connect(m_abbrechen, &QToolButton::clicked, this, &TFMG::Abbrechen);
    auto *vorher = Werkzeug(QStringLiteral("&Vorheriger"), QStringLiteral("Vorheriger"),
                            QStringLiteral("Vorheriges Mitglied"), QStringLiteral("zurueck"));
    connect(vorher, &QToolButton::clicked, this, [this] { m_dm.ADMg().Vorheriger(); });
    auto *naechster = Werkzeug(QStringLiteral("&Nächster"), QStringLiteral("Naechster"),
                               QStringLiteral("Nächstes Mitglied"), QStringLiteral("vor"));
    connect(naechster, &QToolButton::clicked, this, [this] { m_dm.ADMg().Naechster(); });
    leiste->addWidget(m_uebernehmen);
    leiste->addWidget(m_abbrechen);
    leiste->addWidget(vorher);
    leiste->addWidget(naechster);
    leiste->addWidget(Druckknopf(QStringLiteral("DruckenKopf"), QStringLiteral("K_Personal")));
    leiste->addStretch(1);
    l->addLayout(leiste, 2, 0, 1, 6);
    return kopf;
}

QLineEdit *TFMG::Zeile(const QString &feld)
{
    auto *e = new QLineEdit;
    e->setObjectName(feld);
    // The Bindung lives in m_bindungen as a unique_ptr, so the raw pointer kept by the lambdas
    // stays valid while the vector grows and as long as the window exists.
    auto b = std::make_unique<Bindung>();
    b->feld = feld;
    b->zeile = e;
    Bindung *p = b.get();
    m_bindungen.push_back(std::move(b));
    // textEdited comes only from the user, not from setText in EditorenLaden, so loading never
    // flags the binding.
    connect(e, &QLineEdit::textEdited, this, [this, p] { Geaendert(*p); });
    connect(e, &QLineEdit::editingFinished, this, [this, p] {
        // Hands the text over when the editor is left. A refused value keeps the flag, so
        // EditorenUebernehmen tries it again before a save.
        if (p->geaendert && !m_laedt) {
            p->geaendert = !m_dm.ADMg().SetzeFeld(p->feld, p->zeile->text());
        }
    });
    return e;
}

QPlainTextEdit *TFMG::Notiz(const QString &feld)
{
    auto *e = new QPlainTextEdit;
    e->setObjectName(feld);
    // Tab moves on instead of typing a tab character, as in the single-line editors.
    e->setTabChangesFocus(true);
    auto b = std::make_unique<Bindung>();
    b->feld = feld;
    b->notiz = e;
    Bindung *p = b.get();
    m_bindungen.push_back(std::move(b));
    // textChanged also fires on setPlainText in EditorenLaden; Geaendert ignores those calls
    // through m_laedt.
    connect(e, &QPlainTextEdit::textChanged, this, [this, p] { Geaendert(*p); });
    // QPlainTextEdit has no editingFinished signal, so eventFilter hands the text over on
    // focus-out instead.
    e->installEventFilter(this);
    return e;
}

QComboBox *TFMG::Auswahl(const QString &feld, const QStringList &texte, const QStringList &werte)
{
    auto *c = new QComboBox;
    c->setObjectName(feld);
    // texte and werte run in parallel: item i shows texte[i] and stores werte[i].
    c->addItems(texte);
    auto b = std::make_unique<Bindung>();
    b->feld = feld;
    b->auswahl = c;
    b->werte = werte;
    Bindung *p = b.get();
    m_bindungen.push_back(std::move(b));
    // activated comes only from a user choice, so selecting the stored value with setCurrentIndex
    // while loading does not fire it.
    connect(c, &QComboBox::activated, this, [this, p] {
        Geaendert(*p);
        // A choice is written at once, as a line editor is when it is left; the check keeps the
        // index inside werte.
        if (p->geaendert && p->auswahl->currentIndex() >= 0 && p->auswahl->currentIndex() < p->werte.size())
            p->geaendert = !m_dm.ADMg().SetzeFeld(p->feld, p->werte.at(p->auswahl->currentIndex()));
        // The payment controls depend on the way of payment, so they follow each choice.
        if (p->feld == QLatin1String("Zahlweise"))
            ZahlungAktualisieren();
    });
    return c;
}

bool TFMG::eventFilter(QObject *watched, QEvent *event)
{
    // A note is handed over when the user leaves it.
    if (event->type() == QEvent::FocusOut)
        for (auto &b : m_bindungen)
            if (b->notiz == watched && b->geaendert && !m_laedt)
                b->geaendert = !m_dm.ADMg().SetzeFeld(b->feld, b->notiz->toPlainText());
    return QMainWindow::eventFilter(watched, event);
}

QWidget *TFMG::PersonenAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("PersonenDaten"));
    auto *l = new QGridLayout(seite);

    auto *adresse = new QGroupBox(QStringLiteral("Anschrift"));
    auto *a = new QFormLayout(adresse);
    a->addRow(QStringLiteral("Straße"), Zeile(QStringLiteral("Strasse")));
    auto *plzOrt = new QHBoxLayout;
    QLineEdit *plz = Zeile(QStringLiteral("PLZ"));
    plz->setMaximumWidth(80);
    plzOrt->addWidget(plz);
    plzOrt->addWidget(Zeile(QStringLiteral("Ort")), 1);
    a->addRow(QStringLiteral("PLZ, Ort"), plzOrt);
    a->addRow(QStringLiteral("E-Mail"), Zeile(QStringLiteral("EMail_Adresse")));
    // The first, empty choice stands for no value.
    a->addRow(QStringLiteral("Zustellung"),
              Auswahl(QStringLiteral("Zustellung"), {QString(), QStringLiteral("Post"), QStringLiteral("Fax"), QStringLiteral("Email")},
                      {QString(), QStringLiteral("Post"), QStringLiteral("Fax"), QStringLiteral("Email")}));

    auto *telefon = new QGroupBox(QStringLiteral("Telefon"));
    auto *t = new QFormLayout(telefon);
    t->addRow(QStringLiteral("Privat"), Zeile(QStringLiteral("Tel_Privat")));
    t->addRow(QStringLiteral("Dienst"), Zeile(QStringLiteral("Tel_Dienst")));
    t->addRow(QStringLiteral("Handy"), Zeile(QStringLiteral("Tel_Handy")));
    t->addRow(QStringLiteral("Fax privat"), Zeile(QStringLiteral("Fax_Privat")));

    auto *daten = new QGroupBox(QStringLiteral("Daten"));
    auto *d = new QFormLayout(daten);
    for (const char *feld : {"Geburtsdatum", "Eintritt", "Eintritt_KVRB"}) {
        QLineEdit *e = Zeile(QString::fromLatin1(feld));
        // The placeholder shows the German date form; the editor itself sets no input check.
        e->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        e->setMaximumWidth(110);
        // Only Eintritt_KVRB gets a label of its own; the other two are labelled with their field
        // name.
        d->addRow(feld == std::string_view("Eintritt_KVRB") ? QStringLiteral("Eintritt Verband")
                                                            : QString::fromLatin1(feld),
                  e);
    }
    d->addRow(QStringLiteral("Geschlecht"), Auswahl(QStringLiteral("Geschlecht"), {QString(), QStringLiteral("w"), QStringLiteral("m")},
                                                    {QString(), QStringLiteral("w"), QStringLiteral("m")}));

    auto *zahlung = new QGroupBox(QStringLiteral("Zahlung"));
    auto *z = new QGridLayout(zahlung);
    m_zusammenMit = Zeile(QStringLiteral("ZusammenmitMgNr"));
    m_zusammenMit->setMaximumWidth(80);
    // textChanged, unlike textEdited, also fires when EditorenLaden sets the text, so the payment
    // controls follow each member loaded.
    connect(m_zusammenMit, &QLineEdit::textChanged, this, &TFMG::ZahlungAktualisieren);
    // Shown as "Rechnung" or "Bankeinzug" but stored as "R" or "B".
    m_zahlweise = Auswahl(QStringLiteral("Zahlweise"), {QString(), QStringLiteral("Rechnung"), QStringLiteral("Bankeinzug")},
                          {QString(), QStringLiteral("R"), QStringLiteral("B")});
    // Starts without choices; BeitragsstufenLaden fills it from the fee level table.
    m_beitragsstufe = Auswahl(QStringLiteral("Beitragsstufe"), {}, {});
    auto *zahlweiseLabel = Beschriftung(QStringLiteral("Zahlweise"), m_zahlweise);
    m_zahlweiseLabel = zahlweiseLabel;
    z->addWidget(Beschriftung(QStringLiteral("Zusammen mit Mitgliedsnr:"), m_zusammenMit), 0, 0);
    z->addWidget(m_zusammenMit, 0, 1);
    z->addWidget(zahlweiseLabel, 1, 0);
    z->addWidget(m_zahlweise, 1, 1);
    z->addWidget(Beschriftung(QStringLiteral("Beitragsstufe"), m_beitragsstufe), 2, 0);
    z->addWidget(m_beitragsstufe, 2, 1);

    auto *bank = new QGroupBox(QStringLiteral("Bankverbindung"));
    bank->setObjectName(QStringLiteral("Bankdaten"));
    m_bankdaten = bank;
    auto *b = new QGridLayout(bank);
    // Field and label, laid out two per grid row: entry r goes to row r/2, with the label in
    // column (r%2)*2 and the editor one column further. For example, r = 5 (BIC) lands in row 2,
    // with its label in column 2 and its editor in column 3.
    const std::pair<const char *, const char *> bankfelder[] = {
        {"BLZ", "BLZ"},           {"KontoNr", "Konto-Nr."},         {"BankBezeichnung", "Bank"},
        {"KIH_Name", "Kontoinhaber"}, {"IBAN", "IBAN"},             {"BIC", "BIC"},
        {"KIStrasse", "Straße Kontoinhaber"}, {"KIOrt", "PLZ, Ort Kontoinhaber"}};
    // The buttons beside bank code, IBAN and account holder.
    auto bankknopf = [this](const QString &text, const QString &name, const QString &hinweis) {
        auto *k = new QToolButton;
        k->setObjectName(name);
        k->setText(text);
        k->setFocusPolicy(Qt::NoFocus);
        // Hidden until SetzeKnopfHandler, which finds it through m_knoepfe, gives it a handler.
        k->setVisible(false);
        Hinweis(k, hinweis);
        m_knoepfe[name] = k;
        return k;
    };
    // Which bank editor gets which button beside it, keyed by field name.
    const std::map<QString, QToolButton *> neben{
        {QStringLiteral("BLZ"), bankknopf(QStringLiteral("?"), mgknopf::BlzWaehlen, QStringLiteral("Bank auswählen"))},
        {QStringLiteral("IBAN"), bankknopf(QStringLiteral("..."), mgknopf::IbanErgaenzen,
                                           QStringLiteral("Die berechnete IBAN-Nr muss kontrolliert werden."))},
        {QStringLiteral("KIH_Name"), bankknopf(QStringLiteral("..."), mgknopf::KontoinhaberUebernehmen,
                                               QStringLiteral("Kontoinhaber übernehmen"))}};
    int r = 0;
    for (const auto &[feld, text] : bankfelder) {
        QLineEdit *e = Zeile(QString::fromLatin1(feld));
        if (e->objectName() == QLatin1String("IBAN")) {
            // An IBAN that is not valid is marked while it is typed.
            connect(e, &QLineEdit::textChanged, this, [e](const QString &iban) {
                // textChanged also runs when a member is loaded, so a stored IBAN that IbanFalsch
                // rejects is marked as soon as it is shown.
                const bool falsch = IbanFalsch(iban);
                e->setStyleSheet(falsch ? QStringLiteral("background: #ff8080") : QString());
                e->setToolTip(falsch ? QStringLiteral("Die IBAN ist nicht gültig (Prüfziffer oder Länge stimmt nicht).")
                                     : QString());
            });
        }
        b->addWidget(Beschriftung(QString::fromUtf8(text), e), r / 2, (r % 2) * 2);
        const auto knopf = neben.find(QString::fromLatin1(feld));
        // A field with a button shares its grid cell with that button through a nested row.
        if (knopf != neben.end()) {
            auto *zeile = new QHBoxLayout;
            zeile->setContentsMargins(0, 0, 0, 0);
            zeile->addWidget(e, 1);
            zeile->addWidget(knopf->second);
            b->addLayout(zeile, r / 2, (r % 2) * 2 + 1);
        } else {
            b->addWidget(e, r / 2, (r % 2) * 2 + 1);
        }
        ++r;
    }

    auto *notizen = new QGroupBox(QStringLiteral("Notizen"));
    auto *n = new QVBoxLayout(notizen);
    n->addWidget(Notiz(QStringLiteral("Notizen")));

    auto *leiste = new QHBoxLayout;
    leiste->addWidget(Druckknopf(QStringLiteral("DruckenPersonen"), QStringLiteral("K_Personal")));
    leiste->addStretch(1);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_Personendaten")));

    l->addWidget(adresse, 0, 0);
    l->addWidget(telefon, 0, 1);
    l->addWidget(daten, 0, 2);
    l->addWidget(zahlung, 1, 0);
    l->addWidget(bank, 1, 1, 1, 2);
    l->addWidget(notizen, 2, 0, 1, 3);
    l->addLayout(leiste, 3, 0, 1, 3);
    // The notes row takes the spare height.
    l->setRowStretch(2, 1);
    return seite;
}

QWidget *TFMG::AbrechnungAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("Abrechnung"));
    auto *l = new QVBoxLayout(seite);
    auto *leiste = new QHBoxLayout;
    leiste->addWidget(Druckknopf(QStringLiteral("DruckenAbrechnung"), QStringLiteral("K_Abrechnung")));
    // Each detail grid edits its own table of the data module. It gets no parent here; the page
    // takes it over once it is laid out.
    m_beitraege = new TDatenGitter(m_dm.ADBetraege());
    m_beitraege->setObjectName(QStringLiteral("GitterBeitraege"));
    auto *loeschen = Werkzeug(QStringLiteral("Löschen"), QStringLiteral("BetragLoeschen"),
                              QStringLiteral("Löscht markierte Beträge"), QStringLiteral("loeschen"));
    // Loeschen asks this question and deletes the grid's current row only on OK.
    connect(loeschen, &QToolButton::clicked, this,
            [this] { Loeschen(m_beitraege, QStringLiteral("Den ausgewählten Betrag wirklich löschen?")); });
    leiste->addWidget(loeschen);
    leiste->addStretch(1);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_Abrechnung")));
    l->addLayout(leiste);
    connect(m_beitraege, &QTableView::doubleClicked, this, [this] { ZeigeSeite(SeiteEinzeldaten); });
    l->addWidget(m_beitraege, 2);
    l->addWidget(new QLabel(QStringLiteral("Notizen zur Abrechnung")));
    l->addWidget(Notiz(QStringLiteral("NotizenAbrechnung")), 1);
    return seite;
}

QWidget *TFMG::AktivitaetenAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("Aktivitaeten"));
    auto *l = new QVBoxLayout(seite);
    m_aktivitaeten = new TDatenGitter(m_dm.ADAdktivitaet());
    m_aktivitaeten->setObjectName(QStringLiteral("GitterAktivitaeten"));
    auto *leiste = new QHBoxLayout;
    leiste->addWidget(Druckknopf(QStringLiteral("DruckenAktivitaeten"), QStringLiteral("K_Aktivitäten")));
    auto *loeschen = Werkzeug(QStringLiteral("Löschen"), QStringLiteral("AktivitaetLoeschen"),
                              QStringLiteral("Löscht die markierte Aktivität"), QStringLiteral("loeschen"));
    connect(loeschen, &QToolButton::clicked, this,
            [this] { Loeschen(m_aktivitaeten, QStringLiteral("Datensatz wirklich löschen ?")); });
    // Hidden and registered under mgknopf::AktivitaetenUebersicht, so it shows only once a handler
    // is set.
    auto *uebersicht = Werkzeug(QStringLiteral("Übersicht"), QStringLiteral("AktivitaetenUebersicht"),
                                QStringLiteral("Alle Aktivitäten"), QString());
    uebersicht->setVisible(false);
    m_knoepfe[mgknopf::AktivitaetenUebersicht] = uebersicht;
    auto *filter = Werkzeug(QStringLiteral("Filter"), QStringLiteral("AktivitaetFilter"),
                            QStringLiteral("Alle Mitglieder mit dieser Aktivität"), QString());
    // Saves pending detail rows, asks the data module to filter by activity, and on success shows
    // the filtered page.
    connect(filter, &QToolButton::clicked, this, [this] { FilterZeigen(TFilterArt::Aktivitaet); });
    leiste->addWidget(loeschen);
    leiste->addWidget(uebersicht);
    leiste->addWidget(filter);
    leiste->addStretch(1);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_Aktivitaeten")));
    l->addLayout(leiste);
    l->addWidget(m_aktivitaeten, 2);
    l->addWidget(new QLabel(QStringLiteral("Notizen zu den Aktivitäten")));
    l->addWidget(Notiz(QStringLiteral("NotizenAktivitaeten")), 1);
    return seite;
}

QWidget *TFMG::EhrungenAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("Ehrungen"));
    auto *l = new QVBoxLayout(seite);
    m_ehrungen = new TDatenGitter(m_dm.ADEhrungen());
    m_ehrungen->setObjectName(QStringLiteral("GitterEhrungen"));
    auto *leiste = new QHBoxLayout;
    leiste->addWidget(Druckknopf(QStringLiteral("DruckenEhrungen"), QStringLiteral("K_Ehrungen")));
    auto *uebersicht = Werkzeug(QStringLiteral("Übersicht"), QStringLiteral("EhrungenUebersicht"),
                                QStringLiteral("Alle Ehrungen"), QString());
    uebersicht->setVisible(false);
    m_knoepfe[mgknopf::EhrungenUebersicht] = uebersicht;
    auto *filter = Werkzeug(QStringLiteral("Filter"), QStringLiteral("EhrungFilter"),
                            QStringLiteral("Alle Mitglieder mit dieser Ehrung"), QString());
    connect(filter, &QToolButton::clicked, this, [this] { FilterZeigen(TFilterArt::Ehrung); });
    auto *loeschen = Werkzeug(QStringLiteral("Löschen"), QStringLiteral("EhrungLoeschen"),
                              QStringLiteral("Löscht die markierte Ehrung"), QStringLiteral("loeschen"));
    connect(loeschen, &QToolButton::clicked, this,
            [this] { Loeschen(m_ehrungen, QStringLiteral("Datensatz wirklich löschen ?")); });
    leiste->addWidget(uebersicht);
    leiste->addWidget(filter);
    leiste->addWidget(loeschen);
    leiste->addStretch(1);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_Ehrungen")));
    l->addLayout(leiste);
    l->addWidget(m_ehrungen, 2);
    l->addWidget(new QLabel(QStringLiteral("Notizen zu den Ehrungen")));
    l->addWidget(Notiz(QStringLiteral("NotizenEhrungen")), 1);
    return seite;
}

QWidget *TFMG::WaffenAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("Waffenbesitzkarten"));
    auto *l = new QGridLayout(seite);
    // Permits on the left; the weapons and the copy of the current permit on the right.
    m_waffenbesitzkarten = new TDatenGitter(m_dm.AD_WB());
    m_waffenbesitzkarten->setObjectName(QStringLiteral("GitterWaffenbesitzkarten"));
    auto *links = new QVBoxLayout;
    auto *leiste = new QHBoxLayout;
    leiste->addWidget(new QLabel(QStringLiteral("Waffenbesitzkarten")));
    leiste->addStretch(1);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_Waffenbesitzkarten")));
    links->addLayout(leiste);
    links->addWidget(m_waffenbesitzkarten);
    l->addLayout(links, 0, 0);

    // Tab 0 is the weapons grid and tab 1 the copy; index 1 is what the picture code tests.
    m_waffenReiter = new QTabWidget;
    m_waffenReiter->setObjectName(QStringLiteral("WaffenReiter"));
    m_waffen = new TDatenGitter(m_dm.AD_WAF());
    m_waffen->setObjectName(QStringLiteral("GitterWaffen"));
    m_waffenReiter->addTab(m_waffen, QStringLiteral("Waffen"));

    auto *kopie = new QWidget;
    kopie->setObjectName(QStringLiteral("Kopie"));
    auto *k = new QVBoxLayout(kopie);
    auto *kl = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto *seiteKnopf = Werkzeug(i == 0 ? QStringLiteral("Vorderseite") : QStringLiteral("Rückseite"),
                                    i == 0 ? QStringLiteral("KopieVorderseite") : QStringLiteral("KopieRueckseite"),
                                    i == 0 ? QStringLiteral("Vorderseite der Waffenbesitzkarte")
                                           : QStringLiteral("Rückseite der Waffenbesitzkarte"),
                                    QString());
        // Checkable and auto-exclusive, the two buttons work as a pair, with only one side checked
        // at a time.
        seiteKnopf->setCheckable(true);
        seiteKnopf->setChecked(i == 0);
        seiteKnopf->setAutoExclusive(true);
        // The click has already moved the check; WaehleKopie puts it back when the unsaved side
        // cannot be stored.
        connect(seiteKnopf, &QToolButton::clicked, this, [this, i] { WaehleKopie(i == 0); });
        m_kopie->arten.push_back(seiteKnopf);
        kl->addWidget(seiteKnopf);
    }
    auto *kopieren = Werkzeug(QStringLiteral("Kopieren"), QStringLiteral("KopieKopieren"),
                              QStringLiteral("Das Bild in die Zwischenablage kopieren"), QString());
    connect(kopieren, &QToolButton::clicked, this, [this] { BildKopieren(true); });
    auto *einfuegen = Werkzeug(QStringLiteral("Einfügen"), QStringLiteral("KopieEinfuegen"),
                               QStringLiteral("Ein Bild aus der Zwischenablage einfügen"), QString());
    connect(einfuegen, &QToolButton::clicked, this, [this] { BildEinfuegen(true); });
    m_kopie->speichern = Werkzeug(QStringLiteral("Speichern"), QStringLiteral("KopieSpeichern"),
                                  QStringLiteral("Das Bild speichern"), QStringLiteral("speichern"));
    // Nothing to store until a picture is pasted or deleted.
    m_kopie->speichern->setEnabled(false);
    connect(m_kopie->speichern, &QToolButton::clicked, this, [this] { BildSpeichern(true); });
    auto *weg = Werkzeug(QStringLiteral("Löschen"), QStringLiteral("KopieLoeschen"), QStringLiteral("Das Bild löschen"),
                         QStringLiteral("loeschen"));
    connect(weg, &QToolButton::clicked, this, [this] { BildLoeschen(true); });
    kl->addWidget(kopieren);
    kl->addWidget(einfuegen);
    kl->addWidget(m_kopie->speichern);
    kl->addWidget(weg);
    kl->addStretch(1);
    k->addLayout(kl);
    auto *rahmen = new QScrollArea;
    m_kopie->bild = new QLabel;
    m_kopie->bild->setObjectName(QStringLiteral("KopieBild"));
    rahmen->setWidget(m_kopie->bild);
    // The label keeps the picture's size (adjustSize in BildZeigen), and the area scrolls around
    // it.
    rahmen->setWidgetResizable(false);
    k->addWidget(rahmen, 1);
    m_waffenReiter->addTab(kopie, QStringLiteral("Kopie"));
    // The copy is read only when its tab comes up.
    connect(m_waffenReiter, &QTabWidget::currentChanged, this, [this](int reiter) {
        if (reiter == 1)
            BildZeigen(*m_kopie);
    });
    l->addWidget(m_waffenReiter, 0, 1);
    l->setColumnStretch(0, 1);
    l->setColumnStretch(1, 2);

    return seite;
}

QWidget *TFMG::BilderAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("Bilder"));
    auto *l = new QVBoxLayout(seite);
    auto *leiste = new QHBoxLayout;
    const char *const namen[] = {"Passbild", "Pass-Vorders.", "Pass-Rücks"};
    const char *const objekte[] = {"BildPassbild", "BildPassVorne", "BildPassHinten"};
    // Three picture kinds; the button index i is both the Bildart and the index into kBilder.
    for (int i = 0; i < 3; ++i) {
        auto *art = Werkzeug(QString::fromUtf8(namen[i]), QString::fromLatin1(objekte[i]), QString::fromUtf8(namen[i]),
                             QString());
        art->setCheckable(true);
        art->setChecked(i == 0);
        art->setAutoExclusive(true);
        // WaehleBild checks the old button again when the unsaved picture cannot be stored.
        connect(art, &QToolButton::clicked, this, [this, i] { WaehleBild(static_cast<Bildart>(i)); });
        m_bild->arten.push_back(art);
        leiste->addWidget(art);
    }
    auto *kopieren = Werkzeug(QStringLiteral("Kopieren"), QStringLiteral("BildKopieren"),
                              QStringLiteral("Das Bild in die Zwischenablage kopieren"), QString());
    connect(kopieren, &QToolButton::clicked, this, [this] { BildKopieren(false); });
    auto *einfuegen = Werkzeug(QStringLiteral("Einfügen"), QStringLiteral("BildEinfuegen"),
                               QStringLiteral("Ein Bild aus der Zwischenablage einfügen"), QString());
    connect(einfuegen, &QToolButton::clicked, this, [this] { BildEinfuegen(false); });
    m_bild->speichern = Werkzeug(QStringLiteral("Speichern"), QStringLiteral("BildSpeichern"),
                                 QStringLiteral("Das Bild speichern"), QStringLiteral("speichern"));
    m_bild->speichern->setEnabled(false);
    connect(m_bild->speichern, &QToolButton::clicked, this, [this] { BildSpeichern(false); });
    auto *weg = Werkzeug(QStringLiteral("Löschen"), QStringLiteral("BildLoeschen"), QStringLiteral("Das Bild löschen"),
                         QStringLiteral("loeschen"));
    connect(weg, &QToolButton::clicked, this, [this] { BildLoeschen(false); });
    leiste->addWidget(kopieren);
    leiste->addWidget(einfuegen);
    leiste->addWidget(m_bild->speichern);
    leiste->addWidget(weg);
    leiste->addStretch(1);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_Bilder")));
    l->addLayout(leiste);
    auto *rahmen = new QScrollArea;
    m_bild->bild = new QLabel;
    m_bild->bild->setObjectName(QStringLiteral("Bild"));
    rahmen->setWidget(m_bild->bild);
    l->addWidget(rahmen, 1);
    return seite;
}

QWidget *TFMG::ListeAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("ListeAllerMitglieder"));
    auto *l = new QVBoxLayout(seite);
    auto *leiste = new QHBoxLayout;
    leiste->addStretch(1);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_Liste aller Mitglieder")));
    l->addLayout(leiste);
    m_liste = new QTableView;
    m_liste->setObjectName(QStringLiteral("Mitgliederliste"));
    // The list shows ADMg().Liste(), whose row numbers are the member rows that Zeile() and GeheZu
    // use.
    m_liste->setModel(m_dm.ADMg().Liste());
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_liste->horizontalHeader()->setSectionsClickable(true);
    // Sorting is done by the data module in SortMemberList, so the view's own sort indicator stays
    // off.
    m_liste->horizontalHeader()->setSortIndicatorShown(false);
    connect(m_liste->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFMG::SortMemberList);
    connect(m_liste->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // A row change moves the member unless it comes from NachBewegung (m_laedt), names the
        // member already shown, or a new member is being entered.
        if (!m_laedt && i.isValid() && i.row() != m_dm.ADMg().Zeile() &&
            m_dm.ADMg().Zustand() != TSatzZustand::Einfuegen)
            if (!m_dm.ADMg().GeheZu(i.row()))
                NachBewegung();  // back on the member that stays
    });
    connect(m_liste, &QTableView::doubleClicked, this, [this] { ZeigeSeite(SeiteEinzeldaten); });
    l->addWidget(m_liste, 1);
    return seite;
}

QWidget *TFMG::GefiltertAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("GefilterteListe"));
    auto *l = new QVBoxLayout(seite);
    auto *leiste = new QHBoxLayout;
    // Shows the filter's title, set by GefilterteListeZeigen.
    m_filterTitel = new QLabel;
    m_filterTitel->setObjectName(QStringLiteral("FilterTitel"));
    QFont f = m_filterTitel->font();
    f.setBold(true);
    m_filterTitel->setFont(f);
    leiste->addWidget(m_filterTitel, 1);
    leiste->addWidget(Hilfeknopf(HelpId("Mitgliederverwaltung_gefilterte Liste")));
    l->addLayout(leiste);
    m_gefiltert = new QTableView;
    m_gefiltert->setObjectName(QStringLiteral("Filterliste"));
    m_gefiltert->setModel(&m_dm.ADsuche());
    m_gefiltert->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gefiltert->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gefiltert->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gefiltert->horizontalHeader()->setStretchLastSection(true);
    connect(m_gefiltert, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // The filtered row gives a member number, and that member is looked up in the full member
        // set.
        m_dm.ADMg().Suchen(m_dm.ADsuche().MGNr(i.row()));
    });
    l->addWidget(m_gefiltert, 1);
    return seite;
}

// ---------------------------------------------------------------- editors

void TFMG::Geaendert(Bindung &b)
{
    // Loads fire the change signals too; they must neither flag the binding nor start editing.
    if (m_laedt)
        return;
    b.geaendert = true;
    if (!m_dm.ADMg().Bearbeiten()) {
        // No member to edit: what was typed goes.
        b.geaendert = false;
        EditorenLaden();
    }
}

void TFMG::EditorenLaden()
{
    // Set for the whole load, so the change signals of setText, setPlainText and setCurrentIndex
    // are not taken as user edits.
    m_laedt = true;
    const TMitglieder &mg = m_dm.ADMg();
    // Without a member there is nothing to edit until "Neu".
    const bool bearbeitbar = m_dm.Verbunden() && (mg.Zeile() >= 0 || mg.Zustand() == TSatzZustand::Einfuegen);
    for (auto &b : m_bindungen) {
        b->geaendert = false;
        // An editor for a column the member set lacks stays empty and disabled.
        const bool vorhanden = mg.HatFeld(b->feld);
        const QString text = vorhanden ? mg.Text(b->feld) : QString();
        if (b->zeile) {
            // The text of a line editor is set further below, after its length limit.
            b->zeile->setEnabled(vorhanden && bearbeitbar);
        } else if (b->notiz) {
            b->notiz->setPlainText(text);
            b->notiz->setEnabled(vorhanden && bearbeitbar);
        } else if (b->auswahl) {
            int stelle = -1;
            // Stored values are matched ignoring case; with duplicates, the last match wins.
            for (int i = 0; i < b->werte.size(); ++i)
                if (b->werte.at(i).compare(text, Qt::CaseInsensitive) == 0)
                    stelle = i;
            if (stelle < 0 && !text.isEmpty()) {
                // A stored value outside the choices is shown as it is.
                b->auswahl->addItem(text);
                // The added value stays among the choices for later members too. Beitragsstufe is
                // the exception, because BeitragsstufenLaden rebuilds it.
                b->werte << text;
                stelle = b->werte.size() - 1;
            }
            // No match and no text selects item 0, the empty first choice.
            b->auswahl->setCurrentIndex(stelle < 0 ? 0 : stelle);
            b->auswahl->setEnabled(vorhanden && bearbeitbar);
        }
        // Text widths of the database limit what can be typed; a stored text
        // that is longer is shown whole (the limit is set before the text,
        // which it would cut).
        if (b->zeile) {
            const int breite = vorhanden ? mg.Breite(b->feld) : 0;
            // For example, a column 30 wide holding a stored text of 35 characters allows 35. A
            // width of 0, or a field that is absent, gives 32767, QLineEdit's own default.
            b->zeile->setMaxLength(breite > 0 ? std::max<int>(breite, static_cast<int>(text.size())) : 32767);
            b->zeile->setText(text);
        }
    }
    m_laedt = false;
}

bool TFMG::EditorenUebernehmen()
{
    for (auto &b : m_bindungen) {
        // Only values typed and not yet accepted are written.
        if (!b->geaendert)
            continue;
        QVariant wert;
        // Each kind reads its own widget. A choice is written as its stored value, and an index
        // outside werte gives an empty text.
        if (b->zeile)
            wert = b->zeile->text();
        else if (b->notiz)
            wert = b->notiz->toPlainText();
        else if (b->auswahl)
            wert = b->auswahl->currentIndex() >= 0 && b->auswahl->currentIndex() < b->werte.size()
                       ? b->werte.at(b->auswahl->currentIndex())
                       : QString();
        if (!m_dm.ADMg().SetzeFeld(b->feld, wert)) {
            QWidget *w = b->zeile ? static_cast<QWidget *>(b->zeile)
                                  : b->notiz ? static_cast<QWidget *>(b->notiz) : static_cast<QWidget *>(b->auswahl);
            // On a refused value, the editor is brought on screen: first the Einzeldaten page,
            // then its inner tab.
            m_seiten->setCurrentIndex(SeiteEinzeldaten);
            // A QTabWidget's page sits in the tab widget's internal stack, so the page is the
            // ancestor whose grandparent is m_reiter. Editors of the header lie in no tab and
            // leave the tab as it is.
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (p->parentWidget() && p->parentWidget()->parentWidget() == m_reiter)
                    m_reiter->setCurrentWidget(p);
            w->setFocus();
            // Stops at the first refusal; later bindings keep their flag for the next try.
            return false;
        }
        b->geaendert = false;
    }
    return true;
}

void TFMG::BeitragsstufenLaden()
{
    for (auto &b : m_bindungen) {
        // Only the binding of the fee level choice is rebuilt.
        if (b->auswahl != m_beitragsstufe)
            continue;
        m_beitragsstufe->clear();
        b->werte.clear();
        // The choices and werte are rebuilt in step, with the empty choice first; each level is
        // both shown and stored by its Stufe text.
        m_beitragsstufe->addItem(QString());
        b->werte << QString();
        TDatenTabelle &stufen = m_dm.ADBeitragsst();
        for (int r = 0; r < stufen.rowCount(); ++r) {
            const QString stufe = stufen.Wert(r, QStringLiteral("Stufe")).toString();
            m_beitragsstufe->addItem(stufe);
            b->werte << stufe;
        }
    }
    // Reloads the editors so that the member's stored level is selected among the new choices.
    if (m_dm.Verbunden())
        EditorenLaden();
}

// ---------------------------------------------------------------- cursor

void TFMG::NachBewegung()
{
    TMitglieder &mg = m_dm.ADMg();
    EditorenLaden();
    // The history takes the member shown on "Einzeldaten".
    if (m_seiten->currentIndex() == SeiteEinzeldaten && mg.Zeile() >= 0 && mg.Zustand() != TSatzZustand::Einfuegen) {
        m_historie.Hinzufuegen(mg.Text(QStringLiteral("MName")), mg.Text(QStringLiteral("Vorname")), mg.MGNr());
        HistorieZeigen();
    }
    // The picture tab on screen follows the new member at once.
    if (m_reiter->currentIndex() == ReiterBilder)
        BildZeigen(*m_bild);
    ZahlungAktualisieren();
    if (mg.Zeile() >= 0 && m_liste->currentIndex().row() != mg.Zeile()) {
        // m_laedt keeps the list's row handler from moving the member again.
        m_laedt = true;
        // The list keeps its column; only the row changes.
        m_liste->setCurrentIndex(mg.Liste()->index(mg.Zeile(), std::max(0, m_liste->currentIndex().column())));
        m_laedt = false;
    }
    ZustandGeaendert();
}

void TFMG::ZustandGeaendert()
{
    // Anzeigen is plain display; in any other state there is something to save or cancel.
    const bool bearbeitet = m_dm.ADMg().Zustand() != TSatzZustand::Anzeigen;
    m_uebernehmen->setEnabled(bearbeitet);
    m_abbrechen->setEnabled(bearbeitet);
    const bool verbunden = m_dm.Verbunden();
    // New and delete need a connection and are off on the filtered list page.
    m_neu->setEnabled(verbunden && m_seiten->currentIndex() != SeiteGefiltert);
    m_loeschen->setEnabled(verbunden && m_seiten->currentIndex() != SeiteGefiltert);
}

void TFMG::HistorieZeigen()
{
    // The menu is rebuilt from the history each time, and each entry looks its member up by its
    // Tag.
    m_historieMenue->clear();
    for (const auto &e : m_historie.Eintraege()) {
        QAction *a = m_historieMenue->addAction(e.Caption);
        const int tag = e.Tag;
        connect(a, &QAction::triggered, this, [this, tag] { m_dm.ADMg().Suchen(tag); });
    }
    // Enabled only when the history has a step back from the member shown.
    m_zurueck->setEnabled(m_historie.ZurueckMoeglich(m_dm.ADMg().MGNr()));
}

void TFMG::Zurueck()
{
    const auto ziel = m_historie.Zurueck(m_dm.ADMg().MGNr());
    if (ziel && !m_dm.ADMg().Suchen(*ziel)) {
        // The member is gone (deleted meanwhile): the next press goes further back.
    }
    HistorieZeigen();
}

void TFMG::ZahlungAktualisieren()
{
    // The shown text ("Rechnung", "Bankeinzug") is passed, not the stored code.
    const QString zahlweise = m_zahlweise->currentText();
    const auto anzeige = UpdatePaymentControls(m_zusammenMit->text(), zahlweise);
    // nullopt leaves the visibility as it was.
    if (!anzeige)
        return;
    m_zahlweiseLabel->setVisible(anzeige->Zahlweise);
    m_zahlweise->setVisible(anzeige->Zahlweise);
    m_bankdaten->setVisible(anzeige->Bankdaten);
}

void TFMG::ZeigeSeite(Seite seite)
{
    m_seiten->setCurrentIndex(seite);
}

void TFMG::ZeigeReiter(Reiter reiter)
{
    // The page comes first, since a tab of Einzeldaten cannot be seen on the other pages.
    m_seiten->setCurrentIndex(SeiteEinzeldaten);
    m_reiter->setCurrentIndex(reiter);
}

void TFMG::NeuesMitglied()
{
    if (!m_dm.Verbunden())
        return;
    // The window goes to the new member only when the data module starts one; the name editor is
    // found by its object name MName.
    if (m_dm.ADMg().NeuesMitglied()) {
        ZeigeSeite(SeiteEinzeldaten);
        if (QWidget *name = findChild<QLineEdit *>(QStringLiteral("MName")))
            name->setFocus();
    }
}

void TFMG::MitgliedLoeschen()
{
    TMitglieder &mg = m_dm.ADMg();
    // Nothing to delete without a current member, unless a new one is being entered.
    if (!m_dm.Verbunden() || (mg.Zeile() < 0 && mg.Zustand() != TSatzZustand::Einfuegen))
        return;
    if (m_dialoge.MessageDlg(QStringLiteral("Alle Daten von ") + mg.Text(QStringLiteral("MName")) + QStringLiteral(", ") +
                       mg.Text(QStringLiteral("Vorname")) + QStringLiteral(" wirklich löschen ?"),
                   MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
        return;
    // The name is taken before deleting, while the member's fields are still there.
    const QString name = mg.Text(QStringLiteral("MName")) + QStringLiteral(", ") + mg.Text(QStringLiteral("Vorname"));
    QStringList allein;
    // allein lists the members who paid together with this one; they are reported only when the
    // delete succeeded.
    if (mg.MitgliedLoeschen(&allein) && !allein.isEmpty())
        m_dialoge.MessageDlg(QStringLiteral("Diese Mitglieder zahlten zusammen mit ") + name +
                                 QStringLiteral(" und zahlen jetzt selbst; bitte Zahlweise und Bankverbindung "
                                                "prüfen:\n") +
                                 allein.join(u'\n'),
                             MsgType::Information, mbOK);
}

bool TFMG::Uebernehmen()
{
    return m_dm.ADMg().Speichern();
}

void TFMG::Abbrechen()
{
    m_dm.ADMg().Abbrechen();
    // Reloads the editors so they show the stored values instead of what was typed.
    EditorenLaden();
}

void TFMG::SortMemberList(int spalte)
{
    const QStringList &felder = TMitgliederListe::Spalten();
    // Clicks outside the known columns, or without a connection, do nothing.
    if (spalte < 0 || spalte >= felder.size() || !m_dm.Verbunden())
        return;
    const QString feld = felder.at(spalte);
    // The sort state takes the click and gives the direction; the list marks the field, and the
    // member set is ordered by it.
    m_sortierung.Klick(feld);
    m_dm.ADMg().Liste()->SetzeMarkierung(feld);
    m_dm.ADMg().Ordnen(feld, m_sortierung.Absteigend());
}

void TFMG::FilterZeigen(TFilterArt art)
{
    // Pending detail rows are saved first; a refused row stops the filter.
    if (!DetailsSpeichern())
        return;
    // On failure, the data module's error text is shown and the page stays as it is.
    if (!m_dm.FilterAnwenden(art)) {
        m_dialoge.MessageDlg(m_dm.Fehler(), MsgType::Error, mbOK);
        return;
    }
    GefilterteListeZeigen();
}

void TFMG::Loeschen(TDatenGitter *gitter, const QString &frage)
{
    // Needs a current row; the confirmation text names what would be deleted.
    const int zeile = gitter->AktuelleZeile();
    if (zeile < 0)
        return;
    if (m_dialoge.MessageDlg(frage, MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
        return;
    // The grid's table deletes the row; the grid follows its model.
    gitter->Tabelle().ZeileLoeschen(zeile);
}

bool TFMG::DetailsSpeichern()
{
    // Without a connection there is nothing to save, which counts as success.
    if (!m_dm.Verbunden())
        return true;
    return m_dm.DetailsSpeichern();
}

void TFMG::Melden(const QString &text)
{
    m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
}

// ---------------------------------------------------------------- pictures

TFMG::Bildanzeige &TFMG::Anzeige(bool kopie)
{
    // true selects the permit copy, false the member pictures.
    return kopie ? *m_kopie : *m_bild;
}

void TFMG::BildZeigen(Bildanzeige &b)
{
    TSanduhr sanduhr;
    QByteArray daten;
    TBildFormat format = TBildFormat::Jpeg;
    if (b.kopie) {
        // The permit row is recorded, so a later store goes to the row the copy was read from.
        b.zeile = m_dm.AD_WB().AktuelleZeile();
        daten = m_dm.AD_WB().BlobLesen(b.zeile, QString::fromLatin1(kKopien[b.art].spalte));
        format = kKopien[b.art].format;
    } else {
        daten = m_dm.ADMg().Bild(QString::fromLatin1(kBilder[b.art].spalte));
        format = kBilder[b.art].format;
    }
    // Without an image from the blob, the label is hidden and sichtbar is false.
    const auto bild = LoadImageFromBlob(daten, format);
    b.angezeigt = bild ? *bild : QImage();
    b.sichtbar = bild.has_value();
    b.bild->setPixmap(bild ? QPixmap::fromImage(*bild) : QPixmap());
    b.bild->adjustSize();
    b.bild->setVisible(b.sichtbar);
    // What is shown now equals the stored picture, so there is nothing to store.
    b.speichern->setEnabled(false);
}

bool TFMG::BildSichern(Bildanzeige &b)
{
    TSanduhr sanduhr;
    bool ok = false;
    if (b.kopie) {
        // The row recorded at load, paste or delete; the current permit row is used only when none
        // was recorded.
        const int zeile = b.zeile >= 0 ? b.zeile : m_dm.AD_WB().AktuelleZeile();
        // A deleted picture is written as an empty blob.
        const QByteArray daten =
            b.sichtbar ? SaveImageToBlob(b.angezeigt, kKopien[b.art].format) : QByteArray();
        ok = m_dm.AD_WB().BlobSchreiben(zeile, QString::fromLatin1(kKopien[b.art].spalte), daten);
    } else {
        const QByteArray daten = b.sichtbar ? SaveImageToBlob(b.angezeigt, kBilder[b.art].format) : QByteArray();
        ok = m_dm.ADMg().BildSpeichern(QString::fromLatin1(kBilder[b.art].spalte), daten);
    }
    // On failure the button stays enabled, so the picture still counts as unsaved.
    if (ok)
        b.speichern->setEnabled(false);
    return ok;
}

void TFMG::WaehleBild(Bildart art)
{
    // The unsaved picture of the old kind is stored first. If that fails, the check the click
    // moved goes back to the old button and the kind stays.
    if (m_bild->speichern->isEnabled() && !BildSichern(*m_bild)) {
        m_bild->arten[static_cast<size_t>(m_bild->art)]->setChecked(true);
        return;
    }
    m_bild->art = art;
    m_bild->arten[static_cast<size_t>(art)]->setChecked(true);
    BildZeigen(*m_bild);
}

void TFMG::WaehleKopie(bool vorderseite)
{
    if (m_kopie->speichern->isEnabled() && !BildSichern(*m_kopie)) {
        m_kopie->arten[static_cast<size_t>(m_kopie->art)]->setChecked(true);
        return;
    }
    m_kopie->art = vorderseite ? 0 : 1;
    m_kopie->arten[static_cast<size_t>(m_kopie->art)]->setChecked(true);
    BildZeigen(*m_kopie);
}

QImage TFMG::AngezeigtesBild() const
{
    // A null image when nothing is shown, also after a delete that is not yet stored.
    return m_bild->sichtbar ? m_bild->angezeigt : QImage();
}

QImage TFMG::AngezeigteKopie() const
{
    return m_kopie->sichtbar ? m_kopie->angezeigt : QImage();
}

void TFMG::BildEinfuegen(bool kopie)
{
    Bildanzeige &b = Anzeige(kopie);
    const QImage bild = QApplication::clipboard()->image();
    // A clipboard without an image leaves the display as it was.
    if (bild.isNull()) {
        m_dialoge.MessageDlg(QStringLiteral("Die Zwischenablage enthält kein Bild."), MsgType::Information, mbOK);
        return;
    }
    // The copy is tied to the permit that is current at the paste; BildSichern and the
    // permit-change handler use this row.
    if (kopie)
        b.zeile = m_dm.AD_WB().AktuelleZeile();
    b.angezeigt = bild;
    b.sichtbar = true;
    b.bild->setPixmap(QPixmap::fromImage(bild));
    b.bild->adjustSize();
    b.bild->setVisible(true);
    // Shown but not stored: storing waits for the button, a change of tab or kind, or a change of
    // permit or member.
    b.speichern->setEnabled(true);
}

void TFMG::BildKopieren(bool kopie)
{
    Bildanzeige &b = Anzeige(kopie);
    // Only a shown picture is copied; otherwise the clipboard stays as it was.
    if (b.sichtbar && !b.angezeigt.isNull())
        QApplication::clipboard()->setImage(b.angezeigt);
}

bool TFMG::BildSpeichern(bool kopie)
{
    return BildSichern(Anzeige(kopie));
}

void TFMG::BildLoeschen(bool kopie)
{
    Bildanzeige &b = Anzeige(kopie);
    if (kopie)
        b.zeile = m_dm.AD_WB().AktuelleZeile();
    // Only hidden here; the stored picture goes when BildSichern writes the empty blob.
    b.sichtbar = false;
    b.bild->setVisible(false);
    b.speichern->setEnabled(true);
}

// ---------------------------------------------------------------- show, close

void TFMG::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs on the first show only.
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    // Queued, so the handler runs after this show event is finished.
    if (!m_dm.Verbunden() && NichtVerbunden)
        QMetaObject::invokeMethod(this, [this] { NichtVerbunden(); }, Qt::QueuedConnection);
    else if (m_dm.Verbunden() && Verbunden)
        QMetaObject::invokeMethod(this, [this] { Verbunden(); }, Qt::QueuedConnection);
}

bool TFMG::AllesSpeichern()
{
    if (!m_dm.Verbunden())
        return true;
    // Order: typed values into the member, then the member itself, then the detail rows. The first
    // refusal stops the sequence and returns false.
    if (!EditorenUebernehmen() || !m_dm.ADMg().Speichern() || !DetailsSpeichern())
        return false;
    // The member picture of the Bilder tab is stored last; its result does not change the return
    // value.
    if (m_reiter->currentIndex() == ReiterBilder && m_bild->speichern->isEnabled())
        BildSichern(*m_bild);
    return true;
}

void TFMG::closeEvent(QCloseEvent *event)
{
    // Pending detail rows and the member's own edits are saved; when one is
    // refused the window stays open.
    if (!AllesSpeichern()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace orvo
