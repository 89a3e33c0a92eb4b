#include "core/fenster/disciplines/tfdiszidetdef.h"

#include "core/shootingtypes/editorkatalog.h"
#include "core/fenster/shootingtypes/editorrahmen.h"
#include "core/fenster/shootingtypes/tfschiessartauswahl.h"
#include "platform/sanduhr.h"
#include "shared/help.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {


namespace {

// Pages of the print definitions (7) and prizes (9) are not part of this
// build: their check-list items stay hidden.
bool SeiteVorhanden(int seite)
{
    return seite != 7 && seite != 9;
}

} // namespace

TFDisziDetDef::TFDisziDetDef(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_verbindung(std::move(verbindung))
{
    setWindowTitle(QStringLiteral("Diziplinen-Definition"));
    m_schiessartWahl = [this](QList<int> &ids) {
        return SelectShootingTypes(m_verbindung(), m_dialoge, ids, AuswahlModusAuswahl, QString(), true, QString(), this);
    };
    aufbauen();
}

void TFDisziDetDef::aufbauen()
{
    auto *haupt = new QVBoxLayout(this);
    auto *menue = new QMenuBar(this);
    QMenu *datei = menue->addMenu(QStringLiteral("Datei"));
    datei->addAction(QStringLiteral("Speichern"), this, [this] { Speichern(); });
    QAction *schliessen = datei->addAction(QStringLiteral("Schließen"), this, &QDialog::close);
    schliessen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    haupt->setMenuBar(menue);
    auto *leiste = new QToolBar(this);
    haupt->addWidget(leiste);
    leiste->addAction(QStringLiteral("Aktualisieren"), this, &TFDisziDetDef::Aktualisieren);
    const TEditorRahmen rahmen = BaueEditorRahmen(this, haupt, leiste, 120);
    TitelLabel = rahmen.Titel;
    CheckListe = rahmen.CheckListe;
    Memo = rahmen.Memo;
    auto *teiler = rahmen.Teiler;
    for (int i = kDisziplinErsterEintrag; i < kDisziplinErsterEintrag + kDisziplinEintraege; ++i) {
        const TKatalogEintrag &e = kEditorKatalog[static_cast<std::size_t>(i)];
        auto *item = new QTreeWidgetItem(CheckListe, {e.Beschriftung(), QString()});
        item->setData(0, Qt::UserRole, i);
        if (e.Trenner())
            item->setFlags(Qt::ItemIsEnabled);
        // Team separator and list pages are not part of this build.
        item->setHidden(!SeiteVorhanden(e.seite) || (e.Trenner() && e.art == TEintragsArt::Mannschaft));
        m_items.push_back(item);
    }
    // Hide separators that would stand twice in a row.
    bool letzterTrenner = true;
    for (QTreeWidgetItem *item : m_items) {
        if (item->isHidden())
            continue;
        const bool trenner = kEditorKatalog[static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())].Trenner();
        if (trenner && letzterTrenner)
            item->setHidden(true);
        else
            letzterTrenner = trenner;
    }
    connect(CheckListe, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        SeiteZeigen(item->data(0, Qt::UserRole).toInt());
        Aktualisieren();
    });
    connect(CheckListe, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem *item) {
        const auto i = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        if (i < m_zusammenfassung.size())
            Memo->setPlainText(m_zusammenfassung[i].erklaerung);
    });

    Seiten = new QStackedWidget(teiler);
    teiler->setStretchFactor(1, 1);
    std::array<QWidget *, 10> seiten{};
    for (int i = 0; i < 10; ++i) {
        seiten[static_cast<std::size_t>(i)] = new QWidget(Seiten);
        Seiten->addWidget(seiten[static_cast<std::size_t>(i)]);
    }
    auto zahlFeld = [](QWidget *parent) {
        auto *e = new QLineEdit(parent);
        e->setMaximumWidth(80);
        return e;
    };

    // 0 Sortier-Modus
    {
        QWidget *w = seiten[0];
        auto *l = new QHBoxLayout(w);
        auto *gruppe = new QGroupBox(QStringLiteral(" Sortierung "), w);
        auto *gl = new QVBoxLayout(gruppe);
        auto *knoepfe = new QButtonGroup(w);
        for (int m = 0; m < kSortmodusAnzahl; ++m) {
            Sortierung[static_cast<std::size_t>(m)] = new QRadioButton(SortmodusBeschriftung(m), gruppe);
            knoepfe->addButton(Sortierung[static_cast<std::size_t>(m)], m);
            gl->addWidget(Sortierung[static_cast<std::size_t>(m)]);
        }
        gl->addStretch();
        l->addWidget(gruppe);
        connect(knoepfe, &QButtonGroup::idClicked, this, &TFDisziDetDef::SortmodusGewaehlt);

        auto *optionen = new QGridLayout;
        int zeile = 0;
        auto reihe = [&](QWidget *a, QWidget *b = nullptr) {
            optionen->addWidget(a, zeile, 0);
            if (b)
                optionen->addWidget(b, zeile, 1);
            ++zeile;
        };
        Ringsumme = new QCheckBox(QStringLiteral("Ringsumme "), w);
        RingsummeAnzahl = zahlFeld(w);
        reihe(Ringsumme, RingsummeAnzahl);
        NurBeste = new QCheckBox(QStringLiteral("Nur beste Serie jeder Schießart"), w);
        reihe(NurBeste);
        Teilersumme = new QCheckBox(QStringLiteral("Teilersumme aus"), w);
        TeilersummeAnzahl = zahlFeld(w);
        reihe(Teilersumme, TeilersummeAnzahl);
        Durchschnitt = new QCheckBox(QStringLiteral("Durchschnitt aus max."), w);
        DurchschnittAnzahl = zahlFeld(w);
        reihe(Durchschnitt, DurchschnittAnzahl);
        Mannschaft = new QCheckBox(QStringLiteral("Mannschafts-Sortierung"), w);
        reihe(Mannschaft);
        Finale = new QCheckBox(QStringLiteral("Finale "), w);
        Finalisten = zahlFeld(w);
        reihe(Finale, Finalisten);
        LpBlattl = new QCheckBox(QStringLiteral("LP-Blattl teilen "), w);
        LpBlattlTeiler = zahlFeld(w);
        LpBlattlTeiler->setInputMask(QStringLiteral("9,9;_"));
        reihe(LpBlattl, LpBlattlTeiler);
        Auflage = new QCheckBox(QStringLiteral("Auflage-Ausgleichsfaktor berücksichtigen"), w);
        reihe(Auflage);
        TeilergrenzeLabel = new QLabel(QStringLiteral("Teilerbegrenzung"), w);
        Teilergrenze = zahlFeld(w);
        reihe(TeilergrenzeLabel, Teilergrenze);
        BezugsTeilerLabel = new QLabel(QStringLiteral("Bezugs-Teiler"), w);
        BezugsTeiler = zahlFeld(w);
        reihe(BezugsTeilerLabel, BezugsTeiler);
        SonderLabel = new QLabel(QStringLiteral("Sortierprogramm"), w);
        Sonderprogramm = new QLineEdit(w);
        reihe(SonderLabel, Sonderprogramm);
        EinstellungenKnopf = new QPushButton(QStringLiteral("Einstellungen"), w);
        reihe(EinstellungenKnopf);
        connect(EinstellungenKnopf, &QPushButton::clicked, this, &TFDisziDetDef::Einstellungen);
        optionen->setRowStretch(zeile, 1);
        auto *rechts = new QVBoxLayout;
        rechts->addLayout(optionen);
        rechts->addWidget(HilfeKnopf(m_dialoge, HelpId("DDSortiermodus"), w), 0, Qt::AlignRight);
        l->addLayout(rechts, 1);
    }
    // 1 Schießarten
    {
        QWidget *w = seiten[1];
        auto *l = new QVBoxLayout(w);
        l->addWidget(new QLabel(QStringLiteral("Schießarten"), w));
        Schiessarten = new QListWidget(w);
        l->addWidget(Schiessarten, 1);
        auto *unten = new QHBoxLayout;
        auto *auswahl = new QPushButton(QStringLiteral("Auswahl"), w);
        unten->addWidget(auswahl);
        unten->addStretch();
        unten->addWidget(HilfeKnopf(m_dialoge, HelpId("DDSchiessartenausw"), w));
        l->addLayout(unten);
        connect(auswahl, &QPushButton::clicked, this, &TFDisziDetDef::SchiessartenAuswaehlen);
    }
    // 3 Klassen
    {
        QWidget *w = seiten[3];
        auto *l = new QVBoxLayout(w);
        AlleKlassen = new QCheckBox(QStringLiteral("Alle Klassen"), w);
        l->addWidget(AlleKlassen);
        Klassen = new QListWidget(w);
        l->addWidget(Klassen, 1);
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("DDklassen"), w), 0, Qt::AlignRight);
        connect(Klassen, &QListWidget::itemChanged, this, &TFDisziDetDef::geaendert);
    }
    // 4 Mindestanzahl
    {
        QWidget *w = seiten[4];
        auto *l = new QVBoxLayout(w);
        auto *reihe = new QHBoxLayout;
        Mindestanzahl = new QCheckBox(QStringLiteral("Mindestanzahl von Serien verlangen"), w);
        MindestanzahlWert = zahlFeld(w);
        reihe->addWidget(Mindestanzahl);
        reihe->addWidget(MindestanzahlWert);
        reihe->addStretch();
        l->addLayout(reihe);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("DDMindestanzahl"), w), 0, Qt::AlignRight);
        connect(Mindestanzahl, &QCheckBox::clicked, this, [this] { Mindestanzahl->setTristate(false); });
    }
    // 5 Mannschaftsmodus
    {
        QWidget *w = seiten[5];
        auto *l = new QVBoxLayout(w);
        Mannschaftsmeldung = new QRadioButton(QStringLiteral("Mannschaftsmeldung"), w);
        Vereinsverteilung = new QRadioButton(QStringLiteral("Vereinsteilnehmer werden auf Mannschaft verteilt"), w);
        l->addWidget(Mannschaftsmeldung);
        l->addWidget(Vereinsverteilung);
        auto *form = new QFormLayout;
        TeilnehmerProMannschaft = zahlFeld(w);
        MannschaftenProVerein = zahlFeld(w);
        form->addRow(QStringLiteral("Teilnehmer pro Mannschaft"), TeilnehmerProMannschaft);
        form->addRow(QStringLiteral("Mannschaften pro Verein bilden"), MannschaftenProVerein);
        l->addLayout(form);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("DDMannschaftsmodus"), w), 0, Qt::AlignRight);
    }
    // 8 Speichern
    {
        QWidget *w = seiten[8];
        auto *l = new QVBoxLayout(w);
        auto *speichern = new QPushButton(QStringLiteral("Speichern"), w);
        auto *unter = new QPushButton(QStringLiteral("Speichern unter"), w);
        auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), w);
        l->addWidget(speichern);
        l->addWidget(unter);
        l->addWidget(abbrechen);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("DDSpeichern"), w), 0, Qt::AlignRight);
        connect(speichern, &QPushButton::clicked, this, [this] { Speichern(); });
        connect(unter, &QPushButton::clicked, this, [this] { SpeichernUnter(); });
        connect(abbrechen, &QPushButton::clicked, this, &TFDisziDetDef::Abbrechen);
    }

    for (QCheckBox *b : {Ringsumme, NurBeste, Teilersumme, Durchschnitt, Mannschaft, Finale, LpBlattl, Auflage,
                         AlleKlassen, Mindestanzahl})
        connect(b, &QCheckBox::stateChanged, this, &TFDisziDetDef::geaendert);
    for (QLineEdit *e : {RingsummeAnzahl, TeilersummeAnzahl, DurchschnittAnzahl, Finalisten, LpBlattlTeiler, Teilergrenze,
                         BezugsTeiler, Sonderprogramm, MindestanzahlWert, TeilnehmerProMannschaft, MannschaftenProVerein})
        connect(e, &QLineEdit::textChanged, this, &TFDisziDetDef::geaendert);
    connect(Mannschaftsmeldung, &QRadioButton::toggled, this, &TFDisziDetDef::geaendert);
    resize(1000, 640);
}

