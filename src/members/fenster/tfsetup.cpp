/*
 * Builds the member program's settings dialog: a tree of four entries on the left drives a stacked
 * widget of four group boxes added in the same order, so a tree item's index is the page number of
 * the Seite enum. Each line edit made through the local edit helper is registered in m_edits under
 * its settings key, and loading, refilling and saving all walk that map, so a new key there is
 * loaded and saved with no further code. LoadMemberSettings fills m_daten and m_texte, and every
 * showEvent copies them back into the edits. "Alles übenehmen" saves all edits; the database
 * page's "Übernehmen" stores only the path in the registry and then asks for a restart.
 */
#include "members/fenster/tfsetup.h"

#include "members/mitgliederdb.h"
#include "platform/registrystore.h"
#include "shared/help.h"
#include "shared/fenster/images.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The account edits start full (IBAN, BIC and creditor id come with a
// placeholder of their whole length), so a typed character could never be
// inserted. When the insertion would be refused but the edit accepts the
// character in place of the one after the cursor, it takes that place, as in
// a masked field.
class TUeberschreibenWennVoll : public QObject {
public:
    // The filter is parented to the edit, so it is deleted with it and needs no owner of its own.
    explicit TUeberschreibenWennVoll(QLineEdit *edit) : QObject(edit) { edit->installEventFilter(this); }

protected:
    // Every path returns false, so the key always reaches the edit; the only effect is selecting
    // one character beforehand so that the edit's normal typing replaces it.
    bool eventFilter(QObject *objekt, QEvent *ereignis) override
    {
        if (ereignis->type() != QEvent::KeyPress)
            return false;
        auto *edit = static_cast<QLineEdit *>(objekt);
        const auto *taste = static_cast<QKeyEvent *>(ereignis);
        const QString zeichen = taste->text();
        // Only a single printable character without Ctrl, Alt or Meta, typed into an editable
        // field with no selection, qualifies; shortcuts, navigation keys and typing over a
        // selection pass through untouched.
        if (zeichen.size() != 1 || !zeichen.front().isPrint() || edit->hasSelectedText() || edit->isReadOnly()
            || (taste->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const QValidator *pruefer = edit->validator();
        const QString text = edit->text();
        const int pos = edit->cursorPosition();
        // Without a validator nothing would refuse the insertion, and with the cursor at the end
        // there is no following character to replace.
        if (!pruefer || pos >= text.size())
            return false;
        QString eingefuegt = text;
        eingefuegt.insert(pos, zeichen);
        int p = pos + 1;
        // Acceptable or Intermediate means normal insertion works. Example: the IBAN pattern
        // allows "DE" plus 20 digits, 22 characters; a digit typed at position 5 of a full IBAN
        // makes 23 characters and is Invalid, while replacing position 5 keeps 22 and passes, so
        // that character gets selected.
        if (pruefer->validate(eingefuegt, p) != QValidator::Invalid)
            return false;
        QString ersetzt = text;
        ersetzt[pos] = zeichen.front();
        p = pos + 1;
        // When the replacement fails too (say a letter among the IBAN digits), nothing is selected
        // and the validator refuses the key as usual.
        if (pruefer->validate(ersetzt, p) == QValidator::Invalid)
            return false;
        // The edit replaces the marked character with the key as typed
        // (and tells its own listeners, such as the upper-case rule).
        edit->setSelection(pos, 1);
        return false;
    }
};

} // namespace

TFsetup::TFsetup(std::function<QSqlDatabase()> verbindung, tSetupdaten &daten, IUserDialogs &dialoge,
                 QWidget *parent)
    : QDialog(parent),
      m_verbindung(std::move(verbindung)),
      m_daten(daten),
      m_dialoge(dialoge),
      m_baum(new QTreeWidget),
      m_seiten(new QStackedWidget),
      m_pfad(new QLineEdit),
      m_verkleinern(new QPushButton(QStringLiteral("Datenbank verkleinern/reparieren"))),
      m_hilfe(new QToolButton)
{
    setObjectName(QStringLiteral("Fsetup"));
    setWindowTitle(QStringLiteral("Grundeinstellungen"));

    m_baum->setObjectName(QStringLiteral("Baum"));
    m_baum->setHeaderHidden(true);
    m_baum->setRootIsDecorated(false);
    m_baum->setMaximumWidth(170);
    // The order of these entries must match the order of the addWidget calls below and the Seite
    // values, because the item's index is cast straight to Seite.
    for (const char *eintrag : {"Kontoverbindung", "E-Mail", "Sportjahr", "Datenbank"})
        m_baum->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(eintrag)}));
    connect(m_baum, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // currentItemChanged can deliver a null item; only a real item switches the page.
        if (item)
            ZeigeSeite(static_cast<Seite>(m_baum->indexOfTopLevelItem(item)));
    });

    // With a validator, the validator is parented to the edit and the overwrite filter is
    // installed; gross adds the upper-case rule. Registering the same key twice would replace the
    // map entry and leave the earlier edit out of loading and saving.
    auto edit = [this](const QString &schluessel, QRegularExpressionValidator *pruefer = nullptr, bool gross = false) {
        auto *e = new QLineEdit;
        e->setObjectName(schluessel);
        if (pruefer) {
            pruefer->setParent(e);
            e->setValidator(pruefer);
            new TUeberschreibenWennVoll(e);
        }
        if (gross)
            connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
                if (text != text.toUpper()) {
                    const int pos = e->cursorPosition();
                    e->setText(text.toUpper());
                    e->setCursorPosition(pos);
                }
            });
        m_edits[schluessel] = e;
        return e;
    };
    auto muster = [](const char *m) {
        // QRegularExpressionValidator matches the pattern against the whole text, so a prefix such
        // as "D" for the IBAN is Intermediate and accepted while typing.
        return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(m)));
    };

    // Konto
    auto *konto = new QGroupBox(QStringLiteral("Kontoverbindung für den Lastschrifteinzug"));
    konto->setObjectName(QStringLiteral("Konto"));
    auto *k = new QFormLayout(konto);
    k->addRow(QStringLiteral("Name Kontoinhaber"), edit(QStringLiteral("MGKontoinhaber")));
    QLineEdit *iban = edit(QStringLiteral("MGIBAN"), muster("DE[0-9]{0,20}"));
    iban->setInputMethodHints(Qt::ImhDigitsOnly);
    k->addRow(QStringLiteral("IBAN"), iban);
    // The BIC takes up to 11 letters or digits and is upper-cased as typed.
    QLineEdit *bic = edit(QStringLiteral("MGBIC"), muster("[A-Za-z0-9]{0,11}"), true);
    k->addRow(QStringLiteral("BIC"), bic);
    k->addRow(QStringLiteral("Name der Bank"), edit(QStringLiteral("MGBank")));
    // The creditor id must start with "DE" in either case, then up to 16 letters, digits or
    // underscores; the upper-case rule turns "de" into "DE".
    k->addRow(QStringLiteral("Gläubiger-Id:"), edit(QStringLiteral("GlaeubigerID"), muster("[Dd][Ee][A-Za-z0-9_]{0,16}"), true));
    m_seiten->addWidget(konto);

    // Email
    auto *email = new QGroupBox(QStringLiteral("E-Mail"));
    email->setObjectName(QStringLiteral("Email"));
    auto *e = new QFormLayout(email);
    e->addRow(QStringLiteral("Absender EMailadresse"), edit(QStringLiteral("MGEmailSender")));
    e->addRow(QStringLiteral("Server für ausgehende Mail (SMTP)"), edit(QStringLiteral("MGEmailSMTP")));
    e->addRow(QStringLiteral("Benutzername:"), edit(QStringLiteral("MGEmailUSERID")));
    m_seiten->addWidget(email);

    // Sportjahr
    auto *sportjahr = new QGroupBox(QStringLiteral("Sportjahr"));
    sportjahr->setObjectName(QStringLiteral("Sportjahr"));
    auto *s = new QFormLayout(sportjahr);
    // Up to four digits; an empty field also passes the validator.
    QLineEdit *jahr = edit(kMGSportjahr, muster("[0-9]{0,4}"));
    jahr->setMaximumWidth(80);
    s->addRow(QStringLiteral("Sportjahr (für Klassenberechnung)"), jahr);
    m_seiten->addWidget(sportjahr);

    // Verzeichnisse
    auto *verzeichnisse = new QGroupBox(QStringLiteral("Datenbank"));
    verzeichnisse->setObjectName(QStringLiteral("Verzeichnisse"));
    auto *v = new QVBoxLayout(verzeichnisse);
    v->addWidget(new QLabel(QStringLiteral("Mitgliederdatenbank:")));
    auto *pfadZeile = new QHBoxLayout;
    m_pfad->setObjectName(QStringLiteral("Datenbankpfad"));
    auto *waehlen = new QToolButton;
    waehlen->setObjectName(QStringLiteral("PfadWaehlen"));
    waehlen->setText(QStringLiteral("..."));
    waehlen->setToolTip(QStringLiteral("Mitgliederdatenbank auswählen"));
    connect(waehlen, &QToolButton::clicked, this, [this] {
        FileRequest anfrage;
        anfrage.caption = QStringLiteral("Mitgliederdatenbank");
        anfrage.fileName = m_pfad->text();
        anfrage.filter = QStringLiteral("Access-Dateien (*.mdb)");
        // Cancelling the file dialog leaves the path as it was; a chosen file only changes the
        // edit and is stored only by "Übernehmen".
        if (const auto datei = m_dialoge.OpenFileName(anfrage))
            m_pfad->setText(*datei);
    });
    pfadZeile->addWidget(m_pfad, 1);
    pfadZeile->addWidget(waehlen);
    v->addLayout(pfadZeile);
    auto *uebernehmen = new QPushButton(QStringLiteral("Übernehmen"));
    uebernehmen->setObjectName(QStringLiteral("PfadUebernehmen"));
    connect(uebernehmen, &QPushButton::clicked, this, &TFsetup::SaveDatabasePath);
    m_verkleinern->setObjectName(QStringLiteral("Verkleinern"));
    // Hidden until SetzeVerkleinern supplies a handler.
    m_verkleinern->setVisible(false);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(uebernehmen);
    knoepfe->addWidget(m_verkleinern);
    knoepfe->addStretch(1);
    v->addLayout(knoepfe);
    v->addStretch(1);
    m_seiten->addWidget(verzeichnisse);

    auto *alles = new QPushButton(QStringLiteral("&Alles übenehmen"));
    alles->setObjectName(QStringLiteral("AllesUebernehmen"));
    alles->setIcon(TFImages::Icon(QStringLiteral("ok")));
    // As the default button it is triggered by Enter in any edit of the dialog.
    alles->setDefault(true);
    connect(alles, &QPushButton::clicked, this, &TFsetup::SaveMemberSettings);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"));
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    abbrechen->setIcon(TFImages::Icon(QStringLiteral("abbrechen")));
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    m_hilfe->setObjectName(QStringLiteral("Hilfe"));
    m_hilfe->setText(QStringLiteral("Hilfe"));
    m_hilfe->setIcon(TFImages::Icon(QStringLiteral("hilfe")));
    m_hilfe->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_hilfe, &QToolButton::clicked, this, &TFsetup::HilfeZeigen);

    auto *oben = new QHBoxLayout;
    oben->addWidget(m_baum);
    oben->addWidget(m_seiten, 1);
    auto *unten = new QHBoxLayout;
    unten->addWidget(m_hilfe);
    unten->addStretch(1);
    unten->addWidget(alles);
    unten->addWidget(abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(oben, 1);
    layout->addLayout(unten);
    resize(620, 300);
    // Opens on the database page unless Zeigen picks another one.
    ZeigeSeite(SeiteVerzeichnisse);
}

