/*
 * Four factory functions describe the small member tables (window name, title, delete hint and
 * question, help topic, print group, and for activity and honour types a member search); one
 * dialog class builds its toolbar and grid from such a description over the given table. Every way
 * of closing passes through done, which first saves typed and pending input and keeps the window
 * open when the table refuses it. Searching also saves, then loads the members of the current type
 * into the data module's search list and accepts, which Zeigen reports as true.
 */
#include "members/fenster/tftabelleneditor.h"

#include "members/fenster/datengitter.h"
#include "members/fenster/druckmenue.h"
#include "shared/fenster/images.h"
#include "shared/help.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

QString Anfuehrung(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

TEditorArt BeitragsstufenEditor()
{
    TEditorArt a;
    a.Name = QStringLiteral("TFBeitragsstufen");
    a.Titel = QStringLiteral("Beitragsstufen");
    a.LoeschHinweis = QStringLiteral("Löscht die Ausgewählte Beitragsstufe");
    // Example: for "Jugend" the question reads "\"Jugend\" wirklich löschen?".
    a.LoeschFrage = [](const QString &b) { return Anfuehrung(b) + QStringLiteral(" wirklich löschen?"); };
    a.HilfeThema = HelpId("Mitgliederverwaltung_allgemein.htm#Abrechnung");
    a.Druckgruppe = mggruppe::Beitragsstufen;
    return a;
}

TEditorArt KlassenEditor()
{
    TEditorArt a;
    a.Name = QStringLiteral("TFKlassen");
    a.Titel = QStringLiteral("Klassen");
    a.LoeschHinweis = QStringLiteral("Löscht die ausgewählte Klasse");
    a.LoeschFrage = [](const QString &b) { return Anfuehrung(b) + QStringLiteral(" wirklich löschen?"); };
    a.HilfeThema = HelpId("Mitgliederverwaltung_allgemein.htm#Klassen");
    a.Druckgruppe = mggruppe::Klassen;
    return a;
}

TEditorArt AktivitaetenEditor()
{
    TEditorArt a;
    a.Name = QStringLiteral("TFAktivitaetenAuswahl");
    a.Titel = QStringLiteral("Aktivitäten");
    a.LoeschHinweis = QStringLiteral("Löscht die ausgwählte Aktivität!");
    // For the type tables the question warns that the entry is removed at all members, not just
    // the row.
    a.LoeschFrage = [](const QString &b) {
        return QStringLiteral("Achtung! Es werden bei allen Mitgliedern der Eintrag ") + Anfuehrung(b) +
               QStringLiteral(" gelöscht");
    };
    a.HilfeThema = HelpId("Mitgliederverwaltung_allgemein.htm#1");
    // Setting Suche is what adds the "Suchen" button and enables Suchen().
    a.Suche = TFilterArt::Aktivitaet;
    a.SuchHinweis = QStringLiteral("Zeigt alle Mitglieder dieser Aktivität an.");
    a.Druckgruppe = mggruppe::AktivitaetenAW;
    return a;
}

TEditorArt EhrungenEditor()
{
    TEditorArt a;
    a.Name = QStringLiteral("TFEhrungenAuswahl");
    a.Titel = QStringLiteral("Ehrungen");
    a.LoeschHinweis = QStringLiteral("Löscht die ausgewählte Ehrung");
    a.LoeschFrage = [](const QString &b) {
        return QStringLiteral("Achtung! Es werden bei allen Mitgliedern der Eintrag ") + Anfuehrung(b) +
               QStringLiteral(" gelöscht");
    };
    a.HilfeThema = HelpId("Mitgliederverwaltung_allgemein.htm#Ehrungen");
    a.Suche = TFilterArt::Ehrung;
    a.SuchHinweis = QStringLiteral("Zeigt alle Mitglieder mit dieser Ehrung an.");
    a.Druckgruppe = mggruppe::EhrungenAW;
    return a;
}

TFTabellenEditor::TFTabellenEditor(TEditorArt art, TDatenTabelle &tabelle, TDM &dm, IUserDialogs &dialoge,
                                   QWidget *parent)
    : QDialog(parent), m_art(std::move(art)), m_tabelle(tabelle), m_dm(dm), m_dialoge(dialoge)
{
    setObjectName(m_art.Name);
    setWindowTitle(m_art.Titel);
    auto knopf = [](const QString &text, const QString &name, const QString &hinweis, const QString &symbol) {
        auto *b = new QToolButton;
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // NoFocus keeps a click on a toolbar button from pulling focus out of an open grid cell.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(TFImages::Icon(symbol));
        b->setToolTip(hinweis);
        b->setStatusTip(QLatin1Char(' ') + hinweis);
        return b;
    };
    ZurueckKnopf = knopf(QStringLiteral("Zurück"), QStringLiteral("Zurueck"), QStringLiteral("Zurück"),
                         QStringLiteral("zurueck"));
    LoeschenKnopf = knopf(QStringLiteral("Löschen"), QStringLiteral("Loeschen"), m_art.LoeschHinweis,
                          QStringLiteral("loeschen"));
    HilfeKnopf = knopf(QStringLiteral("Hilfe"), QStringLiteral("Hilfe"), QStringLiteral("Hilfe"),
                       QStringLiteral("hilfe"));
    auto *leiste = new QHBoxLayout;
    leiste->addWidget(ZurueckKnopf);
    leiste->addWidget(LoeschenKnopf);
    // Without a search SuchenKnopf stays nullptr.
    if (m_art.Suche) {
        SuchenKnopf = knopf(QStringLiteral("Suchen"), QStringLiteral("Suchen"), m_art.SuchHinweis,
                            QStringLiteral("suchen"));
        leiste->addWidget(SuchenKnopf);
        connect(SuchenKnopf, &QToolButton::clicked, this, &TFTabellenEditor::Suchen);
    }
    DruckKnopf = NeuerDruckknopf(QStringLiteral("Drucken"), m_art.Druckgruppe, this);
    leiste->addWidget(DruckKnopf);
    leiste->addStretch(1);
    leiste->addWidget(HilfeKnopf);
    // "Zurück" rejects, which still runs done and so still saves a pending row.
    connect(ZurueckKnopf, &QToolButton::clicked, this, &QDialog::reject);
    connect(LoeschenKnopf, &QToolButton::clicked, this, &TFTabellenEditor::ZeileLoeschen);
    connect(HilfeKnopf, &QToolButton::clicked, this, [this] { m_dialoge.ShowHelpTopic(m_art.HilfeThema); });

    Gitter = new TDatenGitter(m_tabelle);
    Gitter->setObjectName(QStringLiteral("Gitter"));
    auto *l = new QVBoxLayout(this);
    l->addLayout(leiste);
    l->addWidget(Gitter, 1);
    // Width is 40 plus all column widths, capped at 900: three columns of 150 give 490, six of 200
    // give 1240 and so 900.
    int breite = 40;
    for (int s = 0; s < m_tabelle.columnCount(); ++s)
        breite += Gitter->columnWidth(s);
    resize(std::min(breite, 900), 420);
}

bool TFTabellenEditor::Zeigen()
{
    // Reloading only without a pending new row keeps a row the user was still entering from being
    // discarded.
    if (m_tabelle.Offen() && !m_tabelle.HatNeueZeile())
        m_tabelle.Neuladen();
    // True only for Accepted, and within this class only Suchen accepts.
    return exec() == QDialog::Accepted;
}

bool TFTabellenEditor::Uebernehmen()
{
    // An open cell editor hands over what is typed first.
    Gitter->EingabeUebernehmen();
    // Nothing pending counts as success without touching the database.
    if (!m_tabelle.HatNeueZeile())
        return true;
    return m_tabelle.Speichern();
}

// accept, reject, "Zurück" and Escape all end here, so none of them can close over a refused row.
void TFTabellenEditor::done(int ergebnis)
{
    // A refused row stays for the user; the data module told why.
    if (!Uebernehmen())
        return;
    QDialog::done(ergebnis);
}

void TFTabellenEditor::ZeileLoeschen()
{
    const int zeile = Gitter->AktuelleZeile();
    // No current row: nothing to delete.
    if (zeile < 0)
        return;
    // An unsaved new row is simply dropped, without the question, since nothing is stored for it.
    if (m_tabelle.IstNeueZeile(zeile)) {
        m_tabelle.NeueZeileVerwerfen();
        return;
    }
    const QString bezeichnung = m_tabelle.Wert(zeile, QStringLiteral("Bezeichnung")).toString();
    // Anything but Ok leaves the row in place.
    if (m_dialoge.MessageDlg(m_art.LoeschFrage(bezeichnung), MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
        return;
    m_tabelle.ZeileLoeschen(zeile);
}

bool TFTabellenEditor::Suchen()
{
    // Only a stored type can have members.
    const int zeile = Gitter->AktuelleZeile();
    // The checks come before Uebernehmen, so nothing is saved when no search is possible; a
    // refused save also stops the search.
    if (!m_art.Suche || zeile < 0 || m_tabelle.IstNeueZeile(zeile) || !Uebernehmen())
        return false;
    const QVariant schluessel = m_tabelle.Schluessel(zeile);
    // A missing or null key means the row has no stored identity to search by.
    if (!schluessel.isValid() || schluessel.isNull())
        return false;
    const QString name = m_tabelle.Wert(zeile, QStringLiteral("Bezeichnung")).toString();
    // When loading fails the window stays open and false is returned; only success accepts.
    if (!m_dm.ADsuche().Laden(m_dm.Verbindung(), *m_art.Suche, schluessel, name))
        return false;
    accept();
    return true;
}

} // namespace orvo
