/*
 * Builds the digits dialog as a grid of TZiffernkorrektur::kZeilen shot rows, each with a ring,
 * teiler and position field, plus a sum label, all bound to m_modell. Each keystroke is written
 * into the model. Leaving a field runs the model's check through the event filter: a refusal shows
 * its message and puts focus back on the field, otherwise every field is redrawn from the model.
 * Speichern copies all fields into the model and accepts only when Uebernehmen reports no error.
 * m_meldungOffen stops the focus loss caused by a message box from starting another check.
 */
#include "results/fenster/korrektur/tfdatkorr2.h"

#include "platform/dialogs.h"
#include "shared/help.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

// The loops cast 0..2 to TFeld and Feld() indexes zeile * 3 + feld, so the three TFeld values must
// be 0, 1 and 2 in this field order.
constexpr int kFelderProZeile = 3;

// A label in the parent's font, made bold; used for the column heading, the position legend title
// and the sum.
QLabel *Fett(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFDatkorr2::TFDatkorr2(IUserDialogs &dialoge, QWidget *parent) : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FDatkorr2"));
    setWindowTitle(QStringLiteral("Datenkorrektur"));

    auto *layout = new QVBoxLayout(this);
    auto *menue = new QMenuBar(this);
    ActionSpeichern = menue->addAction(QStringLiteral("Speichern"));
    ActionAbbrechen = menue->addAction(QStringLiteral("Abbrechen"));
    ActionHilfe = menue->addAction(QStringLiteral("Hilfe"));
    layout->setMenuBar(menue);
    connect(ActionSpeichern, &QAction::triggered, this, &TFDatkorr2::Speichern);
    connect(ActionAbbrechen, &QAction::triggered, this, &QDialog::reject);
    connect(ActionHilfe, &QAction::triggered, this,
            [this] { m_dialoge.ShowHelpTopic(HelpId("Ergebniskorrektur")); });

    auto *mitte = new QHBoxLayout;
    auto *raster = new QGridLayout;
    raster->setHorizontalSpacing(6);
    raster->setVerticalSpacing(2);
    raster->addWidget(Fett(QStringLiteral("Ringe   Teiler         Pos."), this), 0, 1, 1, 3);
    // Ring and teiler fields are wide enough for "00000,00" plus a 12 px margin; the one-character
    // position field gets half of that.
    const int breite = fontMetrics().horizontalAdvance(QStringLiteral("00000,00")) + 12;
    for (int z = 0; z < TZiffernkorrektur::kZeilen; ++z) {
        raster->addWidget(new QLabel(QStringLiteral("%1.").arg(z + 1), this), z + 1, 0, Qt::AlignRight);
        for (int f = 0; f < kFelderProZeile; ++f) {
            // Numbers are 1-based across rows, e.g. row z=1, field f=0 gives Edit4, stored at
            // m_felder[3], matching the Edit1..Edit45 naming.
            const int nummer = z * kFelderProZeile + f + 1;
            auto *feld = new QLineEdit(this);
            feld->setObjectName(QStringLiteral("Edit%1").arg(nummer));
            feld->setFixedWidth(f == TZiffernkorrektur::FeldPosition ? breite / 2 : breite);
            if (f == TZiffernkorrektur::FeldPosition)
                feld->setMaxLength(1);
            // The filter turns Enter into Tab and runs the model's check when the field loses
            // focus.
            feld->installEventFilter(this);
            raster->addWidget(feld, z + 1, f + 1);
            m_felder[static_cast<std::size_t>(nummer - 1)] = feld;
            // textEdited fires only on user typing, not on the setText calls in anzeigen, so
            // redrawing never writes back into the model; only a ring edit refreshes the sum at
            // once.
            connect(feld, &QLineEdit::textEdited, this, [this, z, f](const QString &text) {
                m_modell.SetText(z, static_cast<TZiffernkorrektur::TFeld>(f), text);
                if (f == TZiffernkorrektur::FeldRing)
                    LabelSumme->setText(m_modell.Summe());
            });
        }
    }
    mitte->addLayout(raster);

    auto *rechts = new QVBoxLayout;
    rechts->addWidget(Fett(QStringLiteral("Schusspos."), this));
    // Legend of the keypad positions that the position field expects.
    for (const char *zeile : {"7 8 9", "4", "1 2 3"}) {
        auto *l = new QLabel(QString::fromLatin1(zeile), this);
        l->setAlignment(Qt::AlignCenter);
        rechts->addWidget(l);
    }
    rechts->addSpacing(16);
    rechts->addWidget(new QLabel(QStringLiteral("Summe:"), this));
    LabelSumme = Fett(QString(), this);
    LabelSumme->setObjectName(QStringLiteral("LabelSumme"));
    QFont f = LabelSumme->font();
    // The sum is shown at 1.5 times the normal point size.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    LabelSumme->setFont(f);
    rechts->addWidget(LabelSumme);
    rechts->addStretch(1);
    mitte->addSpacing(16);
    mitte->addLayout(rechts);
    layout->addLayout(mitte);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtnOK->setDefault(true);
    // Plain Enter inside a field is consumed by the event filter, and with autoDefault off a
    // focused Abbrechen never becomes the default button.
    BitBtnOK->setAutoDefault(false);
    BitBtnAbbrechen->setAutoDefault(false);
    knoepfe->addWidget(BitBtnOK);
    knoepfe->addWidget(BitBtnAbbrechen);
    layout->addLayout(knoepfe);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFDatkorr2::Speichern);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Draws the model's initial state so the fields and sum are filled before the first show.
    anzeigen();
}

