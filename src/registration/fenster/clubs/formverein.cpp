/*
 * Three dialogs serve the club table. TFormVnrNeu edits one club's number, Gau entry and names and
 * checks them before it closes. TFormVnraskueb asks how clubs are to be taken over from the member
 * source. TFormVerein lists the clubs through TVereine and serves as list, picker and drag source.
 * It keeps m_liste in the grid's row order, so a grid row indexes m_liste directly; Neuladen
 * refills both and selects a club again by its number. The two search fields sort the list by
 * number or by search name and jump to the position TVereine::Position finds.
 */
#include "registration/fenster/clubs/formverein.h"

#include "platform/sql.h"
#include "shared/help.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo {

// ---------------------------------------------------------------- TFormVnrNeu

TFormVnrNeu::TFormVnrNeu(const QStringList &gaue, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FormVnrNeu"));
    setWindowTitle(QStringLiteral("Verein bearbeiten/anfügen"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    EditVnr = new QLineEdit(this);
    // The club number has at most six characters and only digits. The validator also lets the
    // field be empty, so emptiness is left to DialogPruefen.
    EditVnr->setMaxLength(6);
    EditVnr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditVnr));
    ComboGau = new QComboBox(this);
    ComboGau->addItems(gaue);
    EditKurz = new QLineEdit(this);
    EditKurz->setMaxLength(40);
    EditLang = new QLineEdit(this);
    EditLang->setMaxLength(60);
    EditSuch = new QLineEdit(this);
    EditSuch->setMaxLength(20);
    form->addRow(QStringLiteral("Vereinsnr. (6-stellig)"), EditVnr);
    form->addRow(QStringLiteral("Gauauswahl ( F3 )"), ComboGau);
    form->addRow(QStringLiteral("Kurzname (40-st.)"), EditKurz);
    form->addRow(QStringLiteral("Langname( 60-st.)"), EditLang);
    form->addRow(QStringLiteral("Suchname (20-st)"), EditSuch);
    auto *knoepfe = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setDefault(true);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    knoepfe->addWidget(BtnOk);
    knoepfe->addWidget(abbrechen);
    layout->addLayout(knoepfe);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, [this] {
        m_abbruch = true;
        reject();
    });
    // Leaving the short name fills the names, and key presses on the Gau list move the focus; see
    // eventFilter.
    EditKurz->installEventFilter(this);
    ComboGau->installEventFilter(this);
}

void TFormVnrNeu::PrepareClubEdit(bool bearbeiten, const QString &vereinsnr, const QString &suchname,
                                  const QString &langname, const QString &kurzname)
{
    // These are reset on each preparation because the same dialog can be prepared again.
    m_abbruch = false;
    m_bearbeiten = bearbeiten;
    EditVnr->setText(vereinsnr);
    EditSuch->setText(suchname);
    EditLang->setText(langname);
    EditKurz->setText(kurzname);
    // When editing, the number is fixed and the Gau list is disabled. A new club starts with no
    // Gau entry chosen and the focus on the number.
    EditVnr->setReadOnly(bearbeiten);
    ComboGau->setCurrentIndex(-1);
    if (bearbeiten) {
        for (int i = 0; i < ComboGau->count(); ++i) {
            // The first three characters of an entry are compared with those of the club number;
            // for example, club "012345" selects an entry starting "012". The loop does not stop,
            // so the last match wins.
            if (ComboGau->itemText(i).left(3) == vereinsnr.left(3))
                ComboGau->setCurrentIndex(i);
        }
    }
    ComboGau->setEnabled(!bearbeiten);
    (bearbeiten ? EditKurz : EditVnr)->setFocus();
}

TVereinsdaten TFormVnrNeu::Daten() const
{
    // The number is trimmed; the names are taken as typed.
    return {EditVnr->text().trimmed(), EditKurz->text(), EditLang->text(), EditSuch->text()};
}

void TFormVnrNeu::done(int r)
{
    // The checks run only on an accept. Each refusal returns before QDialog::done, so the dialog
    // stays open with its inputs.
    if (r == QDialog::Accepted && !m_abbruch) {
        TVereinsdaten d = Daten();
        if (const auto meldung = TVereine::DialogPruefen(d)) {
            m_dialoge.MessageDlg(*meldung, MsgType::Error, mbOK);
            return;
        }
        // A new club may not take the number of one already stored: the
        // inputs stay for a corrected number.
        std::optional<QString> vergeben;
        // Only a new club is checked against the numbers in use; the callback gives a message when
        // the number is taken.
        if (!m_bearbeiten && NeueNummerPruefen)
            vergeben = NeueNummerPruefen(d.Vereinsnr);
        if (vergeben) {
            m_dialoge.MessageDlg(*vergeben, MsgType::Error, mbOK);
            EditVnr->setFocus();
            EditVnr->selectAll();
            return;
        }
        // The trimmed number is written back, so the field shows what Daten() returned.
        EditVnr->setText(d.Vereinsnr);
    }
    QDialog::done(r);
}

