/*
 * Runs the report designer window: a dialog around a TReportDesigner object (m_logik) that holds
 * the report, the selection list Auswahl and the undo state, with menus, a palette of insertable
 * kinds, a text bar for the selected element, a status bar and the drawing surface
 * TDesignerFlaeche inside a scroll area. Menu actions, palette clicks, mouse and keys all call
 * into m_logik and end in Geaendert or Aktualisieren, which rebuild caption, enabled states,
 * history entries, element list and surface size from the logic. Every edit dialog works on a
 * copy, compares it with the current value and only then calls VorAenderung and writes, so a
 * dialog closed without changes leaves no undo step. The surface maps between widget and report
 * pixels through the zoom factor and a fixed border, and shares the selection with the window
 * through m_logik.Auswahl. Preview and printing render the current report with TReportEngine and
 * the datasets handed in through SetDatenmengen.
 */
#include "shared/fenster/report/tfreportdesigner.h"

#include "platform/dialogs.h"
#include "platform/report/fenster/reportdrucker.h"
#include "platform/report/reportaddon.h"
#include "platform/report/reportfit.h"
#include "platform/report/reportxml.h"
#include "platform/sql.h"
#include "shared/fenster/report/tfelementdialoge.h"
#include "shared/fenster/report/tqrexpertbaseformal.h"
#include "shared/help.h"
#include "shared/report/barcode.h"
#include "shared/report/reportelemente.h"
#include "shared/report/schussbild.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace orvo {

using report::TReportBand;
using report::TReportElement;

namespace {

// Designs on the clipboard carry their own type besides the text.
const QString kMimeElemente = QStringLiteral("application/x-orvo-report-elemente");
// A whole design travels under its own type, separate from kMimeElemente, so "Report einfügen"
// never takes copied elements and "Einfügen" never takes a whole report.
const QString kMimeReport = QStringLiteral("application/x-orvo-report");

// hinweis is the palette tooltip and, with its last nine characters (" einfügen") cut off, the
// text of the "Bearbeiten" > "Neu" entry; kind is stored as the action's data and object name;
// kurz is the button text.
struct TPaletteEintrag {
    const char *hinweis;
    int kind;
    const char *kurz;
};

// The palette in its order; the plain barcode (102), checkbox and grid are
// not offered.
const TPaletteEintrag kPalette[] = {
    {"Band einfügen", 2, "Band"},
    {"Textfeld einfügen", 3, "Text"},
    {"Datenfeld einfügen", 4, "Feld"},
    {"berechnetes Feld einfügen", 5, "f(x)"},
    {"Systemfeld einfügen", 6, "Sys"},
    {"Form einfügen", 7, "Form"},
    {"Grafik einfügen", 8, "Bild"},
    {"Grafik aus Datenbank einfügen", 9, "DB-Bild"},
    {"Memo einfügen", 10, "Memo"},
    {"Richtext einfügen", 11, "RTF"},
    {"Richtext-Datenfeld einfügen", 12, "DB-RTF"},
    {"Subdetailband einfügen", 13, "Sub"},
    {"Groupband einfügen", 14, "Gruppe"},
    {"Childband einfügen", 15, "Child"},
    {"Neues Chart einfügen", 16, "Chart"},
    {"Neues Barode-Datenfeld einfügen", 103, "Barcode"},
    {"Schussbild einfügen", 104, "Schussbild"},
};

// Kinds 2, 13, 14 and 15 (Band, Subdetail, Group, Child in the palette) are bands and are inserted
// at once; every other kind waits for a click on the surface. Example: 14 gives true, 16 gives
// false.
bool IstBand(int kind) { return kind == 2 || (kind >= 13 && kind <= 15); }

} // namespace

// ---------------------------------------------------------------- the window

TReportDesignerFormAl::TReportDesignerFormAl(const QString &iniDatei, TDesignerUmgebung umgebung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_logik(iniDatei, dialoge), m_umgebung(std::move(umgebung)), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("ReportDesignerForm"));
    setWindowTitle(QStringLiteral("Report"));
    RegisterReportElements();   // the palette offers them: they must be there
    // A QDialog shows no maximize button unless the flag is set.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // In wizard mode "Neu" runs the report wizard on this designer; a caller
    // may install its own.
    m_logik.WizardStarten = [this](TReportDesigner &designer, const TWizardKontext &kontext) {
        // titel stays empty when no database callback is set or when reading it throws
        // TDatenbankFehler.
        QString titel;
        if (m_umgebung.datenbank) {
            try {
                titel = Veranstaltungstitel(m_umgebung.datenbank());
            } catch (const db::TDatenbankFehler &) {
                // No event options in this database: the wizard starts without a title.
            }
        }
        // The wizard's preview callback ignores the report it gets and runs Drucken(true), which
        // renders m_logik.Report().
        return RunReportWizard(designer, kontext, titel, [this](const report::TReport &) { VorschauZeigen(); }, m_dialoge,
                               this);
    };

    // No margins and no spacing, so the bars, the palette and the scroll area reach the window
    // edges.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menues = new QMenuBar(this);
    // setMenuBar places the bar above every item of the layout.
    layout->setMenuBar(menues);

    auto *eigenschaftsleiste = new QToolBar(this);
    eigenschaftsleiste->setObjectName(QStringLiteral("Eigenschaftsleiste"));
    // Elementtext edits the selected element's text in place; see ElementtextGeaendert.
    Elementtext = new QLineEdit(this);
    Elementtext->setObjectName(QStringLiteral("Elementtext"));
    Elementtext->setToolTip(QStringLiteral("Elementtext"));
    Elementtext->setPlaceholderText(QStringLiteral("Elementtext"));
    eigenschaftsleiste->addWidget(Elementtext);
    layout->addWidget(eigenschaftsleiste);

    auto *mitte = new QHBoxLayout;
    mitte->setSpacing(0);
    Palette = new QToolBar(this);
    Palette->setObjectName(QStringLiteral("Palette"));
    Palette->setOrientation(Qt::Vertical);
    Palette->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mitte->addWidget(Palette);
    // The surface sizes itself in Anpassen; the scroll area shows scroll bars once it is larger
    // than the viewport, with the dark role filling the space around the page.
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    Flaeche = new TDesignerFlaeche(*this, m_logik, m_scroll);
    m_scroll->setWidget(Flaeche);
    mitte->addWidget(m_scroll, 1);
    layout->addLayout(mitte, 1);

    m_status = new QStatusBar(this);
    StatusPosition = new QLabel(m_status);
    StatusPosition->setObjectName(QStringLiteral("StatusPosition"));
    Elementliste = new QComboBox(m_status);
    Elementliste->setObjectName(QStringLiteral("Elementliste"));
    Elementliste->setMinimumContentsLength(24);
    // Stretch 1 lets the position text take the free width; the element list stays at the right as
    // a permanent widget.
    m_status->addWidget(StatusPosition, 1);
    m_status->addPermanentWidget(Elementliste);
    layout->addWidget(m_status);

    // MenuesAnlegen must come first: PaletteAnlegen fills MenuNeuElement, and Aktualisieren uses
    // the actions created there.
    MenuesAnlegen();
    menues->addMenu(MenuDatei);
    menues->addMenu(MenuBearbeiten);
    menues->addMenu(MenuAnsicht);
    menues->addMenu(MenuReport);
    menues->addMenu(MenuHilfe);
    PaletteAnlegen();

    // textEdited fires only on user input, so the setText in Aktualisieren does not write back
    // into the element.
    connect(Elementtext, &QLineEdit::textEdited, this, &TReportDesignerFormAl::ElementtextGeaendert);
    // activated comes only from a user choice; the selection becomes the chosen name alone.
    connect(Elementliste, &QComboBox::activated, this, [this](int i) {
        m_logik.Auswahl = QStringList{Elementliste->itemText(i)};
        Aktualisieren();
    });
    // A double click on the element list's panel opens the selected
    // element's properties; a single click opens the list as before.
    m_listenKlick = new QTimer(this);
    // The popup is delayed by the double-click interval so that a second click can stop it;
    // eventFilter starts and stops this timer.
    m_listenKlick->setSingleShot(true);
    connect(m_listenKlick, &QTimer::timeout, Elementliste, &QComboBox::showPopup);
    Elementliste->installEventFilter(this);

    // The window fits a 1366 x 768 screen.
    resize(1180, 700);
    // The first refresh makes caption, actions and element list match the logic before the window
    // is shown.
    Aktualisieren();
}