// A row outside 0..kZeilen-1 gives nullptr; the field value itself is not range-checked.
QLineEdit *TFDatkorr2::Feld(int zeile, TZiffernkorrektur::TFeld feld) const
{
    if (zeile < 0 || zeile >= TZiffernkorrektur::kZeilen)
        return nullptr;
    return m_felder[static_cast<std::size_t>(zeile * kFelderProZeile + feld)];
}

// Only fields whose text differs are set, so fields that did not change keep their cursor and
// selection; the sum and colours are always refreshed.
void TFDatkorr2::anzeigen()
{
    for (int z = 0; z < TZiffernkorrektur::kZeilen; ++z)
        for (int f = 0; f < kFelderProZeile; ++f) {
            const auto feld = static_cast<TZiffernkorrektur::TFeld>(f);
            QLineEdit *e = Feld(z, feld);
            if (e->text() != m_modell.Text(z, feld))
                e->setText(m_modell.Text(z, feld));
        }
    LabelSumme->setText(m_modell.Summe());
    faerben();
}

// A field is yellow where the model's Gelb says so; otherwise its base is reset to the dialog's
// own base colour, which clears earlier highlighting.
void TFDatkorr2::faerben()
{
    for (int z = 0; z < TZiffernkorrektur::kZeilen; ++z)
        for (int f = 0; f < kFelderProZeile; ++f) {
            QLineEdit *e = Feld(z, static_cast<TZiffernkorrektur::TFeld>(f));
            QPalette p = e->palette();
            p.setColor(QPalette::Base, m_modell.Gelb(z, static_cast<TZiffernkorrektur::TFeld>(f))
                                           ? QColor(Qt::yellow)
                                           : palette().color(QPalette::Base));
            e->setPalette(p);
        }
}

// Each show redraws from the model, because Modell() can change it between exec calls, and starts
// the user in the first ring field.
void TFDatkorr2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    anzeigen();
    m_felder.front()->setFocus();
    m_felder.front()->selectAll();
}

// Row and field come from the flat index, e.g. index 7 gives row 2 and field 1 (teiler). On a
// refusal the field keeps focus and all of its text is selected.
bool TFDatkorr2::verlassen(int index)
{
    const int zeile = index / kFelderProZeile;
    const auto feld = static_cast<TZiffernkorrektur::TFeld>(index % kFelderProZeile);
    m_modell.SetText(zeile, feld, m_felder[static_cast<std::size_t>(index)]->text());
    if (const auto meldung = m_modell.Verlassen(zeile, feld)) {
        m_meldungOffen = true;
        m_dialoge.MessageDlg(*meldung, MsgType::Error, mbOK);
        m_meldungOffen = false;
        m_felder[static_cast<std::size_t>(index)]->setFocus();
        m_felder[static_cast<std::size_t>(index)]->selectAll();
        return false;
    }
    anzeigen();
    return true;
}

bool TFDatkorr2::eventFilter(QObject *objekt, QEvent *event)
{
    // Only the field line edits are handled; events for every other object pass through unchanged.
    const auto it = std::find(m_felder.begin(), m_felder.end(), objekt);
    if (it != m_felder.end()) {
        const int index = static_cast<int>(it - m_felder.begin());
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            // Enter moves on like Tab.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                focusNextChild();
                // Returning true keeps the line edit and the dialog from seeing this Enter.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_meldungOffen) {
            const auto grund = static_cast<QFocusEvent *>(event)->reason();
            // A message box or menu on top is no leaving of the field; a
            // click on "Abbrechen" drops every change, so the field it
            // leaves is not checked (its message would swallow the click).
            const bool abbrechen = grund == Qt::MouseFocusReason && QApplication::focusWidget() == BitBtnAbbrechen;
            // The result is not used here; a refusal has already put focus back on the field
            // inside verlassen.
            if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && !abbrechen)
                verlassen(index);
        }
    }
    return QDialog::eventFilter(objekt, event);
}

void TFDatkorr2::Speichern()
{
    // Every field is written again so that Uebernehmen checks the whole grid, not only the fields
    // the user has left.
    for (int i = 0; i < static_cast<int>(m_felder.size()); ++i)
        m_modell.SetText(i / kFelderProZeile, static_cast<TZiffernkorrektur::TFeld>(i % kFelderProZeile),
                         m_felder[static_cast<std::size_t>(i)]->text());
    // On an error the dialog stays open and focus goes to the row and field named by the error.
    if (const auto fehler = m_modell.Uebernehmen()) {
        m_meldungOffen = true;
        m_dialoge.MessageDlg(fehler->Text, MsgType::Error, mbOK);
        m_meldungOffen = false;
        QLineEdit *e = Feld(fehler->Zeile, fehler->Feld);
        e->setFocus();
        e->selectAll();
        return;
    }
    // The dialog closes as accepted only when Uebernehmen reports nothing.
    accept();
}

} // namespace orvo
