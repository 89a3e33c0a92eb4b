/*
 * The guest-team dialog. It has a toolbar with optional load and save commands, name and
 * club-number fields, and a fixed grid of kMaxTeilnehmer rows by five columns. Bearbeiten fills
 * the grid from the team through GastZeilenAusMannschaft, runs the dialog modally, and on OK
 * passes the grid rows and the two header texts to GastPlatzieren, which builds the new team. The
 * Stammschütze and Kein-Manns columns are mark cells: a click or a printable key toggles their
 * text through the free function KreuzUmschalten instead of editing it. SetDateiBefehle stores the
 * load and save callbacks, and each is called with the dialog itself.
 */
#include "league/fenster/fgast.h"

#include "shared/fenster/images.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo::liga {

namespace {

// True only for the two mark columns; every other column stays plain editable text.
bool IstKreuzSpalte(int spalte)
{
    return spalte == TFGast::SpalteStamm || spalte == TFGast::SpalteKeinManns;
}

} // namespace

TFGast::TFGast(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FGast"));
    setWindowTitle(QStringLiteral("Eingabeformular Gastmannschaft"));

    auto *werkzeuge = new QToolBar(this);
    werkzeuge->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    GastLaden = werkzeuge->addAction(TFImages::Icon(QStringLiteral("oeffnen")),
                                     QStringLiteral("Laden von Gastmannschaften"));
    GastLaden->setObjectName(QStringLiteral("GastLaden"));
    GastSpeichern = werkzeuge->addAction(TFImages::Icon(QStringLiteral("speichern")),
                                         QStringLiteral("Speichern der Gastmannschaft"));
    GastSpeichern->setObjectName(QStringLiteral("GastSpeichern"));
    // The callbacks receive the dialog, so they can read and fill it through Zeilen, SetZeilen and
    // the edit fields. While no callback is set, the action does nothing.
    connect(GastLaden, &QAction::triggered, this, [this] {
        if (m_laden)
            m_laden(*this);
    });
    connect(GastSpeichern, &QAction::triggered, this, [this] {
        if (m_speichern)
            m_speichern(*this);
    });
    // Starts with no file commands, so both actions stay hidden until a caller supplies callbacks.
    SetDateiBefehle({}, {});

    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditVnr = new QLineEdit(this);
    EditVnr->setObjectName(QStringLiteral("EditVnr"));
    EditVnr->setMaxLength(12);
    auto *kopf = new QFormLayout;
    kopf->addRow(QStringLiteral("Mannschaftsname"), EditName);
    kopf->addRow(QStringLiteral("Vereinsnr:"), EditVnr);

    // Every cell gets an item up front, so SetZeilen, Zeilen and KreuzUmschalten can call item(r,
    // c) without a null check.
    StringGrid1 = new QTableWidget(kMaxTeilnehmer, 5, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    for (int r = 0; r < kMaxTeilnehmer; ++r)
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem;
            if (IstKreuzSpalte(c)) {
                // Without ItemIsEditable the mark cells open no editor; their text changes only
                // through KreuzUmschalten.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setTextAlignment(Qt::AlignCenter);
            }
            StringGrid1->setItem(r, c, item);
        }
    StringGrid1->setColumnWidth(SpaltePassnr, 100);
    StringGrid1->setColumnWidth(SpalteName, 240);
    StringGrid1->setColumnWidth(SpalteStamm, 100);
    StringGrid1->setColumnWidth(SpalteKeinManns, 90);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    // Key presses reach eventFilter before the grid can start an edit in a mark column.
    StringGrid1->installEventFilter(this);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TFGast::KreuzUmschalten);

    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(werkzeuge);
    layout->addLayout(kopf);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(knoepfe);
    resize(760, 460);
}

void TFGast::SetDateiBefehle(std::function<void(TFGast &)> laden, std::function<void(TFGast &)> speichern)
{
    m_laden = std::move(laden);
    m_speichern = std::move(speichern);
    // Each action is visible exactly when its callback is non-empty, so calling this with empty
    // functions hides both again.
    GastLaden->setVisible(bool(m_laden));
    GastSpeichern->setVisible(bool(m_speichern));
}

void TFGast::showEvent(QShowEvent *event)
{
    // The title row.
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Passnr"), QStringLiteral("Name"),
                                            QString::fromUtf8("Stammschütze"), QStringLiteral("Kein Manns."),
                                            QStringLiteral("Bemerkung")});
    QDialog::showEvent(event);
}

void TFGast::SetZeilen(const TGastZeilen &zeilen)
{
    for (int r = 0; r < kMaxTeilnehmer; ++r) {
        // Each of the kMaxTeilnehmer rows is read from zeilen and overwrites the whole grid row,
        // so nothing from an earlier match remains.
        const TGastZeile &z = zeilen[size_t(r)];
        StringGrid1->item(r, SpaltePassnr)->setText(z.Passnr);
        StringGrid1->item(r, SpalteName)->setText(z.Name);
        StringGrid1->item(r, SpalteStamm)->setText(z.Stammschuetze);
        StringGrid1->item(r, SpalteKeinManns)->setText(z.KeinManns);
        StringGrid1->item(r, SpalteBemerkung)->setText(z.Bemerkung);
    }
}

TGastZeilen TFGast::Zeilen() const
{
    TGastZeilen zeilen;
    for (int r = 0; r < kMaxTeilnehmer; ++r) {
        TGastZeile &z = zeilen[size_t(r)];
        z.Passnr = StringGrid1->item(r, SpaltePassnr)->text();
        z.Name = StringGrid1->item(r, SpalteName)->text();
        z.Stammschuetze = StringGrid1->item(r, SpalteStamm)->text();
        z.KeinManns = StringGrid1->item(r, SpalteKeinManns)->text();
        z.Bemerkung = StringGrid1->item(r, SpalteBemerkung)->text();
    }
    return zeilen;
}

bool TFGast::Bearbeiten(TyMannschaft &gast)
{
    SetZeilen(GastZeilenAusMannschaft(gast));
    EditName->setText(gast.Name);
    EditVnr->setText(gast.Vnr);
    // Puts the cursor on the first name cell, so typing starts with a shooter's name.
    StringGrid1->setCurrentCell(0, SpalteName);
    // On Cancel or close, gast is left untouched; the typed rows stay in the grid until the next
    // Bearbeiten overwrites them.
    if (exec() != QDialog::Accepted)
        return false;
    // The team is replaced by what GastPlatzieren builds from the old team, the grid rows and the
    // name and club-number texts.
    gast = GastPlatzieren(gast, Zeilen(), EditName->text(), EditVnr->text());
    return true;
}

void TFGast::KreuzUmschalten(int zeile, int spalte)
{
    // Clicks on other columns are ignored, so ordinary cells keep normal selection and editing.
    if (!IstKreuzSpalte(spalte))
        return;
    QTableWidgetItem *item = StringGrid1->item(zeile, spalte);
    // The namespace qualification selects the free function that maps the current mark text to its
    // toggled text; an unqualified name would find this member.
    item->setText(orvo::liga::KreuzUmschalten(item->text()));
}

bool TFGast::eventFilter(QObject *watched, QEvent *event)
{
    // A typed key in a mark column toggles the mark and is not entered.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int spalte = StringGrid1->currentColumn();
        // Navigation keys such as arrows, Tab or Enter have empty or non-printable text and fall
        // through, so they still move the cursor. A letter or a space toggles the mark.
        if (IstKreuzSpalte(spalte) && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            KreuzUmschalten(StringGrid1->currentRow(), spalte);
            // Returning true consumes the key, so the character never reaches the cell.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvo::liga