TReportDesignerFormAl::~TReportDesignerFormAl() = default;

void TReportDesignerFormAl::MenuesAnlegen()
{
    // Adds an action to the menu with an object name, an optional shortcut and a slot; fn may take
    // the checked flag (the Ansicht toggles) or nothing. The action is returned so callers can
    // keep it in a member.
    auto aktion = [this](QMenu *menu, const QString &text, const QString &name, auto fn, const QKeySequence &taste = {}) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        if (!taste.isEmpty())
            a->setShortcut(taste);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    // Refreshes only when the logic call reports a change, so a refused or empty edit leaves the
    // window as it is.
    auto nachher = [this](bool geaendert) {
        if (geaendert)
            Geaendert();
    };

    MenuDatei = new QMenu(QStringLiteral("&Datei"), this);
    // Neu refreshes without asking for a result.
    DateiNeu = aktion(MenuDatei, QStringLiteral("Neu"), QStringLiteral("DateiNeu"), [this] {
        m_logik.Neu();
        Geaendert();
    }, QKeySequence::New);
    DateiLaden = aktion(MenuDatei, QStringLiteral("Laden"), QStringLiteral("DateiLaden"), [this] {
        if (m_logik.Laden())
            Geaendert();
    }, QKeySequence::Open);
    DateiLadenQR2 = aktion(MenuDatei, QStringLiteral("Laden von QR2-File"), QStringLiteral("DateiLadenQR2"), [this] {
        if (m_logik.LadenVonDatei())
            Geaendert();
    });
    // Saving reports no change, yet caption and history menu are rebuilt from the logic
    // afterwards.
    DateiSpeichern = aktion(MenuDatei, QStringLiteral("Speichern"), QStringLiteral("DateiSpeichern"), [this] {
        m_logik.Speichern();
        Aktualisieren();
    }, QKeySequence::Save);
    DateiSpeichernUnter = aktion(MenuDatei, QStringLiteral("Speichern &unter..."), QStringLiteral("DateiSpeichernUnter"), [this] {
        m_logik.SpeichernUnter();
        Aktualisieren();
    });
    MenuDatei->addSeparator();
    DateiVorschau = aktion(MenuDatei, QStringLiteral("Vorschau"), QStringLiteral("DateiVorschau"), [this] { Drucken(true); });
    DateiDrucken = aktion(MenuDatei, QStringLiteral("Drucken"), QStringLiteral("DateiDrucken"), [this] { Drucken(false); }, QKeySequence::Print);
    // The dialog opens on the last chosen printer; only an accepted dialog stores the printer's
    // name in m_drucker, which Drucken passes on. The QPrinter itself and its other settings are
    // dropped when the lambda returns.
    DateiDruckereinrichtung = aktion(MenuDatei, QStringLiteral("Druckereinrichtung"), QStringLiteral("DateiDruckereinrichtung"), [this] {
        QPrinter printer;
        if (!m_drucker.isEmpty())
            printer.setPrinterName(m_drucker);
        QPrintDialog dlg(&printer, this);
        dlg.setWindowTitle(QStringLiteral("Druckereinrichtung"));
        if (dlg.exec() == QDialog::Accepted)
            m_drucker = printer.printerName();
    });
    // HistorieMenue puts the recent files after this separator, before the one that follows it, so
    // they sit between the print entries and "Ende".
    m_historieTrenner = MenuDatei->addSeparator();
    MenuDatei->addSeparator();
    DateiEnde = aktion(MenuDatei, QStringLiteral("Ende"), QStringLiteral("DateiEnde"), [this] { close(); });

    MenuBearbeiten = new QMenu(QStringLiteral("&Bearbeiten"), this);
    // PaletteAnlegen fills this submenu with one entry per palette kind.
    MenuNeuElement = MenuBearbeiten->addMenu(QStringLiteral("Neu"));
    Rueckgaengig = aktion(MenuBearbeiten, QStringLiteral("Rückgängig"), QStringLiteral("Rueckgaengig"),
                          [this, nachher] { nachher(m_logik.Rueckgaengig()); }, QKeySequence::Undo);
    MenuBearbeiten->addSeparator();
    // Cut copies first; with empty bytes neither the clipboard nor the design is touched.
    // Otherwise the elements go to the clipboard and are then deleted.
    Ausschneiden = aktion(MenuBearbeiten, QStringLiteral("Ausschneiden"), QStringLiteral("Ausschneiden"), [this, nachher] {
        const QByteArray bytes = m_logik.Kopieren();
        if (bytes.isEmpty())
            return;
        // The clipboard takes ownership of the QMimeData passed to setMimeData.
        auto *mime = new QMimeData;
        mime->setData(kMimeElemente, bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
        nachher(m_logik.Loeschen());
    }, QKeySequence::Cut);
    Kopieren = aktion(MenuBearbeiten, QStringLiteral("Kopieren"), QStringLiteral("Kopieren"), [this] {
        const QByteArray bytes = m_logik.Kopieren();
        if (bytes.isEmpty())
            return;
        auto *mime = new QMimeData;
        mime->setData(kMimeElemente, bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
    }, QKeySequence::Copy);
    // Only data of the elements type is pasted. The target band is that of the first selected
    // element, or 0 with nothing selected or when BandVon gives a negative index; a selection in
    // band 2 pastes into band 2.
    Einfuegen = aktion(MenuBearbeiten, QStringLiteral("Einfügen"), QStringLiteral("Einfuegen"), [this, nachher] {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        if (!mime || !mime->hasFormat(kMimeElemente))
            return;
        int band = m_logik.Auswahl.isEmpty() ? 0 : m_logik.BandVon(m_logik.Auswahl.first());
        if (band < 0)
            band = 0;
        nachher(m_logik.Einfuegen(mime->data(kMimeElemente), band));
    }, QKeySequence::Paste);
    Loeschen = aktion(MenuBearbeiten, QStringLiteral("Löschen"), QStringLiteral("Loeschen"),
                      [this, nachher] { nachher(m_logik.Loeschen()); }, QKeySequence::Delete);
    AllesMarkieren = aktion(MenuBearbeiten, QStringLiteral("Alles markieren"), QStringLiteral("AllesMarkieren"), [this] {
        m_logik.AlleWaehlen();
        Aktualisieren();
    }, QKeySequence::SelectAll);
    MenuBearbeiten->addSeparator();
    // ReportKopieren gives an optional; without a value the clipboard stays as it was.
    ReportKopieren = aktion(MenuBearbeiten, QStringLiteral("Report kopieren"), QStringLiteral("ReportKopieren"), [this] {
        const auto bytes = m_logik.ReportKopieren();
        if (!bytes)
            return;
        auto *mime = new QMimeData;
        mime->setData(kMimeReport, *bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
    });
    ReportEinfuegen = aktion(MenuBearbeiten, QStringLiteral("Report einfügen"), QStringLiteral("ReportEinfuegen"), [this] {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        // Pasting a whole report needs FeldGebunden; Aktualisieren enables both report actions
        // only then.
        if (!m_logik.FeldGebunden() || !mime || !mime->hasFormat(kMimeReport))
            return;
        if (m_logik.ReportEinfuegen(mime->data(kMimeReport)))
            Geaendert();
    });
    MenuBearbeiten->addSeparator();
    MenuAusrichten = MenuBearbeiten->addMenu(QStringLiteral("Ausrichten"));
    // Text and alignment kind of each entry of the "Ausrichten" submenu.
    const std::pair<const char *, TReportDesigner::TAusrichtung> ausrichtungen[] = {
        {"Linksbündig", TReportDesigner::TAusrichtung::Links},   {"Rechtsbündig", TReportDesigner::TAusrichtung::Rechts},
        {"Oben bündig", TReportDesigner::TAusrichtung::Oben},    {"Unten bündig", TReportDesigner::TAusrichtung::Unten},
        {"Waagrecht zentriert", TReportDesigner::TAusrichtung::HMitte}, {"Senkrecht zentriert", TReportDesigner::TAusrichtung::VMitte},
    };
    for (const auto &[text, art] : ausrichtungen) {
        // In C++17 a lambda cannot capture a structured binding, so the kind is copied into a
        // first.
        const auto a = art;
        aktion(MenuAusrichten, QString::fromUtf8(text), QString(), [this, a, nachher] { nachher(m_logik.Ausrichten(a)); });
    }
    NachVorne = aktion(MenuBearbeiten, QStringLiteral("In den Vordergrund"), QStringLiteral("NachVorne"),
                       [this, nachher] { nachher(m_logik.NachVorne()); });
    NachHinten = aktion(MenuBearbeiten, QStringLiteral("In den Hintergrund"), QStringLiteral("NachHinten"),
                        [this, nachher] { nachher(m_logik.NachHinten()); });
    MenuBearbeiten->addSeparator();
    Eigenschaften = aktion(MenuBearbeiten, QStringLiteral("Eigenschaften..."), QStringLiteral("Eigenschaften"),
                           [this] { EigenschaftenBearbeiten(); });

    MenuAnsicht = new QMenu(QStringLiteral("&Ansicht"), this);
    // Only the palette toolbar is hidden or shown; the text bar stays.
    AnsichtWerkzeuge = aktion(MenuAnsicht, QStringLiteral("Werkzeugleisten"), QStringLiteral("AnsichtWerkzeuge"), [this](bool an) {
        Palette->setVisible(an);
    });
    AnsichtWerkzeuge->setCheckable(true);
    AnsichtWerkzeuge->setChecked(true);
    AnsichtStatus = aktion(MenuAnsicht, QStringLiteral("Statuszeile"), QStringLiteral("AnsichtStatus"), [this](bool an) {
        m_status->setVisible(an);
    });
    AnsichtStatus->setCheckable(true);
    AnsichtStatus->setChecked(true);
    // Lists every field as "Datensatz.Feld" for each dataset from Datensaetze and its fields from
    // Felder; the dialog only shows them and closes with "Schließen".
    AnsichtFeldliste = aktion(MenuAnsicht, QStringLiteral("Datenfeldliste"), QStringLiteral("AnsichtFeldliste"), [this] {
        QStringList zeilen;
        for (const QString &d : Datensaetze())
            for (const QString &f : Felder(d))
                zeilen << d + QLatin1Char('.') + f;
        QDialog dlg(this);
        dlg.setWindowTitle(QStringLiteral("Datenfeldliste"));
        auto *liste = new QListWidget(&dlg);
        liste->setObjectName(QStringLiteral("Feldliste"));
        liste->addItems(zeilen);
        auto *box = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
        box->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
        connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        auto *l = new QVBoxLayout(&dlg);
        l->addWidget(liste);
        l->addWidget(box);
        dlg.exec();
    });
    MenuAnsicht->addSeparator();
    Normalgroesse = aktion(MenuAnsicht, QStringLiteral("Normalgröße"), QStringLiteral("Normalgroesse"), [this] {
        m_logik.Normalgroesse();
        Aktualisieren();
    });
    Vergroessern = aktion(MenuAnsicht, QStringLiteral("Vergrößern"), QStringLiteral("Vergroessern"), [this] {
        m_logik.Vergroessern();
        Aktualisieren();
    }, QKeySequence::ZoomIn);
    Verkleinern = aktion(MenuAnsicht, QStringLiteral("Verkleinern"), QStringLiteral("Verkleinern"), [this] {
        m_logik.Verkleinern();
        Aktualisieren();
    }, QKeySequence::ZoomOut);
    MenuAnsicht->addSeparator();
    // The flag is only stored and the surface repainted; paintEvent reads it through
    // ElementRahmen.
    AnsichtRahmen = aktion(MenuAnsicht, QStringLiteral("Elementrahmen"), QStringLiteral("AnsichtRahmen"), [this](bool an) {
        m_rahmen = an;
        Flaeche->update();
    });
    AnsichtRahmen->setCheckable(true);
    AnsichtBandnamen = aktion(MenuAnsicht, QStringLiteral("Bandnamen"), QStringLiteral("AnsichtBandnamen"), [this](bool an) {
        m_bandnamen = an;
        Flaeche->update();
    });
    AnsichtBandnamen->setCheckable(true);
    AnsichtBandnamen->setChecked(true);

    MenuReport = new QMenu(QStringLiteral("&Report"), this);
    Reportoptionen = aktion(MenuReport, QStringLiteral("Reportoptionen..."), QStringLiteral("Reportoptionen"),
                            [this] { ReportoptionenBearbeiten(); });
    Datenbanken = aktion(MenuReport, QStringLiteral("Datenbanken..."), QStringLiteral("Datenbanken"), [this] { DatenbankenBearbeiten(); });
    Script = aktion(MenuReport, QStringLiteral("Script..."), QStringLiteral("Script"), [this] { ScriptBearbeiten(); });

    MenuHilfe = new QMenu(QStringLiteral("&Hilfe"), this);
    // Both help entries open the same help topic.
    Hilfe = aktion(MenuHilfe, QStringLiteral("Hilfe"), QStringLiteral("Hilfe"),
                   [this] { m_dialoge.ShowHelpTopic(HelpId("Reportdesigner")); }, QKeySequence(Qt::Key_F1));
    HilfeDetail = aktion(MenuHilfe, QStringLiteral("Hilfe detailiert (engl.)"), QStringLiteral("HilfeDetail"),
                         [this] { m_dialoge.ShowHelpTopic(HelpId("Reportdesigner")); });
    Information = aktion(MenuHilfe, QStringLiteral("Information"), QStringLiteral("Information"), [this] {
        // Shows the application's version and the design format version.
        m_dialoge.MessageDlg(QStringLiteral("Reportdesigner %1\nReportformat Version %2")
                                 .arg(QApplication::applicationVersion())
                                 .arg(report::kDesignFormatVersion),
                             MsgType::Information);
    });
}

void TReportDesignerFormAl::PaletteAnlegen()
{
    // ExclusiveOptional keeps at most one kind checked and lets a click on the checked one uncheck
    // it, which ends insert mode through an == false.
    m_paletteGruppe = new QActionGroup(this);
    m_paletteGruppe->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TPaletteEintrag &p : kPalette) {
        QAction *a = Palette->addAction(QString::fromUtf8(p.kurz));
        a->setToolTip(QString::fromUtf8(p.hinweis));
        // Each button carries its kind as data; PaletteKnopf and SetEinfuegeart find buttons by
        // that value.
        a->setObjectName(QStringLiteral("Palette%1").arg(p.kind));
        a->setData(p.kind);
        a->setCheckable(true);
        m_paletteGruppe->addAction(a);
        const int kind = p.kind;
        connect(a, &QAction::triggered, this, [this, kind](bool an) {
            // Shift is read at the moment of the click: with Shift held the chosen kind stays for
            // several placements.
            const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
            if (IstBand(kind)) {
                // Bands are added at once, below the others.
                if (m_logik.BandEinfuegen(kind))
                    Geaendert();
                // A band is inserted without a click on the surface, so its button is unchecked
                // again at once, whether the insert succeeded or not.
                SetEinfuegeart(0, false);
                return;
            }
            SetEinfuegeart(an ? kind : 0, shift);
        });
        // "Bearbeiten" > "Neu" offers the same kinds.
        QString text = QString::fromUtf8(p.hinweis);
        // chop removes as many characters as " einfügen" has (nine): "Memo einfügen" becomes
        // "Memo".
        text.chop(QStringLiteral(" einfügen").size());
        QAction *m = MenuNeuElement->addAction(text);
        m->setObjectName(QStringLiteral("Neu%1").arg(p.kind));
        // The menu entry triggers the palette button, so both share one path; trigger toggles a
        // checkable action, so choosing the kind already active turns insert mode off.
        connect(m, &QAction::triggered, a, [a] { a->trigger(); });
    }
}

// Linear search by the kind stored as data; nullptr when no palette entry has that kind, as for
// 102.
QAction *TReportDesignerFormAl::PaletteKnopf(int kind) const
{
    for (QAction *a : Palette->actions())
        if (a->data().toInt() == kind)
            return a;
    return nullptr;
}

// Kind 0 ends insert mode, and bleibt is then dropped. Only the button of the given kind ends up
// checked (none for 0), so the palette matches the mode when it is set from code; the cross cursor
// shows that a click will place an element.
void TReportDesignerFormAl::SetEinfuegeart(int kind, bool bleibt)
{
    m_einfuegeart = kind;
    m_einfuegenBleibt = bleibt && kind != 0;
    for (QAction *a : Palette->actions())
        a->setChecked(kind != 0 && a->data().toInt() == kind);
    Flaeche->setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Without insert mode it returns false, and the surface treats the click as select or drag.
bool TReportDesignerFormAl::KlickZumPlatzieren(QPointF pos)
{
    if (!m_einfuegeart)
        return false;
    double oben = 0;
    // BandAn also fills oben with the band's top; subtracting it gives band-relative coordinates:
    // with oben 120 a click at y 150 places the element at y 30.
    const int band = m_logik.BandAn(pos.y(), &oben);
    const TReportElement *e = band >= 0 ? m_logik.Platzieren(m_einfuegeart, band, pos - QPointF(0, oben)) : nullptr;
    // Insert mode ends after one click unless Shift kept it, even when the click hit no band or
    // placing failed.
    if (!m_einfuegenBleibt)
        SetEinfuegeart(0, false);
    if (!e)
        return false;
    Geaendert();
    // True only when an element was placed; the surface then starts no selection or drag.
    return true;
}

// Rebuilds the recent-files entries from m_logik.HistoryList() on every refresh; they are hidden
// entirely when FeldGebunden.
void TReportDesignerFormAl::HistorieMenue()
{
    for (QAction *a : std::as_const(m_historie)) {
        MenuDatei->removeAction(a);
        // deleteLater, because this runs inside the refresh that follows a history entry's own
        // triggered signal, while that action is still in use.
        a->deleteLater();
    }
    m_historie.clear();
    const bool zeigen = !m_logik.FeldGebunden();
    const QStringList &h = m_logik.HistoryList();
    m_historieTrenner->setVisible(zeigen && !h.isEmpty());
    if (!zeigen)
        return;
    QAction *vor = nullptr;
    const auto liste = MenuDatei->actions();
    const int i = static_cast<int>(liste.indexOf(m_historieTrenner));
    // The entries go in before the action after the marker separator, in list order; with no
    // action after it insertAction appends.
    vor = i >= 0 && i + 1 < liste.size() ? liste.at(i + 1) : nullptr;
    // At most kHistorieInDatei entries, fewer when the list is shorter.
    for (int n = 0; n < std::min<int>(static_cast<int>(h.size()), TReportDesigner::kHistorieInDatei); ++n) {
        QString kurz = h.at(n);
        // Paths over 60 characters keep their first 20 and last 37 with "..." between them, 60
        // characters in all: a 100-character path becomes 20 + 3 + 37.
        if (kurz.size() > 60)
            kurz = kurz.left(20) + QStringLiteral("...") + kurz.right(37);
        // "&1", "&2" and so on give each entry its number as accelerator.
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(n + 1).arg(kurz), MenuDatei);
        a->setObjectName(QStringLiteral("Historie%1").arg(n + 1));
        const QString datei = h.at(n);
        // The slot keeps the full path, not the shortened text; when VerwerfenErlaubt returns
        // false nothing is loaded.
        connect(a, &QAction::triggered, this, [this, datei] {
            if (!m_logik.VerwerfenErlaubt())
                return;
            if (m_logik.DateiLaden(datei))
                Geaendert();
        });
        MenuDatei->insertAction(vor, a);
        m_historie << a;
    }
}

// The hook after a change to the report; it only refreshes, while pure view updates call
// Aktualisieren directly.
void TReportDesignerFormAl::Geaendert()
{
    Aktualisieren();
}

// Rebuilds the whole window from the logic and writes nothing into the report, so it may run after
// any action and during drags.
void TReportDesignerFormAl::Aktualisieren()
{
    setWindowTitle(m_logik.Caption());
    // Undo is shown only while UndoEnabled and enabled only when there is a step to undo.
    Rueckgaengig->setVisible(m_logik.UndoEnabled);
    Rueckgaengig->setEnabled(m_logik.KannRueckgaengig());
    const bool auswahl = !m_logik.Auswahl.isEmpty();
    // These actions act on the selection and are disabled without one.
    for (QAction *a : {Ausschneiden, Kopieren, Loeschen, NachVorne, NachHinten, Eigenschaften})
        a->setEnabled(auswahl);
    ReportKopieren->setEnabled(m_logik.FeldGebunden());
    ReportEinfuegen->setEnabled(m_logik.FeldGebunden());
    // The preview entry is shown only with a preview callback, since Drucken(true) shows nothing
    // without it.
    DateiVorschau->setVisible(static_cast<bool>(m_umgebung.vorschau));
    HistorieMenue();

    // Element list and text of the selected element.
    const QString gewaehlt = m_logik.Auswahl.value(0);
    // Signals are blocked while the list is cleared and refilled, so the rebuild raises no
    // selection signal.
    Elementliste->blockSignals(true);
    Elementliste->clear();
    for (const TReportBand &b : m_logik.Report().bands)
        for (const TReportElement &e : b.elements)
            Elementliste->addItem(e.name);
    // findText gives -1 without a selection, which leaves the box with no current item.
    Elementliste->setCurrentIndex(Elementliste->findText(gewaehlt));
    Elementliste->blockSignals(false);
    const TReportElement *e = m_logik.Element(gewaehlt);
    // Only Label, Memo and Expression have a text for the bar; an Expression shows and edits its
    // expression.
    const bool mitText = e && (e->kind == report::TElementKind::Label || e->kind == report::TElementKind::Memo
                               || e->kind == report::TElementKind::Expression);
    Elementtext->setEnabled(mitText);
    const QString text = !mitText ? QString() : e->kind == report::TElementKind::Expression ? e->expression : e->text;
    // setText moves the cursor to the end, so it runs only when the text differs.
    if (Elementtext->text() != text)
        Elementtext->setText(text);

    if (e) {
        const int band = m_logik.BandVon(e->name);
        Q_UNUSED(band);
        // Name, position in report pixels and in millimetres with two decimals; the dots become
        // commas, e.g. 13.23 shows as 13,23. The replace acts on the whole line, the element name
        // included.
        StatusPosition->setText(QStringLiteral("%1  %2, %3 (%4 mm, %5 mm)")
                                    .arg(e->name)
                                    .arg(e->left)
                                    .arg(e->top)
                                    .arg(report::PxToMm(e->left), 0, 'f', 2)
                                    .arg(report::PxToMm(e->top), 0, 'f', 2)
                                    .replace(QLatin1Char('.'), QLatin1Char(',')));
    } else {
        // Without a selected element the status shows the zoom in percent.
        StatusPosition->setText(QStringLiteral("Zoom %1 %").arg(m_logik.Zoom()));
    }
    // Resizes the surface to its sizeHint and repaints it.
    Flaeche->Anpassen();
}

// Writes the bar's text into the first selected element: into the expression for an Expression,
// otherwise into the text.
void TReportDesignerFormAl::ElementtextGeaendert(const QString &text)
{
    TReportElement *e = m_logik.Element(m_logik.Auswahl.value(0));
    if (!e)
        return;
    QString &ziel = e->kind == report::TElementKind::Expression ? e->expression : e->text;
    // Unchanged text records no undo step.
    if (ziel == text)
        return;
    // VorAenderung runs before each edit that changes the text, and the element is looked up again
    // afterwards instead of keeping the earlier pointer.
    m_logik.VorAenderung();
    e = m_logik.Element(m_logik.Auswahl.value(0));
    (e->kind == report::TElementKind::Expression ? e->expression : e->text) = text;
    // Only repaint and undo state are updated, not a full refresh, so the line edit keeps its
    // cursor while the user types.
    Flaeche->update();
    Rueckgaengig->setEnabled(m_logik.KannRueckgaengig());
}

// Names in this order: the design's queries, then the environment's datasets, then those from
// SetDatenmengen. Later names are compared case-insensitively with earlier ones, so the first
// spelling wins: a query "Teilnehmer" hides an environment dataset "TEILNEHMER".
QStringList TReportDesignerFormAl::Datensaetze() const
{
    QStringList namen;
    for (const auto &q : m_logik.Report().queries)
        namen << q.name;
    if (m_umgebung.datenmengen)
        for (const auto &[name, spalten] : m_umgebung.datenmengen())
            if (!namen.contains(name, Qt::CaseInsensitive))
                namen << name;
    for (const auto &d : m_datenmengen)
        if (!namen.contains(d->Name(), Qt::CaseInsensitive))
            namen << d->Name();
    return namen;
}

// Fields are sought in a different order: the datasets from SetDatenmengen first, then the
// environment, then the query's columns from the database, the last only with a database callback
// and an existing query. No match gives an empty list.
QStringList TReportDesignerFormAl::Felder(const QString &datensatz) const
{
    for (const auto &d : m_datenmengen)
        if (d->Name().compare(datensatz, Qt::CaseInsensitive) == 0)
            return d->Columns();
    if (m_umgebung.datenmengen)
        for (const auto &[name, spalten] : m_umgebung.datenmengen())
            if (name.compare(datensatz, Qt::CaseInsensitive) == 0)
                return spalten;
    if (m_umgebung.datenbank && m_logik.Report().FindQuery(datensatz))
        return m_logik.Abfragespalten(m_umgebung.datenbank(), datensatz);
    return {};
}

// Edits the first selected element; false without one, when it is locked with BlockEdit, when the
// dialog is cancelled, when nothing changed, or for an addon that is neither barcode nor target
// picture.
bool TReportDesignerFormAl::EigenschaftenBearbeiten()
{
    const QString name = m_logik.Auswahl.value(0);
    TReportElement *e = m_logik.Element(name);
    if (!e)
        return false;
    if (Gesperrt(*e, TSperre::BlockEdit))
        return false;
    // The field list calls back into Felder, so a dialog loads a dataset's fields when that
    // dataset is chosen.
    TFeldQuelle quelle{Datensaetze(), [this](const QString &d) { return Felder(d); }};
    // The dialogs write into the copy neu, so a cancelled dialog leaves the element untouched.
    TReportElement neu = *e;
    bool ok = false;
    if (e->kind == report::TElementKind::Addon && e->addonType == BarcodeKlasse()) {
        TMyBarEditForm dlg(*e, quelle, this);
        // Both addon dialogs open the same help topic.
        connect(dlg.HilfeKnopf, &QPushButton::clicked, this, [this] { m_dialoge.ShowHelpTopic(HelpId("90028")); });
        ok = dlg.exec() == QDialog::Accepted;
        if (ok)
            dlg.Uebernehmen(neu);
    } else if (e->kind == report::TElementKind::Addon && e->addonType == SchussbildKlasse()) {
        TSchussbildEditForm dlg(*e, quelle, this);
        connect(dlg.HilfeKnopf, &QPushButton::clicked, this, [this] { m_dialoge.ShowHelpTopic(HelpId("90028")); });
        ok = dlg.exec() == QDialog::Accepted;
        if (ok)
            dlg.Uebernehmen(neu);
    } else if (e->kind != report::TElementKind::Addon) {
        TElementEditForm dlg(*e, quelle, this);
        // The same dialog is shown again until its values can be taken or it is cancelled, so the
        // user's input stays after an error.
        while ((ok = dlg.exec() == QDialog::Accepted)) {
            QString fehler;
            // Each try starts from a fresh copy, so values written by a failed try do not carry
            // over.
            TReportElement versuch = *e;
            if (dlg.Uebernehmen(versuch, &fehler)) {
                // A new name must not belong to another element; keeping the element's own name
                // passes.
                if (versuch.name != e->name && m_logik.Report().FindElement(versuch.name)) {
                    m_dialoge.MessageDlg(QStringLiteral("Ein Element mit dem Namen %1 gibt es schon.").arg(versuch.name), MsgType::Error);
                    continue;
                }
                neu = versuch;
                break;
            }
            m_dialoge.MessageDlg(fehler, MsgType::Error);
        }
    }
    // Cancel or unchanged values return before VorAenderung, so no undo step is recorded.
    if (!ok || neu == *e)
        return false;
    m_logik.VorAenderung();
    *m_logik.Element(name) = neu;
    m_logik.Auswahl = QStringList{neu.name};
    Geaendert();
    return true;
}

// Band index out of range, a cancelled dialog or unchanged values return false without an undo
// step.
bool TReportDesignerFormAl::BandBearbeiten(int bandIndex)
{
    auto &baender = m_logik.Report().bands;
    if (bandIndex < 0 || bandIndex >= static_cast<int>(baender.size()))
        return false;
    // The band dialog offers the same dataset names as the element dialogs.
    TBandEditForm dlg(baender[static_cast<size_t>(bandIndex)], Datensaetze(), this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    TReportBand neu = baender[static_cast<size_t>(bandIndex)];
    dlg.Uebernehmen(neu);
    if (neu == baender[static_cast<size_t>(bandIndex)])
        return false;
    m_logik.VorAenderung();
    m_logik.Report().bands[static_cast<size_t>(bandIndex)] = neu;
    Geaendert();
    return true;
}

// Shows the page and report options in an ad hoc form; on OK the values go into a copy that
// replaces the report only when it differs.
void TReportDesignerFormAl::ReportoptionenBearbeiten()
{
    report::TReport &r = m_logik.Report();
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("Reportoptionen"));
    dlg.setWindowTitle(QStringLiteral("Reportoptionen"));
    auto *titel = new QLineEdit(r.title, &dlg);
    titel->setObjectName(QStringLiteral("Titel"));
    // The description shows one entry per line; on OK each line is trimmed and blank ones are
    // dropped, so "  A=1", "", "B=2 " become "A=1" and "B=2".
    auto *beschreibung = new QPlainTextEdit(r.description.join(QLatin1Char('\n')), &dlg);
    beschreibung->setObjectName(QStringLiteral("Beschreibung"));
    auto *papier = new QComboBox(&dlg);
    papier->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A3"), QStringLiteral("Letter")});
    // A paper of its own (the label of the target issue) is offered as well
    // and stays as it is.
    if (papier->findText(r.page.paperName) < 0)
        papier->addItem(r.page.paperName);
    papier->setCurrentText(r.page.paperName);
    auto *quer = new QCheckBox(QStringLiteral("Querformat"), &dlg);
    quer->setChecked(r.page.landscape);
    // Millimetre fields from 0 to 100 with one decimal; setValue clamps into that range, so a
    // stored value above 100 comes back as 100 after OK.
    auto zahl = [&dlg](double v) {
        auto *s = new QDoubleSpinBox(&dlg);
        s->setRange(0, 100);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" mm"));
        s->setValue(v);
        return s;
    };
    auto *links = zahl(r.page.leftMargin), *rechts = zahl(r.page.rightMargin), *oben = zahl(r.page.topMargin),
         *unten = zahl(r.page.bottomMargin), *abstand = zahl(r.page.columnSpace);
    auto *spalten = new QSpinBox(&dlg);
    // Between 1 and 10 columns.
    spalten->setRange(1, 10);
    spalten->setValue(r.page.columns);
    auto *leer = new QCheckBox(QStringLiteral("Auch ohne Daten drucken"), &dlg);
    leer->setChecked(r.printIfEmpty);
    auto *kopf = new QCheckBox(QStringLiteral("Seitenkopf auf der ersten Seite"), &dlg);
    kopf->setChecked(r.firstPageHeader);
    auto *fuss = new QCheckBox(QStringLiteral("Seitenfuß auf der letzten Seite"), &dlg);
    fuss->setChecked(r.lastPageFooter);
    auto *datenmenge = new QComboBox(&dlg);
    // Editable, with an empty first entry for no dataset; free text is allowed and is trimmed on
    // OK.
    datenmenge->setEditable(true);
    datenmenge->addItem(QString());
    datenmenge->addItems(Datensaetze());
    datenmenge->setCurrentText(r.dataset);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Titel:"), titel);
    form->addRow(QStringLiteral("Beschreibung (Name=Wert je Zeile):"), beschreibung);
    form->addRow(QStringLiteral("Papier:"), papier);
    form->addRow(quer);
    form->addRow(QStringLiteral("Rand links:"), links);
    form->addRow(QStringLiteral("Rand rechts:"), rechts);
    form->addRow(QStringLiteral("Rand oben:"), oben);
    form->addRow(QStringLiteral("Rand unten:"), unten);
    form->addRow(QStringLiteral("Spalten:"), spalten);
    form->addRow(QStringLiteral("Spaltenabstand:"), abstand);
    form->addRow(QStringLiteral("Datenmenge des Detailbands:"), datenmenge);
    form->addRow(leer);
    form->addRow(kopf);
    form->addRow(fuss);
    QPushButton *ok = nullptr, *abbrechen = nullptr;
    auto *box = new QDialogButtonBox(&dlg);
    ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    abbrechen = box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    Q_UNUSED(ok);
    Q_UNUSED(abbrechen);
    auto *l = new QVBoxLayout(&dlg);
    l->addLayout(form);
    l->addWidget(box);
    if (dlg.exec() != QDialog::Accepted)
        return;
    report::TReport neu = r;
    neu.title = titel->text();
    neu.description.clear();
    for (const QString &z : beschreibung->toPlainText().split(QLatin1Char('\n')))
        if (!z.trimmed().isEmpty())
            neu.description << z.trimmed();
    const QString p = papier->currentText();
    // Size is taken only when the paper name changed, so a paper of its own keeps its width and
    // height. A5 gives 148 by 210 mm; any name outside the list maps to A4, and orientation stays
    // in the landscape flag.
    if (p != neu.page.paperName) {
        const QPageSize groesse(p == QLatin1String("A5")   ? QPageSize::A5
                                : p == QLatin1String("A3") ? QPageSize::A3
                                : p == QLatin1String("Letter") ? QPageSize::Letter
                                                                : QPageSize::A4);
        const QSizeF mm = groesse.size(QPageSize::Millimeter);
        neu.page.paperName = p;
        neu.page.width = mm.width();
        neu.page.height = mm.height();
    }
    neu.page.landscape = quer->isChecked();
    neu.page.leftMargin = links->value();
    neu.page.rightMargin = rechts->value();
    neu.page.topMargin = oben->value();
    neu.page.bottomMargin = unten->value();
    neu.page.columns = spalten->value();
    neu.page.columnSpace = abstand->value();
    neu.dataset = datenmenge->currentText().trimmed();
    neu.printIfEmpty = leer->isChecked();
    neu.firstPageHeader = kopf->isChecked();
    neu.lastPageFooter = fuss->isChecked();
    // An unchanged report records no undo step.
    if (neu == r)
        return;
    m_logik.VorAenderung();
    m_logik.Report() = neu;
    Geaendert();
}

