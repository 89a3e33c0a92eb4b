/*
 * The home-team chooser. A list of teams is on the left, the chosen team's members are a checkable
 * list on the right, and a new match adds a legend and a Durchgang field. All choice state lives
 * in m_wahl; the widgets only mirror it. On the first show, FormActivate fills the team list and
 * loads the first team. A row change reloads the members through LoadTeamMembers. Each tick goes
 * through HakenGeaendert to m_wahl, which may change it, and OkPruefen then sets OK from m_wahl.
 * m_laden mutes the list signals while the code fills or resets items.
 */
#include "league/fenster/fopenform.h"

#include "league/hilfethemen.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo::liga {

namespace {

// Any value other than An or Grau shows as unticked.
Qt::CheckState AlsCheckState(THaken h)
{
    switch (h) {
    case THaken::An: return Qt::Checked;
    case THaken::Grau: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

// Rows that show the tallest letters whole: the dots of "Ä", "Ö" and "Ü"
// reach above the font's ascent, and a row only as high as the font's line
// cuts them off (the text stands centred in its row).
class TGanzeZeilen : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height grows by twice the overhang because the centred text needs the extra room above
    // and the same below. For example, a tight top of -15 with an ascent of 13 gives an overhang
    // of 2, so a 16-pixel line gets at least 16 + 4 + 2 = 22 pixels.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QSize groesse = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(opt.font);
        // The bounding box's top is negative above the baseline, so its size minus the ascent is
        // how far the marks rise past the ascent. The value is clamped to 0 for fonts where they
        // already fit.
        const int ueber = std::max(0, -fm.tightBoundingRect(QStringLiteral("ÄÖÜÅÉ")).top() - fm.ascent());
        groesse.setHeight(std::max(groesse.height(), fm.height() + 2 * ueber + 2));
        return groesse;
    }
};

} // namespace

TFopenform::TFopenform(const THeimmannschaften &dateien, bool neuerWettkampf, const QString &vereinsname,
                       IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_wahl(dateien, neuerWettkampf), m_dialoge(dialoge), m_vereinsname(vereinsname)
{
    setObjectName(QStringLiteral("Fopenform"));
    setWindowTitle(QStringLiteral("Heimmannschaft auswählen"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMinimumWidth(200);
    LabelMannschaft = new QLabel(this);
    LabelMannschaft->setObjectName(QStringLiteral("LabelMannschaft"));
    QFont fett = LabelMannschaft->font();
    fett.setBold(true);
    LabelMannschaft->setFont(fett);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setMinimumWidth(320);
    // Selected rows keep the normal colours, so a selection does not hide the green or black text
    // that marks team places.
    CheckListBox1->setStyleSheet(QStringLiteral("QListWidget { selection-background-color: white; "
                                                "selection-color: black; }"));
    ListBox1->setItemDelegate(new TGanzeZeilen(ListBox1));
    CheckListBox1->setItemDelegate(new TGanzeZeilen(CheckListBox1));

    LegendeMannschaft = new QCheckBox(QStringLiteral("= Mannschaftsschütze"), this);
    LegendeMannschaft->setObjectName(QStringLiteral("LegendeMannschaft"));
    LegendeMannschaft->setChecked(true);
    // The legend boxes only show what a tick and a grey mark mean: they ignore the mouse and take
    // no focus, so they cannot be changed.
    LegendeMannschaft->setAttribute(Qt::WA_TransparentForMouseEvents);
    LegendeMannschaft->setFocusPolicy(Qt::NoFocus);
    LegendeOhne = new QCheckBox(QStringLiteral("= Ohne Mannschaftswertung"), this);
    LegendeOhne->setObjectName(QStringLiteral("LegendeOhne"));
    LegendeOhne->setTristate(true);
    LegendeOhne->setCheckState(Qt::PartiallyChecked);
    LegendeOhne->setAttribute(Qt::WA_TransparentForMouseEvents);
    LegendeOhne->setFocusPolicy(Qt::NoFocus);
    LabelDurchgang = new QLabel(QStringLiteral("Durchgang:"), this);
    EditDurchgang = new QLineEdit(this);
    EditDurchgang->setObjectName(QStringLiteral("EditDurchgang"));
    EditDurchgang->setMaxLength(2);
    // The field is wide enough for four digits plus margin, although at most two characters can be
    // typed.
    EditDurchgang->setFixedWidth(EditDurchgang->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    LabelDurchgang->setBuddy(EditDurchgang);

    auto *knoepfe = new QDialogButtonBox(this);
    BitBtnOK = knoepfe->addButton(QDialogButtonBox::Ok);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnAbbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnHilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    BitBtnHilfe->setObjectName(QStringLiteral("BitBtnHilfe"));
    // Accepts only while OK is enabled, so the accepted signal never closes the dialog on a choice
    // that OkPruefen refuses.
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        if (BitBtnOK->isEnabled())
            accept();
    });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BitBtnHilfe, &QPushButton::clicked, this, [this] { m_dialoge.ShowHelpTopic(kHilfeHeimmannschaft); });
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *rechts = new QVBoxLayout;
    rechts->addWidget(LabelMannschaft);
    rechts->addWidget(CheckListBox1, 1);
    auto *legende = new QHBoxLayout;
    legende->addWidget(LegendeMannschaft);
    legende->addSpacing(16);
    legende->addWidget(LegendeOhne);
    legende->addStretch();
    rechts->addLayout(legende);
    auto *durchgang = new QHBoxLayout;
    durchgang->addWidget(LabelDurchgang);
    durchgang->addWidget(EditDurchgang);
    durchgang->addStretch();
    rechts->addLayout(durchgang);
    auto *oben = new QHBoxLayout;
    oben->addWidget(ListBox1);
    oben->addLayout(rechts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(oben, 1);
    layout->addWidget(knoepfe);
    layout->addWidget(StatusBar1);

    // For an existing match only the team is chosen: the legend and Durchgang are hidden, and the
    // member list is shown but cannot be ticked.
    const bool neu = m_wahl.NeuerWettkampf();
    LegendeMannschaft->setVisible(neu);
    LegendeOhne->setVisible(neu);
    LabelDurchgang->setVisible(neu);
    EditDurchgang->setVisible(neu);
    CheckListBox1->setEnabled(neu);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row changes during FormActivate's fill are skipped because it loads row 0 itself
        // afterwards. Row -1 comes from clearing the list.
        if (!m_laden && row >= 0)
            LoadTeamMembers(row);
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        // A double-click closes the dialog only when choosing for an existing match, where there
        // are no starters to tick.
        if (!m_wahl.NeuerWettkampf() && BitBtnOK->isEnabled())
            accept();
    });
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TFopenform::HakenGeaendert);
    resize(760, 480);
}