bool TFDisziDetDef::DisziplinBearbeiten(int id)
{
    if (!Laden(id))
        return false;
    showMaximized();
    exec();
    return m_neuLaden;
}

bool TFDisziDetDef::Laden(int id)
{
    auto editor = std::make_unique<TDisziplinEditor>(m_verbindung(), m_dialoge);
    bool ok = false;
    {
        TSanduhr sanduhr;
        ok = editor->Laden(id);
    }
    if (!ok)
        return false;
    m_editor = std::move(editor);
    m_fertig = false;
    m_neuLaden = false;
    inSteuerelemente();
    SeiteZeigen(11);
    Aktualisieren();
    return true;
}

void TFDisziDetDef::inSteuerelemente()
{
    if (!m_editor)
        return;
    m_binden = true;
    const TDisziplinWerte &v = m_editor->Werte;
    TitelLabel->setText(v.titel);
    if (v.sortModus >= 0 && v.sortModus < kSortmodusAnzahl)
        Sortierung[static_cast<std::size_t>(v.sortModus)]->setChecked(true);
    Ringsumme->setChecked(v.ringsumme);
    RingsummeAnzahl->setText(v.ringsummeAnzahl);
    NurBeste->setChecked(v.nurBeste);
    Teilersumme->setChecked(v.teilersumme);
    TeilersummeAnzahl->setText(v.teilersummeAnzahl);
    Durchschnitt->setChecked(v.durchschnitt);
    DurchschnittAnzahl->setText(v.durchschnittAnzahl);
    Mannschaft->setChecked(v.mannschaft);
    Finale->setChecked(v.finale);
    Finalisten->setText(v.finalisten);
    LpBlattl->setChecked(v.lpBlattl);
    LpBlattlTeiler->setText(v.lpBlattlTeiler);
    Auflage->setChecked(v.auflage);
    Teilergrenze->setText(v.teilergrenze);
    BezugsTeiler->setText(v.bezugsTeiler);
    Sonderprogramm->setText(v.sonderprogramm);
    Schiessarten->clear();
    for (const TDisziSchiessart &s : v.schiessarten) {
        auto *item = new QListWidgetItem(s.bezeichnung, Schiessarten);
        item->setData(Qt::UserRole, s.dpId);
    }
    AlleKlassen->setChecked(v.alleKlassen);
    Klassen->clear();
    for (const TKlassenWahl &k : v.klassen) {
        auto *item = new QListWidgetItem(k.kurzb, Klassen);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(k.angehakt ? Qt::Checked : Qt::Unchecked);
    }
    Mindestanzahl->setTristate(v.mindestanzahl == TDreiZustand::Grau);
    Mindestanzahl->setCheckState(v.mindestanzahl == TDreiZustand::An    ? Qt::Checked
                                 : v.mindestanzahl == TDreiZustand::Aus ? Qt::Unchecked
                                                                        : Qt::PartiallyChecked);
    MindestanzahlWert->setText(v.mindestanzahlWert);
    Mannschaftsmeldung->setChecked(v.mannschaftsmeldung);
    Vereinsverteilung->setChecked(!v.mannschaftsmeldung);
    TeilnehmerProMannschaft->setText(v.teilnehmerProMannschaft);
    MannschaftenProVerein->setText(v.mannschaftenProVerein);
    m_binden = false;
    sichtbarkeit();
}