void TReportDesignerFormAl::DatenbankenBearbeiten()
{
    // The design's queries: name, SQL with :parameters, master dataset.
    std::vector<report::TReportQueryDef> abfragen = m_logik.Report().queries;
    // All editing happens on the copy abfragen; the list and the editor fields are kept in step
    // through the index aktuell, so Cancel drops every change.
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("Datenbanken"));
    dlg.setWindowTitle(QStringLiteral("Datenbanken"));
    auto *liste = new QListWidget(&dlg);
    liste->setObjectName(QStringLiteral("Abfragen"));
    auto *name = new QLineEdit(&dlg);
    auto *sql = new QPlainTextEdit(&dlg);
    sql->setObjectName(QStringLiteral("SQL"));
    auto *master = new QComboBox(&dlg);
    master->setEditable(true);
    master->addItem(QString());
    master->addItems(Datensaetze());
    auto *parameter = new QLineEdit(&dlg);
    parameter->setToolTip(QStringLiteral("Parameter als Name:Typ, durch Kommas getrennt (Typ text, integer, float, date)"));
    auto *neu = new QPushButton(QStringLiteral("Neue Abfrage"), &dlg);
    auto *weg = new QPushButton(QStringLiteral("Abfrage löschen"), &dlg);
    int aktuell = -1;
    // Writes the editor fields into the query at aktuell; an index out of range does nothing. An
    // empty name keeps the old name.
    auto sichern = [&] {
        if (aktuell < 0 || aktuell >= static_cast<int>(abfragen.size()))
            return;
        auto &q = abfragen[static_cast<size_t>(aktuell)];
        if (!name->text().trimmed().isEmpty())
            q.name = name->text().trimmed();
        q.sql = sql->toPlainText();
        q.master = master->currentText().trimmed();
        q.params.clear();
        // Parameters as "Name:Typ" separated by commas: "von:date, anzahl" gives von with type
        // date and anzahl with the default type of TReportParam; entries with no name are dropped.
        for (const QString &teil : parameter->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList np = teil.trimmed().split(QLatin1Char(':'));
            report::TReportParam p;
            p.name = np.value(0).trimmed();
            if (np.size() > 1 && !np.value(1).trimmed().isEmpty())
                p.dataType = np.value(1).trimmed();
            if (!p.name.isEmpty())
                q.params.push_back(p);
        }
        // The list row takes the possibly new name.
        liste->item(aktuell)->setText(q.name);
    };
    // Loads the query at i into the fields; an index out of range blanks and disables them, as
    // with no query.
    auto zeigen = [&](int i) {
        aktuell = i;
        const bool da = i >= 0 && i < static_cast<int>(abfragen.size());
        const report::TReportQueryDef q = da ? abfragen[static_cast<size_t>(i)] : report::TReportQueryDef();
        name->setText(q.name);
        sql->setPlainText(q.sql);
        master->setCurrentText(q.master);
        QStringList p;
        for (const auto &par : q.params)
            p << par.name + QLatin1Char(':') + par.dataType;
        parameter->setText(p.join(QStringLiteral(", ")));
        // The casts give the initializer list one element type.
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(sql), static_cast<QWidget *>(master),
                           static_cast<QWidget *>(parameter)})
            w->setEnabled(da);
    };
    for (const auto &q : abfragen)
        liste->addItem(q.name);
    // aktuell still holds the row being left, so its edits are saved before the new row is shown.
    connect(liste, &QListWidget::currentRowChanged, &dlg, [&](int i) {
        sichern();
        zeigen(i);
    });
    // Saves the shown query, then names the new one Query1, Query2, … choosing the first name
    // unused case-insensitively: with Query1 and query2 present it becomes Query3.
    connect(neu, &QPushButton::clicked, &dlg, [&] {
        sichern();
        report::TReportQueryDef q;
        for (int n = 1;; ++n) {
            q.name = QStringLiteral("Query%1").arg(n);
            if (std::none_of(abfragen.begin(), abfragen.end(), [&q](const auto &a) { return a.name.compare(q.name, Qt::CaseInsensitive) == 0; }))
                break;
        }
        abfragen.push_back(q);
        liste->addItem(q.name);
        // aktuell is reset before the row changes, so the row handler's own sichern writes nothing
        // and the new query is just shown.
        aktuell = -1;
        liste->setCurrentRow(liste->count() - 1);
    });
    connect(weg, &QPushButton::clicked, &dlg, [&] {
        const int i = liste->currentRow();
        if (i < 0)
            return;
        // Reset first: taking the item out changes the current row, and the handler's sichern
        // would otherwise write the editor into the query that moved to the erased index.
        aktuell = -1;
        abfragen.erase(abfragen.begin() + i);
        delete liste->takeItem(i);
        // Shows whichever row is current after the removal, or blank fields when none is left.
        zeigen(liste->currentRow());
    });
    // Starts with blank, disabled fields; selecting row 0 then loads the first query through the
    // row handler.
    zeigen(-1);
    if (!abfragen.empty())
        liste->setCurrentRow(0);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), name);
    form->addRow(QStringLiteral("SQL:"), sql);
    form->addRow(QStringLiteral("Master:"), master);
    form->addRow(QStringLiteral("Parameter:"), parameter);
    auto *links = new QVBoxLayout;
    links->addWidget(liste);
    links->addWidget(neu);
    links->addWidget(weg);
    auto *oben = new QHBoxLayout;
    oben->addLayout(links);
    oben->addLayout(form, 1);
    auto *box = new QDialogButtonBox(&dlg);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto *l = new QVBoxLayout(&dlg);
    l->addLayout(oben);
    l->addWidget(box);
    dlg.resize(760, 420);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The shown query's edits reach abfragen only through sichern, so it runs before the
    // comparison.
    sichern();
    // Unchanged queries record no undo step.
    if (abfragen == m_logik.Report().queries)
        return;
    m_logik.VorAenderung();
    m_logik.Report().queries = abfragen;
    Geaendert();
}