void TFsetup::LoadMemberSettings()
{
    // The connection is fetched fresh on each call; the edits are filled before the messages are
    // shown, one warning dialog per message.
    const TEinstellungenGeladen e = orvo::LoadMemberSettings(m_verbindung(), GetMemberDatabasePath());
    m_daten = e.Daten;
    m_texte = e.Texte;
    EditsFuellen();
    for (const QString &meldung : e.Meldungen)
        m_dialoge.MessageDlg(meldung, MsgType::Warning, mbOK);
}

void TFsetup::EditsFuellen()
{
    for (auto &[schluessel, edit] : m_edits) {
        const auto it = m_texte.find(schluessel);
        // A key missing from the stored texts empties its edit, so no typed value survives from an
        // earlier showing.
        edit->setText(it == m_texte.end() ? QString() : it->second);
    }
    // On every activation: the account of the settings object and the path in use.
    m_edits[QStringLiteral("MGIBAN")]->setText(m_daten.IBAN);
    // IBAN and BIC are then taken from the settings object rather than the stored texts; both keys
    // were registered in the constructor, so operator[] finds existing edits.
    m_edits[QStringLiteral("MGBIC")]->setText(m_daten.BIC);
    m_pfad->setText(m_daten.Datenbankpfad);
}

void TFsetup::showEvent(QShowEvent *event)
{
    // What was typed and cancelled last time is gone.
    EditsFuellen();
    // Refilling before the base class shows the window means cancelled typing is gone on the next
    // opening.
    QDialog::showEvent(event);
}