void TFDisziDetDef::ausSteuerelementen()
{
    if (!m_editor)
        return;
    TDisziplinWerte &v = m_editor->Werte;
    for (int m = 0; m < kSortmodusAnzahl; ++m)
        if (Sortierung[static_cast<std::size_t>(m)]->isChecked())
            v.sortModus = m;
    v.ringsumme = Ringsumme->isChecked();
    v.ringsummeAnzahl = RingsummeAnzahl->text();
    v.nurBeste = NurBeste->isChecked();
    v.teilersumme = Teilersumme->isChecked();
    v.teilersummeAnzahl = TeilersummeAnzahl->text();
    v.durchschnitt = Durchschnitt->isChecked();
    v.durchschnittAnzahl = DurchschnittAnzahl->text();
    v.mannschaft = Mannschaft->isChecked();
    v.finale = Finale->isChecked();
    v.finalisten = Finalisten->text();
    v.lpBlattl = LpBlattl->isChecked();
    v.lpBlattlTeiler = LpBlattlTeiler->text() == QStringLiteral(",") ? QString() : LpBlattlTeiler->text();
    v.auflage = Auflage->isChecked();
    v.teilergrenze = Teilergrenze->text();
    v.bezugsTeiler = BezugsTeiler->text();
    v.sonderprogramm = Sonderprogramm->text();
    v.alleKlassen = AlleKlassen->isChecked();
    for (int i = 0; i < Klassen->count() && i < static_cast<int>(v.klassen.size()); ++i)
        v.klassen[static_cast<std::size_t>(i)].angehakt = Klassen->item(i)->checkState() == Qt::Checked;
    switch (Mindestanzahl->checkState()) {
    case Qt::Checked:
        v.mindestanzahl = TDreiZustand::An;
        break;
    case Qt::Unchecked:
        v.mindestanzahl = TDreiZustand::Aus;
        break;
    default:
        v.mindestanzahl = TDreiZustand::Grau;
        break;
    }
    v.mindestanzahlWert = MindestanzahlWert->text();
    v.mannschaftsmeldung = Mannschaftsmeldung->isChecked();
    v.teilnehmerProMannschaft = TeilnehmerProMannschaft->text();
    v.mannschaftenProVerein = MannschaftenProVerein->text();
}