void TReportDesignerFormAl::ScriptBearbeiten()
{
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("ScriptEditor"));
    dlg.setWindowTitle(QStringLiteral("Script"));
    auto *text = new QPlainTextEdit(m_logik.Report().script, &dlg);
    text->setObjectName(QStringLiteral("Scripttext"));
    // The style hint lets Qt pick another monospace font when this family is missing.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    text->setFont(mono);
    auto *box = new QDialogButtonBox(&dlg);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto *l = new QVBoxLayout(&dlg);
    l->addWidget(text);
    l->addWidget(box);
    dlg.resize(700, 480);
    // Cancel or an unchanged script returns without an undo step.
    if (dlg.exec() != QDialog::Accepted || text->toPlainText() == m_logik.Report().script)
        return;
    m_logik.VorAenderung();
    m_logik.Report().script = text->toPlainText();
    Geaendert();
}

// Replaces the datasets used by Datensaetze, Felder and Drucken.
void TReportDesignerFormAl::SetDatenmengen(std::vector<std::shared_ptr<report::TReportDataset>> datenmengen)
{
    m_datenmengen = std::move(datenmengen);
}

void TReportDesignerFormAl::VorschauZeigen()
{
    Drucken(true);
}

// Renders the current report and hands it to the preview callback or to the printer named in
// m_drucker.
void TReportDesignerFormAl::Drucken(bool vorschau)
{
    report::TReportEngine engine;
    engine.SetReport(m_logik.Report());
    // The environment may prepare the engine before datasets are offered and before rendering.
    if (m_umgebung.vorbereiten)
        m_umgebung.vorbereiten(engine);
    // make_shared copy-constructs each dataset, so the engine works on its own copies.
    for (const auto &d : m_datenmengen)
        engine.OfferDataset(std::make_shared<report::TReportDataset>(*d));
    const report::TRenderResult r = engine.Render();
    // A cancelled render ends silently; an error is shown; warnings are shown joined one per line
    // before output goes on.
    if (r.cancelled)
        return;
    if (!r.ok) {
        m_dialoge.MessageDlg(r.error, MsgType::Error);
        return;
    }
    if (!r.messages.isEmpty())
        m_dialoge.MessageDlg(r.messages.join(QLatin1Char('\n')), MsgType::Warning);
    report::TPrintOptions optionen;
    optionen.printerName = m_drucker;
    optionen.documentName = m_logik.Report().title;
    if (vorschau) {
        // The preview takes the document out of the engine; without a preview callback nothing is
        // shown.
        if (m_umgebung.vorschau)
            m_umgebung.vorschau(std::make_shared<const report::TRenderedDocument>(engine.TakeDocument()), optionen);
        return;
    }
    QString fehler;
    if (!report::Print(engine.Document(), optionen, &fehler))
        m_dialoge.MessageDlg(fehler, MsgType::Error);
}