int TFsetup::Zeigen(Seite seite)
{
    // The page is set before exec, so the modal dialog opens on it; the result is exec's Accepted
    // or Rejected code.
    ZeigeSeite(seite);
    return exec();
}

void TFsetup::ZeigeSeite(Seite seite)
{
    m_seiten->setCurrentIndex(seite);
    // setCurrentItem emits currentItemChanged, which calls ZeigeSeite again; this comparison ends
    // that second call.
    if (m_baum->currentItem() != m_baum->topLevelItem(seite))
        m_baum->setCurrentItem(m_baum->topLevelItem(seite));
    // Only the e-mail page has a help topic.
    m_hilfe->setEnabled(seite == SeiteEmail);
}

TFsetup::Seite TFsetup::AktuelleSeite() const
{
    return static_cast<Seite>(m_seiten->currentIndex());
}

QLineEdit *TFsetup::Edit(const QString &schluessel) const
{
    const auto it = m_edits.find(schluessel);
    // Unlike operator[] on m_edits this never inserts; an unknown key gives nullptr.
    return it == m_edits.end() ? nullptr : it->second;
}

void TFsetup::HilfeZeigen()
{
    // The button is already disabled on other pages; this check keeps a direct call from opening
    // the topic elsewhere.
    if (AktuelleSeite() == SeiteEmail)
        m_dialoge.ShowHelpTopic(HelpId("Mitgliederverwaltung_Grundeinstellungen.htm#Email"));
}

