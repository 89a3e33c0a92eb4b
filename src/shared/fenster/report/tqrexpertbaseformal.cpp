/*
 * Runs a five-page modal wizard that edits the choice set `Wahl` of a `TReportExpert` and
 * generates a list into a report. The constructor first builds every page and widget (`aufbauen`),
 * then copies `Wahl` into the controls (`inSteuerelemente`), then updates visibility and the
 * sample line (`anzeigen`). Paging reads the controls back into `Wahl`, skips the paper page, and
 * generates the report on arriving at the last page. `m_binden` marks stretches where controls are
 * set from code, so handlers that check it ignore those changes. `RunReportWizard` prepares the
 * designer's report, runs the dialog, then copies the script and sets the report's changed state.
 */
#include "shared/fenster/report/tqrexpertbaseformal.h"

#include "platform/sanduhr.h"
#include "shared/help.h"
#include "shared/report/reportdesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

namespace orvo {

namespace {

// Copies family, point size and the four style flags; the default `SchriftWaehlen` chooser copies
// the same fields back the other way.
QFont AlsQFont(const report::TFontSpec &f)
{
    QFont q(f.family);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

// Spin box limited to the inclusive range `von`..`bis`.
QSpinBox *Zahl(int von, int bis, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setRange(von, bis);
    return s;
}

// Margin editor limited to 0 to 100 with one decimal, shown with an " mm" suffix.
QDoubleSpinBox *Rand(QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setRange(0, 100);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

} // namespace

TQRExpertBaseFormAL::TQRExpertBaseFormAL(TReportExpert &expert, report::TReport &report, IUserDialogs &dialoge,
                                         QWidget *parent)
    : QDialog(parent), m_expert(expert), m_report(report), m_dialoge(dialoge)
{
    setWindowTitle(QStringLiteral("Neuer Report"));
    // Default chooser. On cancel it returns false and leaves `f` untouched. On OK it writes all
    // six fields back. The member is public, so a caller may replace it.
    SchriftWaehlen = [this](report::TFontSpec &f) {
        bool ok = false;
        const QFont q = QFontDialog::getFont(&ok, AlsQFont(f), this, QStringLiteral("Schriftart"));
        if (!ok)
            return false;
        f.family = q.family();
        f.size = q.pointSizeF();
        f.bold = q.bold();
        f.italic = q.italic();
        f.underline = q.underline();
        f.strikeOut = q.strikeOut();
        return true;
    };
    // The order matters: the controls must exist before they are filled, and `anzeigen` reads the
    // filled controls.
    aufbauen();
    inSteuerelemente();
    anzeigen();
}

void TQRExpertBaseFormAL::aufbauen()
{
    auto *haupt = new QVBoxLayout(this);
    Seiten = new QStackedWidget(this);
    haupt->addWidget(Seiten, 1);
    // Each call appends one page to the stack, so a page's index is its call position. The calls
    // below must therefore follow the enum order Datenfelder, Papier, Optionen, Schriften, Fertig.
    const auto seite = [this](const char *name, const QString &ueberschrift) {
        auto *w = new QWidget(Seiten);
        w->setObjectName(QString::fromLatin1(name));
        auto *l = new QVBoxLayout(w);
        auto *kopf = new QLabel(ueberschrift, w);
        QFont f = kopf->font();
        f.setBold(true);
        kopf->setFont(f);
        l->addWidget(kopf);
        Seiten->addWidget(w);
        return l;
    };

    // Datafields
    {
        QVBoxLayout *l = seite("Datafields", QStringLiteral("Datenfelder der Liste"));
        // Valid only because the page just added has the index `SeiteDatenfelder`; the same holds
        // for each later `widget(Seite...)` lookup.
        QWidget *w = Seiten->widget(SeiteDatenfelder);
        auto *gitter = new QGridLayout;
        gitter->addWidget(new QLabel(QStringLiteral("Rang"), w), 0, 0);
        RangFormat = new QComboBox(w);
        RangFormat->addItems(RangFormate());
        gitter->addWidget(RangFormat, 0, 1);
        gitter->addWidget(new QLabel(QStringLiteral("Zeichen"), w), 0, 2);
        RangBreite = Zahl(1, 5, w);
        gitter->addWidget(RangBreite, 0, 3);
        gitter->addWidget(new QLabel(QStringLiteral("Name"), w), 1, 0);
        NamensFormat = new QComboBox(w);
        NamensFormat->addItems(NamensFormate());
        gitter->addWidget(NamensFormat, 1, 1);
        gitter->addWidget(new QLabel(QStringLiteral("Zeichen"), w), 1, 2);
        NamensBreite = Zahl(5, 50, w);
        gitter->addWidget(NamensBreite, 1, 3);
        l->addLayout(gitter);
        ErgebnisPanel = new QGroupBox(QStringLiteral("Ergebnis"), w);
        auto *el = new QHBoxLayout(ErgebnisPanel);
        // Left empty here; `inSteuerelemente` fills it from the expert's list before selecting the
        // index.
        ErgebnisFormat = new QComboBox(ErgebnisPanel);
        el->addWidget(ErgebnisFormat, 1);
        el->addWidget(new QLabel(QStringLiteral("Zeichen"), ErgebnisPanel));
        ErgebnisBreite = Zahl(0, 20, ErgebnisPanel);
        el->addWidget(ErgebnisBreite);
        l->addWidget(ErgebnisPanel);
        Trennlinie = new QCheckBox(QStringLiteral("Trennlinie"), w);
        l->addWidget(Trennlinie);
        auto *beispiel = new QGroupBox(QStringLiteral("Beispiel"), w);
        auto *bl = new QVBoxLayout(beispiel);
        Muster = new QLabel(beispiel);
        bl->addWidget(Muster);
        MusterLinie = new QFrame(beispiel);
        MusterLinie->setFrameShape(QFrame::NoFrame);
        MusterLinie->setFixedHeight(2);
        // A 2 px strip with a dotted top border; `anzeigen` shows it only while `Trennlinie` is
        // checked.
        MusterLinie->setStyleSheet(QStringLiteral("border-top: 1px dotted rgb(192, 192, 192);"));
        bl->addWidget(MusterLinie);
        l->addWidget(beispiel);
        l->addStretch();
        // The expert reacts to the chosen format and may change `Wahl.rangBreite`, which is then
        // shown in the spin box. `m_binden` is set around that `setValue`, and the handler does
        // nothing while it is set. `anzeigen` then refreshes the sample.
        connect(RangFormat, &QComboBox::activated, this, [this](int i) {
            if (m_binden)
                return;
            m_expert.RangFormatGewaehlt(i);
            m_binden = true;
            RangBreite->setValue(m_expert.Wahl.rangBreite);
            m_binden = false;
            anzeigen();
        });
        // Same pattern as the rank format, for the result format and its width.
        connect(ErgebnisFormat, &QComboBox::activated, this, [this](int i) {
            if (m_binden)
                return;
            m_expert.ErgebnisFormatGewaehlt(i);
            m_binden = true;
            ErgebnisBreite->setValue(m_expert.Wahl.ergebnisBreite);
            m_binden = false;
            anzeigen();
        });
        // These only refresh the sample; `anzeigen` writes the current format indices into `Wahl`.
        connect(NamensFormat, &QComboBox::activated, this, [this] { anzeigen(); });
        connect(Trennlinie, &QCheckBox::toggled, this, [this] { anzeigen(); });
    }
    // Paper size: kept from the report, never shown.
    {
        // Buttons never land on this page, because `Folgeseite` passes over it. Its margins are
        // still filled from `Wahl.seite` and read back by `ausSteuerelementen`; the paper name is
        // display only.
        QVBoxLayout *l = seite("Paper size", QStringLiteral("Papier und Ränder"));
        QWidget *w = Seiten->widget(SeitePapier);
        auto *form = new QFormLayout;
        Papier = new QLabel(w);
        form->addRow(QStringLiteral("Papier:"), Papier);
        RandLinks = Rand(w);
        form->addRow(QStringLiteral("Rand links:"), RandLinks);
        RandRechts = Rand(w);
        form->addRow(QStringLiteral("Rand rechts:"), RandRechts);
        RandOben = Rand(w);
        form->addRow(QStringLiteral("Rand oben:"), RandOben);
        RandUnten = Rand(w);
        form->addRow(QStringLiteral("Rand unten:"), RandUnten);
        l->addLayout(form);
        l->addStretch();
    }
    // Special options
    {
        QVBoxLayout *l = seite("Special options", QStringLiteral("Überschriften und zusätzliche Felder"));
        QWidget *w = Seiten->widget(SeiteOptionen);
        auto *form = new QFormLayout;
        Veranstaltung = new QLineEdit(w);
        form->addRow(QStringLiteral("Veranstaltung:"), Veranstaltung);
        Disziplin = new QLineEdit(w);
        form->addRow(QStringLiteral("Diziplin:"), Disziplin);
        l->addLayout(form);
        auto *felder = new QGroupBox(QStringLiteral("Zusätzliche Felder"), w);
        auto *gitter = new QGridLayout(felder);
        // Adds one row to the grid: a checkbox in column 0, a spin box in column 1 and a unit
        // label in column 2. The new widgets are stored into the members passed by reference.
        const auto zeile = [&](int z, QCheckBox *&check, const QString &text, QSpinBox *&zahl, int von, int bis,
                               const QString &einheit) {
            check = new QCheckBox(text, felder);
            gitter->addWidget(check, z, 0);
            zahl = Zahl(von, bis, felder);
            gitter->addWidget(zahl, z, 1);
            gitter->addWidget(new QLabel(einheit, felder), z, 2);
        };
        zeile(0, Startnr, QStringLiteral("Startnr"), StartnrBreite, 0, 8, QStringLiteral("Zeichen"));
        zeile(1, Vereinsname, QStringLiteral("Vereinsname"), VereinBreite, 0, 50, QStringLiteral("Zeichen"));
        zeile(2, Preisgeld, QStringLiteral("Preisgeld"), PreisBreite, 0, 50, QStringLiteral("Zeichen"));
        // The count ranges from 1 to `kMaxDeckergebnisse`; `anzeigen` enables it only when
        // `DeckAnzahlAktiv()` is true.
        zeile(3, Deckergebnisse, QStringLiteral("Deckergebnisse"), DeckAnzahl, 1, kMaxDeckergebnisse,
              QStringLiteral("Anzahl"));
        l->addWidget(felder);
        auto *grenze = new QHBoxLayout;
        AusblendenLabel = new QLabel(QStringLiteral("Ausblenden bei >"), w);
        grenze->addWidget(AusblendenLabel);
        Grenze = new QComboBox(w);
        // `inSteuerelemente` selects the entry by its text, and `ausSteuerelementen` stores the
        // selected text.
        Grenze->addItems(Grenzwerte());
        grenze->addWidget(Grenze);
        TeilerPunkte = new QLabel(QStringLiteral("Teiler/Punkte"), w);
        grenze->addWidget(TeilerPunkte);
        grenze->addStretch();
        l->addLayout(grenze);
        l->addStretch();
    }
    // Fonts and lines
    {
        QVBoxLayout *l = seite("Fonts and lines", QStringLiteral("Schriften (zum Ändern anklicken)"));
        QWidget *w = Seiten->widget(SeiteSchriften);
        // Each sample is a framed label at least 40 px high. The dialog is installed as its event
        // filter, so clicks reach `eventFilter`.
        const auto muster = [&](const QString &text) {
            auto *m = new QLabel(text, w);
            m->setFrameShape(QFrame::StyledPanel);
            m->setMinimumHeight(40);
            m->installEventFilter(this);
            l->addWidget(m);
            return m;
        };
        TitelSchrift = muster(QStringLiteral("Titel "));
        KopfSchrift = muster(QStringLiteral("Spaltenüberschrift"));
        HauptSchrift = muster(QStringLiteral("Hauptdatenfelder"));
        ZusatzSchrift = muster(QStringLiteral("Zusatzdatenfelder"));
        // Only this sample reacts to a double click instead of a single click, hence the hint.
        ZusatzSchrift->setToolTip(QStringLiteral("Doppelklick ändert die Schrift"));
        l->addStretch();
    }
    // Finish
    {
        QVBoxLayout *l = seite("Finish", QStringLiteral("Fertig"));
        QWidget *w = Seiten->widget(SeiteFertig);
        auto *text = new QLabel(QStringLiteral("Die Liste ist nach Ihren Angaben erstellt. Mit \"Vorschau...\" sehen Sie "
                                               "sie mit den Daten der Disziplin, mit \"Beenden\" übernehmen Sie sie in den "
                                               "Designer, wo Sie sie weiter bearbeiten und speichern können. Mit "
                                               "\"<< Zurück\" ändern Sie Ihre Angaben; die Liste wird dann neu erstellt."),
                                w);
        text->setWordWrap(true);
        l->addWidget(text);
        VorschauKnopf = new QPushButton(QStringLiteral("Vorschau..."), w);
        l->addWidget(VorschauKnopf, 0, Qt::AlignLeft);
        l->addStretch();
        // Shows the report in its current state. The button stays hidden until `SetVorschau`
        // receives a non-empty function.
        connect(VorschauKnopf, &QPushButton::clicked, this, [this] {
            if (m_vorschau)
                m_vorschau(m_report);
        });
        VorschauKnopf->setVisible(false);
    }

    auto *knoepfe = new QHBoxLayout;
    Hilfe = new QPushButton(QStringLiteral("Hilfe"), this);
    knoepfe->addWidget(Hilfe);
    knoepfe->addStretch();
    Zurueck = new QPushButton(QStringLiteral("<< Zurück"), this);
    Weiter = new QPushButton(QStringLiteral("Weiter >>"), this);
    Beenden = new QPushButton(QStringLiteral("Beenden"), this);
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    for (QPushButton *k : {Zurueck, Weiter, Beenden, Abbrechen})
        knoepfe->addWidget(k);
    haupt->addLayout(knoepfe);
    Weiter->setDefault(true);
    connect(Zurueck, &QPushButton::clicked, this, [this] { Blaettern(-1); });
    connect(Weiter, &QPushButton::clicked, this, [this] { Blaettern(1); });
    // Generates from whatever page is open, so no visit to the last page is needed.
    connect(Beenden, &QPushButton::clicked, this, [this] {
        // "Beenden" keeps the list as the pages now describe it.
        Erzeugen();
        accept();
    });
    // Does not generate. A report already generated on reaching the last page remains in
    // `m_report`.
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // The same help topic is opened from every page.
    connect(Hilfe, &QPushButton::clicked, this, [this] { m_dialoge.ShowHelpTopic(HelpId("90014")); });
    resize(560, 440);
}

void TQRExpertBaseFormAL::SetVorschau(std::function<void(const report::TReport &)> vorschau)
{
    m_vorschau = std::move(vorschau);
    // Visibility follows whether the function is non-empty, so passing an empty one hides the
    // button again.
    VorschauKnopf->setVisible(static_cast<bool>(m_vorschau));
}

int TQRExpertBaseFormAL::Seite() const
{
    return Seiten->currentIndex();
}

int TQRExpertBaseFormAL::Folgeseite(int seite, int richtung)
{
    // Clamps to 0..`SeitenAnzahl`-1, that is 0..4. If the result is the paper page, it takes one
    // more step the same way. For example: 0 with +1 gives 1, then 2; 2 with -1 gives 1, then 0; 4
    // with +1 stays 4; 0 with -1 stays 0.
    int neu = std::clamp(seite + richtung, 0, SeitenAnzahl - 1);
    if (neu == SeitePapier)
        neu = std::clamp(neu + richtung, 0, SeitenAnzahl - 1);
    return neu;
}

void TQRExpertBaseFormAL::Blaettern(int richtung)
{
    // Saves the controls first, so the values of the page being left are in `Wahl` before any
    // generation.
    ausSteuerelementen();
    const int neu = Folgeseite(Seite(), richtung);
    Seiten->setCurrentIndex(neu);
    // Arriving at the last page in either direction regenerates the report, so going back and
    // forward again rebuilds it.
    if (neu == SeiteFertig)
        Erzeugen();
    anzeigen();
}

void TQRExpertBaseFormAL::Erzeugen()
{
    ausSteuerelementen();
    // The `TSanduhr` object lives only for the duration of `BuildReport`.
    TSanduhr sanduhr;
    m_expert.BuildReport(m_report);
}

void TQRExpertBaseFormAL::inSteuerelemente()
{
    // Kept true for the whole copy, so handlers that check `m_binden` ignore the signals these
    // setters emit.
    m_binden = true;
    const TWizardWahl &w = m_expert.Wahl;
    RangFormat->setCurrentIndex(w.rangFormat);
    RangBreite->setValue(w.rangBreite);
    NamensFormat->setCurrentIndex(w.namensFormat);
    NamensBreite->setValue(w.namensBreite);
    ErgebnisFormat->clear();
    // The result formats come from the expert and are reloaded on every call.
    ErgebnisFormat->addItems(m_expert.ErgebnisFormate());
    ErgebnisFormat->setCurrentIndex(w.ergebnisFormat);
    ErgebnisBreite->setValue(w.ergebnisBreite);
    Trennlinie->setChecked(w.trennlinie);
    Papier->setText(w.seite.paperName);
    RandLinks->setValue(w.seite.leftMargin);
    RandRechts->setValue(w.seite.rightMargin);
    RandOben->setValue(w.seite.topMargin);
    RandUnten->setValue(w.seite.bottomMargin);
    Veranstaltung->setText(w.veranstaltung);
    Disziplin->setText(w.disziplin);
    Startnr->setChecked(w.startnr);
    StartnrBreite->setValue(w.startnrBreite);
    Vereinsname->setChecked(w.verein);
    VereinBreite->setValue(w.vereinBreite);
    Preisgeld->setChecked(w.preisgeld);
    PreisBreite->setValue(w.preisgeldBreite);
    Deckergebnisse->setChecked(w.deckergebnisse);
    DeckAnzahl->setValue(w.deckAnzahl);
    // Selects by text. If `w.grenze` is not in the list, `indexOf` returns -1 and clears the
    // selection. `ausSteuerelementen` then leaves `w.grenze` as it was.
    Grenze->setCurrentIndex(static_cast<int>(Grenzwerte().indexOf(w.grenze)));
    // Each sample label shows its own font from `Wahl`, mapped by `schriftVon`.
    for (QLabel *m : {TitelSchrift, KopfSchrift, HauptSchrift, ZusatzSchrift})
        m->setFont(AlsQFont(schriftVon(m)));
    // Every fill starts the wizard on the first page.
    Seiten->setCurrentIndex(SeiteDatenfelder);
    m_binden = false;
}

void TQRExpertBaseFormAL::ausSteuerelementen()
{
    TWizardWahl &w = m_expert.Wahl;
    w.rangFormat = RangFormat->currentIndex();
    w.rangBreite = RangBreite->value();
    w.namensFormat = NamensFormat->currentIndex();
    w.namensBreite = NamensBreite->value();
    w.ergebnisFormat = ErgebnisFormat->currentIndex();
    w.ergebnisBreite = ErgebnisBreite->value();
    w.trennlinie = Trennlinie->isChecked();
    w.seite.leftMargin = RandLinks->value();
    w.seite.rightMargin = RandRechts->value();
    w.seite.topMargin = RandOben->value();
    w.seite.bottomMargin = RandUnten->value();
    w.veranstaltung = Veranstaltung->text();
    w.disziplin = Disziplin->text();
    w.startnr = Startnr->isChecked();
    w.startnrBreite = StartnrBreite->value();
    w.verein = Vereinsname->isChecked();
    w.vereinBreite = VereinBreite->value();
    w.preisgeld = Preisgeld->isChecked();
    w.preisgeldBreite = PreisBreite->value();
    w.deckergebnisse = Deckergebnisse->isChecked();
    w.deckAnzahl = DeckAnzahl->value();
    // With no selection, the previous value is kept instead of an empty text.
    if (Grenze->currentIndex() >= 0)
        w.grenze = Grenze->currentText();
}

void TQRExpertBaseFormAL::anzeigen()
{
    const int s = Seite();
    // Back is hidden only on the first page, and Next only on the last page.
    Zurueck->setVisible(s >= SeitePapier);
    Weiter->setVisible(s <= SeiteSchriften);
    DeckAnzahl->setEnabled(m_expert.DeckAnzahlAktiv());
    AusblendenLabel->setVisible(m_expert.GrenzeSichtbar());
    TeilerPunkte->setVisible(m_expert.GrenzeSichtbar());
    Grenze->setVisible(m_expert.GrenzwahlSichtbar());
    ErgebnisPanel->setVisible(m_expert.ErgebnisSichtbar());
    // These writes come before `Muster()`, so the sample reflects the current combo selections.
    m_expert.Wahl.rangFormat = RangFormat->currentIndex();
    m_expert.Wahl.namensFormat = NamensFormat->currentIndex();
    m_expert.Wahl.ergebnisFormat = ErgebnisFormat->currentIndex();
    Muster->setText(m_expert.Muster());
    MusterLinie->setVisible(Trennlinie->isChecked());
}

// Maps a sample label to its font in `Wahl`. Any other pointer, null included, yields
// `zusatzSchrift`. The result is a reference, so callers can write through it.
report::TFontSpec &TQRExpertBaseFormAL::schriftVon(QLabel *muster)
{
    TWizardWahl &w = m_expert.Wahl;
    if (muster == TitelSchrift)
        return w.titelSchrift;
    if (muster == KopfSchrift)
        return w.kopfSchrift;
    if (muster == HauptSchrift)
        return w.hauptSchrift;
    return w.zusatzSchrift;
}

void TQRExpertBaseFormAL::SchriftAendern(QLabel *muster)
{
    // Works on a copy, so a cancelled chooser leaves `Wahl` unchanged. Without a chooser, nothing
    // happens.
    report::TFontSpec f = schriftVon(muster);
    if (!SchriftWaehlen || !SchriftWaehlen(f))
        return;
    schriftVon(muster) = f;
    muster->setFont(AlsQFont(f));
}

bool TQRExpertBaseFormAL::eventFilter(QObject *objekt, QEvent *event)
{
    // Title, column header and main fields change on a click, the extra
    // fields on a double click.
    auto *muster = qobject_cast<QLabel *>(objekt);
    // Only the four sample labels are handled. A matching event is consumed; all other events go
    // to the base filter.
    if (muster && (muster == TitelSchrift || muster == KopfSchrift || muster == HauptSchrift || muster == ZusatzSchrift)) {
        const bool doppelt = muster == ZusatzSchrift;
        if ((!doppelt && event->type() == QEvent::MouseButtonRelease)
            || (doppelt && event->type() == QEvent::MouseButtonDblClick)) {
            SchriftAendern(muster);
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

bool RunReportWizard(TReportDesigner &designer, const TWizardKontext &kontext, const QString &veranstaltungstitel,
                     std::function<void(const report::TReport &)> vorschau, IUserDialogs &dialoge, QWidget *parent)
{
    // Constructed in place and reset before `exec`, so it covers only the setup.
    std::optional<TSanduhr> sanduhr(std::in_place);
    designer.Report().title.clear();
    designer.Report().script.clear();
    TReportExpert expert(kontext);
    expert.SetDisziplin(veranstaltungstitel);
    // The page settings are taken from the report; the margins on the paper page edit this copy.
    expert.Wahl.seite = designer.Report().page;
    // Marked unchanged before the dialog, so the cleared title and script do not count as an edit.
    designer.AlsUnveraendertMarkieren();
    TQRExpertBaseFormAL form(expert, designer.Report(), dialoge, parent);
    form.SetVorschau(std::move(vorschau));
    sanduhr.reset();
    const bool ok = form.exec() == QDialog::Accepted;
    // Taken over whether the wizard was accepted or cancelled, but only when non-empty.
    if (!expert.Script().isEmpty())
        designer.Report().script = expert.Script();
    if (ok)
        designer.AlsGeaendertMarkieren();
    else
        designer.AlsUnveraendertMarkieren();
    return ok;
}

} // namespace orvo