bool TReportDesignerFormAl::event(QEvent *event)
{
    // A dialog over the designer (an element's properties, a message) has
    // closed: the designer becomes the active window again with the focus
    // in the design, so that its keys (Strg+S, the arrows) work at once.
    // Without this the window system may leave no window active (no window
    // manager, or one that does not give the focus back), and every key
    // would be lost until the user clicks into the window.
    if (event->type() == QEvent::WindowUnblocked && isVisible()) {
        if (!isActiveWindow())
            activateWindow();
        // Only when no widget has the focus, so a focus the user had is kept.
        if (!focusWidget())
            Flaeche->setFocus(Qt::OtherFocusReason);
    }
    return QDialog::event(event);
}

bool TReportDesignerFormAl::eventFilter(QObject *watched, QEvent *event)
{
    // Left presses and double clicks on the element list are taken over; the box itself never sees
    // them, so its popup opens only through the timer.
    if (watched == Elementliste && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A first click only arms the timer; press, release, double click within the interval
            // stops it before the popup opens.
            m_listenKlick->start(QApplication::doubleClickInterval());
        } else {
            m_listenKlick->stop();
            EigenschaftenBearbeiten();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TReportDesignerFormAl::showEvent(QShowEvent *event)
{
    // A window larger than the free screen area is shrunk to it before it shows.
    if (const QScreen *s = screen()) {
        const QRect frei = s->availableGeometry();
        if (width() > frei.width() || height() > frei.height())
            resize(std::min(width(), frei.width()), std::min(height(), frei.height()));
    }
    QDialog::showEvent(event);
    // Each show starts without insert mode and with a fresh refresh.
    SetEinfuegeart(0, false);
    Aktualisieren();
    // A wizard run asked for at activation starts once the window shows.
    if (m_logik.StartWizardOnActivate || property("Tag").toInt() == 99) {
        const int tag = property("Tag").toInt();
        // The tag is cleared before the queued call, so a later show does not start a run again
        // through the tag.
        setProperty("Tag", 0);
        // Queued, so the run starts after the show has finished and the window is on screen.
        QMetaObject::invokeMethod(this, [this, tag] {
            m_logik.Aktiviert(tag);
            Aktualisieren();
        }, Qt::QueuedConnection);
    }
}

void TReportDesignerFormAl::reject()
{
    // "Ende", Escape and the window's close button all end here.
    if (!m_logik.SchliessenErlaubt()) {
        // When closing is refused the window stays open and is refreshed.
        Aktualisieren();
        return;
    }
    // The logic learns of the close before the dialog ends.
    m_logik.Geschlossen();
    QDialog::reject();
}

// ---------------------------------------------------------------- the band display

namespace {
constexpr double kRand = 20;        // grey border around the page (widget pixels)
constexpr double kGriff = 6;        // size of the resize handle (widget pixels)
} // namespace

TDesignerFlaeche::TDesignerFlaeche(TReportDesignerFormAl &form, TReportDesigner &logik, QWidget *parent)
    : QWidget(parent), m_form(form), m_logik(logik)
{
    setObjectName(QStringLiteral("Flaeche"));
    // StrongFocus lets the surface take the keyboard by click and Tab, needed for the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, i.e. during drags.
    setMouseTracking(false);
    setAutoFillBackground(false);
}

// Zoom in percent as scale: 150 gives 1.5.
double TDesignerFlaeche::Faktor() const { return m_logik.Zoom() / 100.0; }

// Widget to report pixels, the inverse of ZuWidget: at zoom 200 the widget point (120, 60) gives
// (50, 20).
QPointF TDesignerFlaeche::ZuReport(QPointF w) const { return (w - QPointF(kRand, kRand)) / Faktor(); }
QPointF TDesignerFlaeche::ZuWidget(QPointF r) const { return r * Faktor() + QPointF(kRand, kRand); }

QSize TDesignerFlaeche::sizeHint() const
{
    const report::TReport &r = m_logik.Report();
    // The printable width: page width minus left and right margin, in millimetres, then converted
    // to report pixels.
    const double w = report::MmToPx(r.page.PageWidthMm() - r.page.leftMargin - r.page.rightMargin);
    // BandOben of the index after the last band is the bottom of all bands; at least 40 pixels,
    // enough for the empty-report hint.
    const double h = std::max(40.0, m_logik.BandOben(static_cast<int>(r.bands.size())));
    // Scaled by zoom, with the border on each side and 40 extra pixels below.
    return QSize(static_cast<int>(w * Faktor() + 2 * kRand), static_cast<int>(h * Faktor() + 2 * kRand + 40));
}

void TDesignerFlaeche::Anpassen()
{
    resize(sizeHint());
    update();
}

void TDesignerFlaeche::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The grey fills everything outside the bands.
    p.fillRect(rect(), QColor(160, 160, 160));
    const report::TReport &r = m_logik.Report();
    const double breite = report::MmToPx(r.page.PageWidthMm() - r.page.leftMargin - r.page.rightMargin);
    // After translate and scale the painter works in report pixels.
    p.translate(kRand, kRand);
    p.scale(Faktor(), Faktor());
    double oben = 0;
    // Bands are stacked from the top; oben is the running total of the heights above.
    for (const TReportBand &b : r.bands) {
        p.fillRect(QRectF(0, oben, breite, b.height), Qt::white);
        // The grid as dots every four grid steps.
        p.setPen(QPen(QColor(210, 210, 210), 0));
        // The dots use a pen of width 0, drawn one device pixel wide at any zoom.
        for (double y = oben; y < oben + b.height; y += 4 * TReportDesigner::kRaster)
            for (double x = 0; x < breite; x += 4 * TReportDesigner::kRaster)
                p.drawPoint(QPointF(x, y));
        // Texts as they print: fitted into their elements, auto-size ones as wide as their text.
        std::vector<report::TRenderItem> items = report::DesignBandItems(r, b);
        // The items come in band coordinates and are moved down by the band's top.
        for (report::TRenderItem &it : items)
            it.rect.translate(0, oben);
        p.save();
        // The clip keeps text out of neighbouring bands; save and restore drop it again before
        // frames and handles are drawn.
        p.setClipRect(QRectF(0, oben, breite, b.height));
        report::PaintItems(p, items, true);
        p.restore();
        for (const TReportElement &e : b.elements) {
            const QRectF er(e.left, e.top + oben, e.width, e.height);
            if (m_form.ElementRahmen()) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Qt::gray, 0, Qt::DotLine));
                p.drawRect(er);
            }
            if (m_logik.Auswahl.contains(e.name)) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
                p.drawRect(er);
                // The handle size is divided by the zoom, so after scaling it is kGriff widget
                // pixels, centred on the bottom-right corner.
                const double g = kGriff / Faktor();
                p.fillRect(QRectF(er.right() - g / 2, er.bottom() - g / 2, g, g), QColor(0, 90, 200));
            }
        }
        // The band's lower edge and its name.
        p.setPen(QPen(QColor(120, 120, 120), 0, Qt::DashLine));
        p.drawLine(QPointF(0, oben + b.height), QPointF(breite, oben + b.height));
        if (m_form.Bandnamen()) {
            p.setPen(QColor(90, 90, 90));
            QFont f = font();
            f.setPointSizeF(7);
            p.setFont(f);
            // The label sits in a 12-pixel strip at the band's bottom right.
            p.drawText(QRectF(2, oben + b.height - 12, breite - 4, 12), Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("%1 (%2)").arg(b.name, BandArtText(b.type)));
        }
        oben += b.height;
    }
    // An empty report shows a hint instead of bands.
    if (r.bands.empty()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, breite, 40), Qt::AlignCenter, QStringLiteral("Der Report hat noch kein Band: \"Band einfügen\""));
    }
}