void TFormVnrNeu::keyPressEvent(QKeyEvent *e)
{
    // F3 opens the Gau list only for a new club, because the list is disabled while editing.
    if (e->key() == Qt::Key_F3 && ComboGau->isEnabled()) {
        ComboGau->setFocus();
        ComboGau->showPopup();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFormVnrNeu::eventFilter(QObject *objekt, QEvent *event)
{
    // When the short name is left while the search name is still empty, the search name gets
    // TVereine's suggestion and the long name is set to the short name, replacing what the long
    // name held.
    if (objekt == EditKurz && event->type() == QEvent::FocusOut && EditSuch->text().isEmpty() &&
        !EditKurz->text().isEmpty()) {
        EditSuch->setText(TVereine::SuchnameVorschlag(EditKurz->text()));
        EditLang->setText(EditKurz->text());
    }
    if (objekt == ComboGau && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Tab, Return, Enter and Down in the Gau list move on to the short name and are consumed,
        // so Down does not step through the entries.
        if (k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            EditKurz->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

// ------------------------------------------------------------- TFormVnraskueb

TFormVnraskueb::TFormVnraskueb(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vereinsstammdaten übernehmen"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Vereinsstammdaten übernehmen ..."), this);
    auto *radios = new QVBoxLayout(box);
    Gruppe = new QButtonGroup(this);
    // The buttons get the ids 0, 1 and 2 in this order; Modus() returns the checked id, and 0 is
    // preset.
    const QStringList texte{QStringLiteral("keine bestehenden Daten löschen"),
                            QStringLiteral("Vereine des Bezirks 01 ohne Starter vorher löschen"),
                            QStringLiteral("Alle Vereine vorher löschen")};
    for (int i = 0; i < texte.size(); ++i) {
        auto *r = new QRadioButton(texte[i], box);
        radios->addWidget(r);
        Gruppe->addButton(r, i);
    }
    Gruppe->button(0)->setChecked(true);
    layout->addWidget(box);
    auto *knoepfe = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbruch);
    layout->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
}

int TFormVnraskueb::Modus() const
{
    return Gruppe->checkedId();
}

// ---------------------------------------------------------------- TFormVerein

TFormVerein::TFormVerein(TVereine &vereine, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_vereine(vereine)
{
    setObjectName(QStringLiteral("FormVerein"));
    setWindowTitle(QStringLiteral("Vereinsauswahl"));
    auto *layout = new QVBoxLayout(this);
    auto *leiste = new QToolBar(this);
    layout->setMenuBar(leiste);
    auto *schliessen = leiste->addAction(QStringLiteral("Schliessen"));
    auto *neu = leiste->addAction(QStringLiteral("Neuer Verein aufnehmen"));
    neu->setShortcut(QKeySequence(Qt::Key_Insert));
    auto *bearbeiten = leiste->addAction(QStringLiteral("Vereinsdaten bearbeiten"));
    auto *loeschen = leiste->addAction(QStringLiteral("Verein löschen"));
    auto *extras = new QMenu(QStringLiteral("&Extras"), this);
    auto *alle = extras->addAction(QStringLiteral("&Alle Vereine löschen"));
    auto *extrasAktion = leiste->addAction(QStringLiteral("&Extras"));
    extrasAktion->setMenu(extras);
    auto *hilfe = leiste->addAction(QStringLiteral("Hilfe"));
    hilfe->setShortcut(QKeySequence(Qt::Key_F1));
    // The toolbar actions are added to the dialog as well, so that Insert and F1 work anywhere in
    // it.
    for (QAction *a : leiste->actions())
        addAction(a);
    // "Schliessen" rejects, like "Abbruch".
    connect(schliessen, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
    connect(neu, &QAction::triggered, this, [this] { EditClub(true); });
    connect(bearbeiten, &QAction::triggered, this, [this] { EditClub(false); });
    connect(loeschen, &QAction::triggered, this, [this] {
        const QString nr = SelectedClubNumber();
        // Nothing happens without a selected club or without a delete callback.
        if (nr.isEmpty() || !VereinLoeschen)
            return;
        try {
            if (VereinLoeschen(nr))
                Neuladen();
        } catch (const db::TDatenbankFehler &f) {
            m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        }
        // Listeners are told after every attempt, even one that failed or deleted nothing.
        if (VereineGeaendert)
            VereineGeaendert();
    });
    connect(alle, &QAction::triggered, this, [this] { AlleLoeschen(); });
    connect(hilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Vereine")); });

    auto *suche = new QHBoxLayout;
    EditVnr = new QLineEdit(this);
    EditVnr->setObjectName(QStringLiteral("EditVnr"));
    EditSuch = new QLineEdit(this);
    EditSuch->setObjectName(QStringLiteral("EditSuch"));
    suche->addWidget(new QLabel(QStringLiteral("Vereinsnr."), this));
    suche->addWidget(EditVnr, 1);
    suche->addWidget(new QLabel(QStringLiteral("Suchname"), this));
    suche->addWidget(EditSuch, 1);
    // Six digits or a search name stay readable also when the list stands
    // narrow beside the team entry.
    const int ziffern = EditVnr->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12;
    EditVnr->setMinimumWidth(ziffern);
    EditSuch->setMinimumWidth(ziffern);
    BtnUebernehmen = new QPushButton(QStringLiteral("Vereine aus Mitgliederdatenbank übernehmen"), this);
    // The button takes no focus, so Tab and the keys in eventFilter move only between the search
    // fields and the grid.
    BtnUebernehmen->setFocusPolicy(Qt::NoFocus);
    layout->addLayout(suche);
    // The take-over button on a line of its own, so that it does not squeeze
    // the search inputs.
    auto *uebernahme = new QHBoxLayout;
    uebernahme->addStretch(1);
    uebernahme->addWidget(BtnUebernehmen);
    layout->addLayout(uebernahme);
    connect(BtnUebernehmen, &QPushButton::clicked, this, &TFormVerein::TakeOverClubs);

    Grid = new QTableWidget(this);
    Grid->setColumnCount(4);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Vereinsnr"), QStringLiteral("Kurzname"),
                                     QStringLiteral("Name"), QStringLiteral("Suchname")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line per club: the name takes the room that is left, a name longer
    // than its column ends in "…" rather than wrapping into a row too low
    // for two lines (which cut the dots of its capital umlauts).
    Grid->setWordWrap(false);
    Grid->horizontalHeader()->setStretchLastSection(false);
    // The name column stretches, and the other three keep the fixed widths set below.
    Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    Grid->setColumnWidth(0, 90);
    Grid->setColumnWidth(1, 200);
    Grid->setColumnWidth(3, 200);
    layout->addWidget(Grid, 1);
    auto *knoepfe = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnOk->setAutoDefault(false);
    BtnAbbruch->setAutoDefault(false);
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOk);
    knoepfe->addWidget(BtnAbbruch);
    layout->addLayout(knoepfe);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click acts as OK.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnOk->click(); });
    // textEdited fires only on typing, not on setText, so PrepareClubSelection runs its first
    // search itself.
    connect(EditVnr, &QLineEdit::textEdited, this, [this] { suchen(false); });
    connect(EditSuch, &QLineEdit::textEdited, this, [this] { suchen(true); });
    for (QWidget *w : {static_cast<QWidget *>(EditVnr), static_cast<QWidget *>(EditSuch), static_cast<QWidget *>(Grid)})
        w->installEventFilter(this);
    resize(900, 600);
    // The list is loaded already in the constructor, in mode 1.
    PrepareClubSelection(1, QString(), false);
}

void TFormVerein::Neuladen(const QString &positionieren)
{
    // The club to select afterwards is the one given, or else the club selected before the reload.
    const QString vorher = positionieren.isEmpty() ? SelectedClubNumber() : positionieren;
    try {
        m_liste = m_vereine.Liste(m_nachSuchname);
    } catch (const db::TDatenbankFehler &f) {
        // After a database error the grid is emptied along with the list, and the message is
        // shown.
        m_liste.clear();
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
    Grid->setRowCount(static_cast<int>(m_liste.size()));
    // The first row is the default; a club whose number matches case-insensitively takes its
    // place.
    int zeile = m_liste.empty() ? -1 : 0;
    for (int i = 0; i < Grid->rowCount(); ++i) {
        const TVereinsdaten &v = m_liste[static_cast<std::size_t>(i)];
        const QStringList werte{v.Vereinsnr, v.KurzName, v.Name, v.Suchname};
        for (int s = 0; s < 4; ++s)
            Grid->setItem(i, s, new QTableWidgetItem(werte[s]));
        if (!vorher.isEmpty() && v.Vereinsnr.compare(vorher, Qt::CaseInsensitive) == 0)
            zeile = i;
    }
    if (zeile >= 0)
        Grid->selectRow(zeile);
    // Taking over clubs is offered only outside member-number mode and with a member source that
    // exists and is open.
    BtnUebernehmen->setEnabled(!QuelleVon(m_vereine.MitgliederZugriff()).MitgliedsnummerModus &&
                               m_vereine.MitgliederZugriff() &&
                               m_vereine.MitgliederZugriff()->Offen());
}

void TFormVerein::PrepareClubSelection(int modus, const QString &suchtext, bool ziehen)
{
    m_neuSortieren = false;
    // Any mode other than 2 becomes 1. Mode 1 searches the club number and mode 2 the search name.
    m_modus = modus == 2 ? 2 : 1;
    Neuladen();
    EditVnr->clear();
    EditSuch->clear();
    (m_modus == 1 ? EditVnr : EditSuch)->setText(suchtext);
    // Preset text is searched at once, because setText does not fire textEdited.
    if (!suchtext.isEmpty())
        suchen(m_modus == 2);
    // For dragging into the team entry there is no cancel, and OK reads "Schliessen".
    Grid->setDragEnabled(ziehen);
    BtnAbbruch->setEnabled(!ziehen);
    BtnOk->setText(ziehen ? QStringLiteral("Schliessen") : QStringLiteral("OK"));
}

QString TFormVerein::SelectedClubNumber() const
{
    const int zeile = Grid->currentRow();
    // A row outside the loaded list, or no row at all, gives an empty number.
    if (zeile < 0 || zeile >= static_cast<int>(m_liste.size()))
        return QString();
    return m_liste[static_cast<std::size_t>(zeile)].Vereinsnr;
}

void TFormVerein::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    (m_modus == 1 ? EditVnr : EditSuch)->setFocus();
}

void TFormVerein::suchen(bool suchname)
{
    // The list is reloaded in the other order when the user switches fields, or when the focus
    // entered a field since the last reload (m_neuSortieren, set in eventFilter). For example,
    // typing in the search name after the number reloads the list sorted by search name once, then
    // searches without reloading.
    if (m_neuSortieren || m_nachSuchname != suchname) {
        m_nachSuchname = suchname;
        Neuladen();
        m_neuSortieren = false;
    }
    const QString text = (suchname ? EditSuch : EditVnr)->text();
    // When no position is found, the selection stays as it was.
    if (const auto zeile = TVereine::Position(m_liste, text, suchname))
        Grid->selectRow(*zeile);
}

void TFormVerein::EditClub(bool neu)
{
    TFormVnrNeu dialog(m_vereine.GauEintraege(), m_dialoge, this);
    TVereinsdaten alt;
    if (!neu) {
        const int zeile = Grid->currentRow();
        // Editing without a selected row does nothing.
        if (zeile < 0 || zeile >= static_cast<int>(m_liste.size()))
            return;
        alt = m_liste[static_cast<std::size_t>(zeile)];
    }
    // A new club starts with empty fields, because alt holds empty values.
    dialog.PrepareClubEdit(!neu, alt.Vereinsnr, alt.Suchname, alt.Name, alt.KurzName);
    dialog.NeueNummerPruefen = [this](const QString &nr) { return m_vereine.NeueNummerPruefen(nr); };
    // After a cancel the old number is selected again; for a new club it is empty, so Neuladen
    // keeps the current selection.
    QString position = alt.Vereinsnr;
    // A save the database refuses opens the dialog again with what was
    // typed, so that nothing is lost; "Abbruch" gives it up.
    while (dialog.exec() == QDialog::Accepted) {
        const TVereinsdaten d = dialog.Daten();
        try {
            m_vereine.Speichern(d, neu);
            position = d.Vereinsnr;
            break;
        } catch (const db::TDatenbankFehler &f) {
            m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        }
    }
    // The list is reloaded in every case, including after a cancel.
    Neuladen(position);
}

void TFormVerein::TakeOverClubs()
{
    // In member-number mode nothing is taken over; the button is also disabled then.
    if (QuelleVon(m_vereine.MitgliederZugriff()).MitgliedsnummerModus)
        return;
    TFormVnraskueb frage(this);
    if (frage.exec() != QDialog::Accepted)
        return;
    try {
        m_vereine.TakeOverClubs(frage.Modus());
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text() + QStringLiteral("\nEs wurde nichts geändert."), MsgType::Error, mbOK);
    }
    // The list is reloaded and listeners are told even after an error.
    Neuladen();
    if (VereineGeaendert)
        VereineGeaendert();
}

void TFormVerein::AlleLoeschen()
{
    try {
        m_vereine.AlleLoeschen();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
    Neuladen();
    if (VereineGeaendert)
        VereineGeaendert();
}

bool TFormVerein::eventFilter(QObject *objekt, QEvent *event)
{
    // Entering a search field marks the list for sorting again at the next search.
    if ((objekt == EditVnr || objekt == EditSuch) && event->type() == QEvent::FocusIn)
        m_neuSortieren = true;
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter in the grid acts as OK. Enter or Down in a search field moves to the grid. Both
        // keys are consumed.
        if (objekt == Grid && enter) {
            BtnOk->click();
            return true;
        }
        if ((objekt == EditVnr || objekt == EditSuch) && (enter || k->key() == Qt::Key_Down)) {
            Grid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

} // namespace orvo