bool TFsetup::SaveMemberSettings()
{
    TEinstellungsTexte texte;
    // Every registered edit contributes its current text under its key.
    for (const auto &[schluessel, edit] : m_edits)
        texte[schluessel] = edit->text();
    QString fehler;
    if (!orvo::SaveMemberSettings(m_verbindung(), texte, m_daten, &fehler)) {
        m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        // After the error, a non-empty result of PruefeEinstellungen on the same texts switches to
        // the Sportjahr page; the dialog stays open.
        if (!PruefeEinstellungen(texte).isEmpty())
            ZeigeSeite(SeiteSportjahr);
        return false;
    }
    // m_texte changes only after a successful save, so a later cancel followed by showEvent
    // restores exactly what was stored.
    m_texte = texte;
    accept();
    return true;
}

bool TFsetup::SaveDatabasePath()
{
    TRegistryStore registry;
    // An empty returned string means the path was stored.
    const QString fehler = orvo::SaveDatabasePath(registry, m_pfad->text());
    if (!fehler.isEmpty()) {
        m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        return false;
    }
    m_dialoge.MessageDlg(QStringLiteral(" Programm wird neu gestartet"), MsgType::Information, mbOK);
    // An unset Neustart counts the same as a failed restart; either way the user is told to
    // restart by hand, and the result is still true because the path was saved.
    if (!Neustart || !Neustart())
        m_dialoge.MessageDlg(QStringLiteral("Das Programm konnte nicht neu gestartet werden. Bitte beenden Sie es und starten "
                                  "Sie es neu, damit die neue Datenbank gilt."),
                   MsgType::Warning, mbOK);
    return true;
}

void TFsetup::SetzeVerkleinern(std::function<void()> handler)
{
    // Dropping every earlier connection of the button makes a second call replace the handler
    // instead of running both.
    disconnect(m_verkleinern, &QPushButton::clicked, nullptr, nullptr);
    connect(m_verkleinern, &QPushButton::clicked, this, [handler] { handler(); });
    m_verkleinern->setVisible(true);
}

} // namespace orvo