void TDesignerFlaeche::mousePressEvent(QMouseEvent *event)
{
    // Focus goes here so the arrow keys act on the design after a click.
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = ZuReport(event->position());
    // A placement click ends here and starts no drag.
    if (m_form.KlickZumPlatzieren(pos)) {
        m_ziehen = TZiehen::Nichts;
        return;
    }
    m_start = pos;
    // m_bisher holds the part of the drag already applied and starts at zero.
    m_bisher = QPointF();
    // The resize handle of the selected element.
    if (m_logik.Auswahl.size() == 1) {
        if (const TReportElement *e = m_logik.Element(m_logik.Auswahl.first())) {
            const double oben = m_logik.BandOben(m_logik.BandVon(e->name));
            const QPointF ecke(e->left + e->width, e->top + e->height + oben);
            // The hit test runs in widget pixels: at zoom 50 a click 10 report pixels from the
            // corner is 5 widget pixels off and hits a handle of 6.
            if (std::abs(pos.x() - ecke.x()) * Faktor() <= kGriff && std::abs(pos.y() - ecke.y()) * Faktor() <= kGriff) {
                m_ziehen = TZiehen::Groesse;
                m_vorgemerkt = false;
                return;
            }
        }
    }
    const QString name = m_logik.ElementAn(pos);
    // Shift or Ctrl toggles the element in the selection and leaves the rest.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (!name.isEmpty()) {
            if (m_logik.Auswahl.contains(name))
                m_logik.Auswahl.removeAll(name);
            else
                m_logik.Auswahl << name;
        }
    } else if (!m_logik.Auswahl.contains(name)) {
        // A plain click on an unselected element selects it alone, on empty space clears the
        // selection; a plain click on a selected element keeps the whole selection, so all of it
        // can be dragged.
        m_logik.Auswahl = name.isEmpty() ? QStringList() : QStringList{name};
    }
    // A drag starts only over an element.
    m_ziehen = name.isEmpty() ? TZiehen::Nichts : TZiehen::Verschieben;
    m_vorgemerkt = false;
    m_form.Aktualisieren();
}