void TFDisziDetDef::sichtbarkeit()
{
    if (!m_editor)
        return;
    const int m = m_editor->Werte.sortModus;
    auto zeigen = [](QWidget *w, bool an) { w->setVisible(an); };
    zeigen(Ringsumme, Angeboten(TDisziOption::Ringsumme, m));
    zeigen(RingsummeAnzahl, Angeboten(TDisziOption::Ringsumme, m) && Ringsumme->isChecked());
    zeigen(NurBeste, Angeboten(TDisziOption::Ringsumme, m));
    zeigen(Teilersumme, Angeboten(TDisziOption::Teilersumme, m));
    zeigen(TeilersummeAnzahl, Angeboten(TDisziOption::Teilersumme, m) && Teilersumme->isChecked());
    zeigen(Durchschnitt, Angeboten(TDisziOption::Durchschnitt, m));
    zeigen(DurchschnittAnzahl, Angeboten(TDisziOption::Durchschnitt, m) && Durchschnitt->isChecked());
    zeigen(Mannschaft, Angeboten(TDisziOption::Mannschaft, m));
    zeigen(Finale, Angeboten(TDisziOption::Finale, m));
    zeigen(Finalisten, Angeboten(TDisziOption::Finale, m) && Finale->isChecked());
    zeigen(LpBlattl, Angeboten(TDisziOption::LpBlattl, m));
    zeigen(LpBlattlTeiler, Angeboten(TDisziOption::LpBlattl, m) && LpBlattl->isChecked());
    zeigen(Auflage, Angeboten(TDisziOption::Auflage, m));
    zeigen(TeilergrenzeLabel, Angeboten(TDisziOption::Teilergrenze, m));
    zeigen(Teilergrenze, Angeboten(TDisziOption::Teilergrenze, m));
    zeigen(BezugsTeilerLabel, Angeboten(TDisziOption::BezugsTeiler, m));
    zeigen(BezugsTeiler, Angeboten(TDisziOption::BezugsTeiler, m));
    zeigen(SonderLabel, Angeboten(TDisziOption::Sonderprogramm, m));
    zeigen(Sonderprogramm, Angeboten(TDisziOption::Sonderprogramm, m));
    zeigen(EinstellungenKnopf, Angeboten(TDisziOption::Sonderprogramm, m));
    Klassen->setVisible(!AlleKlassen->isChecked());
    MindestanzahlWert->setVisible(Mindestanzahl->checkState() == Qt::Checked);
}