QString TFopenform::Durchgang() const
{
    return EditDurchgang->text();
}

void TFopenform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormActivate runs only on the first show, so showing the dialog again keeps the chosen team
    // and its ticks.
    if (!m_aktiviert) {
        m_aktiviert = true;
        FormActivate();
    }
}

void TFopenform::FormActivate()
{
    setWindowTitle(TMannschaftswahl::Beschriftung(m_vereinsname));
    // Adding the first item makes it current and would fire currentRowChanged; m_laden blocks
    // that, and the first team is then loaded once explicitly.
    m_laden = true;
    ListBox1->clear();
    for (const auto &m : m_wahl.Mannschaften())
        ListBox1->addItem(m.Bezeichnung);
    m_laden = false;
    if (ListBox1->count() > 0) {
        ListBox1->setCurrentRow(0);
        LoadTeamMembers(0);
    } else {
        // With no teams no members are loaded, but OK is still set from m_wahl's current state.
        OkPruefen();
    }
    // An error held by m_wahl is shown once, after the lists are filled, with the home-team help
    // topic attached.
    const QString fehler = m_wahl.Fehler();
    if (!fehler.isEmpty())
        m_dialoge.Show({fehler, MsgType::Error, mbOK, {}, kHilfeHeimmannschaft});
}

void TFopenform::LoadTeamMembers(int index)
{
    m_wahl.MitgliederLaden(index);
    // An index outside the team list gives an empty heading.
    LabelMannschaft->setText(index >= 0 && index < m_wahl.Mannschaften().size()
                                 ? m_wahl.Mannschaften().at(index).Bezeichnung
                                 : QString());
    // Setting each item's check state would fire itemChanged; m_laden makes HakenGeaendert ignore
    // these.
    m_laden = true;
    CheckListBox1->clear();
    const QList<TWahlEintrag> &eintraege = m_wahl.Eintraege();
    for (int i = 0; i < eintraege.size(); ++i) {
        auto *item = new QListWidgetItem(eintraege[i].Text, CheckListBox1);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        // The greyed third state is offered only when m_wahl allows it.
        if (m_wahl.GrauErlaubt())
            flags |= Qt::ItemIsUserTristate;
        item->setFlags(flags);
        item->setCheckState(AlsCheckState(eintraege[i].Haken));
        // UserRole keeps the mark as last set, because by the time HakenGeaendert runs, Qt's check
        // state already holds the new value.
        item->setData(Qt::UserRole, int(eintraege[i].Haken));
        // The places that count for the team in green.
        item->setForeground(m_wahl.Mannschaftsplatz(i) ? QColor(0, 128, 0) : QColor(Qt::black));
    }
    m_laden = false;
    StatusBar1->showMessage(m_wahl.Statuszeile());
    OkPruefen();
}

void TFopenform::HakenGeaendert(QListWidgetItem *item)
{
    if (m_laden)
        return;
    const int i = CheckListBox1->row(item);
    const auto vorher = THaken(item->data(Qt::UserRole).toInt());
    THaken neu = THaken::Aus;
    switch (item->checkState()) {
    case Qt::Checked: neu = THaken::An; break;
    case Qt::PartiallyChecked: neu = THaken::Grau; break;
    default: neu = THaken::Aus; break;
    }
    // A click goes from empty to ticked to greyed and back to empty.
    if (m_wahl.GrauErlaubt()) {
        // Qt's tristate cycle goes from unticked to partly to ticked. These three remaps turn it
        // into empty, ticked, greyed, empty. For example, a click on an empty box arrives as Grau
        // and becomes An.
        if (vorher == THaken::Aus && neu == THaken::Grau)
            neu = THaken::An;
        else if (vorher == THaken::An && neu == THaken::Aus)
            neu = THaken::Grau;
        else if (vorher == THaken::Grau && neu == THaken::An)
            neu = THaken::Aus;
    }
    // HakenSetzen may refuse or change the mark, so the item is reset from what m_wahl stored, not
    // from what was clicked.
    m_wahl.HakenSetzen(i, neu);
    const THaken gesetzt = m_wahl.Eintraege().at(i).Haken;
    // Setting the state here fires itemChanged again; m_laden keeps this method from re-entering.
    m_laden = true;
    item->setCheckState(AlsCheckState(gesetzt));
    item->setData(Qt::UserRole, int(gesetzt));
    m_laden = false;
    OkPruefen();
}

void TFopenform::OkPruefen()
{
    // OK needs both a chosen team section and m_wahl's own approval of the ticks.
    BitBtnOK->setEnabled(!m_wahl.Sektion().isEmpty() && m_wahl.OkErlaubt());
}

} // namespace orvo::liga