void TDesignerFlaeche::mouseMoveEvent(QMouseEvent *event)
{
    if (m_ziehen == TZiehen::Nichts)
        return;
    // Moves on the grid, relative to where the drag began.
    const QPointF d = ZuReport(event->position()) - m_start;
    // The whole offset since the press is snapped to the grid, and only the change since the last
    // step is applied: if the snapped offset goes from 8 to 12, the step is 4.
    const QPointF schritt(TReportDesigner::Raster(d.x()), TReportDesigner::Raster(d.y()));
    const QPointF delta = schritt - m_bisher;
    // Movement within the same grid step changes nothing.
    if (delta.isNull())
        return;
    // The whole drag is one undo step, recorded when it first changes something.
    if (!m_vorgemerkt) {
        m_logik.VorAenderung();
        m_vorgemerkt = true;
    }
    // UndoEnabled is switched off for each step and then set back to its former value, leaving the
    // drag to the one VorAenderung above.
    const bool undo = m_logik.UndoEnabled;
    m_logik.UndoEnabled = false;
    const bool ok = m_ziehen == TZiehen::Verschieben ? m_logik.Verschieben(delta.x(), delta.y(), false)
                                                     : m_logik.GroesseAendern(delta.x(), delta.y(), false);
    m_logik.UndoEnabled = undo;
    // The base moves on only when the logic took the step, so a refused step is tried again from
    // the same base on the next move.
    if (ok)
        m_bisher = schritt;
    m_form.Aktualisieren();
}