void TFDisziDetDef::geaendert()
{
    if (m_binden)
        return;
    ausSteuerelementen();
    sichtbarkeit();
    Aktualisieren();
}

void TFDisziDetDef::SortmodusGewaehlt(int modus)
{
    if (!m_editor)
        return;
    ausSteuerelementen();
    m_editor->Werte.sortModus = modus;
    m_editor->AngebotAnwenden();
    inSteuerelemente();
    Aktualisieren();
}

void TFDisziDetDef::Aktualisieren()
{
    if (!m_editor)
        return;
    m_zusammenfassung = m_editor->Zusammenfassung();
    const bool teams = TeamsMarkiert(m_editor->Werte);
    for (QTreeWidgetItem *item : m_items) {
        const auto i = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        const TKatalogEintrag &e = kEditorKatalog[i];
        if (e.Trenner())
            continue;
        const TZusammenfassung &z = m_zusammenfassung[i];
        item->setText(1, z.text);
        item->setIcon(0, z.markiert ? style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
        if (e.art == TEintragsArt::Mannschaft)
            item->setDisabled(!teams);
    }
}

void TFDisziDetDef::SeiteZeigen(int katalogEintrag)
{
    if (katalogEintrag < kDisziplinErsterEintrag || katalogEintrag >= kDisziplinErsterEintrag + kDisziplinEintraege)
        return;
    const int seite = kEditorKatalog[static_cast<std::size_t>(katalogEintrag)].seite;
    if (seite >= 0 && SeiteVorhanden(seite) && seite < Seiten->count())
        Seiten->setCurrentIndex(seite);
}

void TFDisziDetDef::SchiessartenAuswaehlen()
{
    if (!m_editor)
        return;
    ausSteuerelementen();
    QList<int> ids = m_editor->SchiessartIds();
    if (!m_schiessartWahl(ids))
        return;
    m_editor->SchiessartenSetzen(ids);
    inSteuerelemente();
    Aktualisieren();
}

void TFDisziDetDef::Einstellungen()
{
    if (!m_editor)
        return;
    const QString name = Sonderprogramm->text().trimmed();
    const QString pfad = SonderprogrammPfad(name);
    if (pfad.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Ungültiger Name des Sortierprogramms: erlaubt ist nur ein Dateiname ohne Ordner."),
                   MsgType::Error, mbOK);
        return;
    }
    const QFileInfo info(pfad);
    if (!info.isFile() || !info.isExecutable()) {
        m_dialoge.MessageDlg(QStringLiteral("Das Sortierprogramm \"%1\" wurde im Ordner \"%2\" nicht gefunden.")
                       .arg(name, SonderprogrammOrdner()),
                   MsgType::Error, mbOK);
        return;
    }
    // Started directly, never through a shell.
    if (!QProcess::startDetached(pfad, {QString::number(m_editor->Id()), QStringLiteral("Edit")}, SonderprogrammOrdner()))
        m_dialoge.MessageDlg(QStringLiteral("Das Sortierprogramm \"%1\" konnte nicht gestartet werden.").arg(name), MsgType::Error,
                   mbOK);
}