void TDesignerFlaeche::mouseReleaseEvent(QMouseEvent *)
{
    // Releasing ends any drag or resize.
    m_ziehen = TZiehen::Nichts;
    m_form.Aktualisieren();
}

void TDesignerFlaeche::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPointF pos = ZuReport(event->position());
    const QString name = m_logik.ElementAn(pos);
    // A double click on an element opens its properties, on empty band space the band's dialog;
    // outside all bands nothing happens.
    if (!name.isEmpty()) {
        m_logik.Auswahl = QStringList{name};
        m_form.EigenschaftenBearbeiten();
        return;
    }
    const int band = m_logik.BandAn(pos.y());
    if (band >= 0)
        m_form.BandBearbeiten(band);
}

// Arrows move the selection by one report pixel; Return and Enter open the properties.
void TDesignerFlaeche::keyPressEvent(QKeyEvent *event)
{
    // Arrows move by one pixel, with Shift they size.
    QPointF d;
    switch (event->key()) {
    case Qt::Key_Left: d = {-1, 0}; break;
    case Qt::Key_Right: d = {1, 0}; break;
    case Qt::Key_Up: d = {0, -1}; break;
    case Qt::Key_Down: d = {0, 1}; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_form.EigenschaftenBearbeiten();
        return;
    // Other keys go to QWidget's default, which ignores them, so the parent gets them.
    default: QWidget::keyPressEvent(event); return;
    }
    // Shift with an arrow changes the size instead of the position; the window is refreshed only
    // when the logic reports a change.
    const bool ok = (event->modifiers() & Qt::ShiftModifier) ? m_logik.GroesseAendern(d.x(), d.y(), false)
                                                             : m_logik.Verschieben(d.x(), d.y(), false);
    if (ok)
        m_form.Aktualisieren();
}

} // namespace orvo