bool TFDisziDetDef::Speichern()
{
    if (!m_editor)
        return false;
    ausSteuerelementen();
    if (!m_editor->Speichern())
        return false;
    m_neuLaden = true;
    m_fertig = true;
    accept();
    return true;
}

bool TFDisziDetDef::SpeichernUnter()
{
    if (!m_editor)
        return false;
    ausSteuerelementen();
    QString name;
    if (!m_dialoge.InputQuery(QStringLiteral("Disziplin-Name"), m_editor->Werte.titel + QStringLiteral(" speichern unter:"), name))
        return false;
    if (!m_editor->SpeichernUnter(name))
        return false;
    TitelLabel->setText(m_editor->Werte.titel);
    m_neuLaden = true;
    m_fertig = true;
    accept();
    return true;
}

void TFDisziDetDef::Abbrechen()
{
    m_fertig = true;
    QDialog::reject();
}

bool TFDisziDetDef::schliessenFragen()
{
    if (!m_editor || m_fertig)
        return true;
    ausSteuerelementen();
    if (!m_editor->Geaendert())
        return true;
    if (m_dialoge.MessageDlg(QStringLiteral("Evtl. Änderungen sind noch nicht gespeichert!\n\r Jetzt Speichern?"),
                   MsgType::Confirmation, mbYes | mbNo)
        != MsgResult::Yes)
        return true;
    if (!m_editor->Speichern())
        return false;   // stays open: nothing typed is lost
    m_neuLaden = true;
    m_fertig = true;
    return true;
}

void TFDisziDetDef::reject()
{
    if (!schliessenFragen())
        return;
    m_fertig = true;
    QDialog::reject();
}

void TFDisziDetDef::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);   // runs reject()
}

} // namespace orvo
