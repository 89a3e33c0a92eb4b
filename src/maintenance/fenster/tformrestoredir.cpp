/*
 * A modal dialog that asks for the folder a restore writes into. A line edit holds the path in
 * native separators, and a tool button fills it from the folder picker of the injected
 * IUserDialogs. OK closes the dialog only after Pruefen has found the folder existing or made it
 * with the user's consent. Ordner turns the edited text back into forward-slash form. Waehlen
 * wraps construction, exec and that read-back into one call that yields nullopt on cancel.
 */
#include "maintenance/fenster/tformrestoredir.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

TFormRestoreDir::TFormRestoreDir(const QString &ordner, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FormRestoreDir"));
    setWindowTitle(QStringLiteral("Wiederherstellung auf Verzeichnis...."));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Bitte Ordner für Wiederherstelllung einstellen")));
    auto *zeile = new QHBoxLayout;
    // The start folder is shown with native separators; Ordner converts the text back, so callers
    // always get the internal form.
    DirectoryEdit1 = new QLineEdit(QDir::toNativeSeparators(ordner));
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    DirectoryEdit1->setMinimumWidth(360);
    auto *waehlen = new QToolButton;
    waehlen->setObjectName(QStringLiteral("OrdnerWaehlen"));
    waehlen->setText(QStringLiteral("..."));
    waehlen->setToolTip(QStringLiteral("Ordner auswählen"));
    connect(waehlen, &QToolButton::clicked, this, [this] {
        FileRequest anfrage;
        anfrage.caption = QStringLiteral("Ordner für die Wiederherstellung");
        // The picker opens at whatever is typed now, so a path edited by hand is where browsing
        // starts.
        anfrage.folder = Ordner();
        // An empty optional (the picker was cancelled) leaves the typed text as it was.
        if (const auto ordner = m_dialoge.FolderName(anfrage))
            DirectoryEdit1->setText(QDir::toNativeSeparators(*ordner));
    });
    zeile->addWidget(DirectoryEdit1, 1);
    zeile->addWidget(waehlen);
    l->addLayout(zeile);
    auto *knoepfe = new QHBoxLayout;
    OK = new QPushButton(QStringLiteral("OK"));
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Abort = new QPushButton(QStringLiteral("Abbruch"));
    Abort->setObjectName(QStringLiteral("Abort"));
    connect(OK, &QPushButton::clicked, this, [this] {
        // On a failed check the dialog stays open; Pruefen has already shown the reason.
        if (Pruefen())
            accept();
    });
    connect(Abort, &QPushButton::clicked, this, &QDialog::reject);
    knoepfe->addStretch(1);
    knoepfe->addWidget(OK);
    knoepfe->addWidget(Abort);
    l->addLayout(knoepfe);
}

QString TFormRestoreDir::Ordner() const
{
    // Trimmed, so a path typed with leading or trailing spaces is not taken as a different,
    // missing folder.
    return QDir::fromNativeSeparators(DirectoryEdit1->text().trimmed());
}

bool TFormRestoreDir::Pruefen()
{
    const QString ordner = Ordner();
    if (ordner.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Bitte geben Sie einen Ordner an."), MsgType::Error, mbOK);
        return false;
    }
    // An existing directory passes without any question.
    if (QFileInfo(ordner).isDir())
        return true;
    // Something exists under that name but is not a directory, for example a plain file; it cannot
    // be used or created.
    if (QFileInfo::exists(ordner)) {
        m_dialoge.MessageDlg(QStringLiteral("\"%1\" ist kein Ordner.").arg(QDir::toNativeSeparators(ordner)), MsgType::Error, mbOK);
        return false;
    }
    // Any answer but Yes keeps the dialog open and creates nothing.
    if (m_dialoge.MessageDlg(QStringLiteral("Der Ordner \"%1\" existiert nicht. Soll er angelegt werden?")
                                 .arg(QDir::toNativeSeparators(ordner)),
                             MsgType::Confirmation, mbYes | mbNo) != MsgResult::Yes)
        return false;
    // mkpath also makes every missing parent folder on the way.
    if (!QDir().mkpath(ordner)) {
        m_dialoge.MessageDlg(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)),
                             MsgType::Error, mbOK);
        return false;
    }
    return true;
}

std::optional<QString> TFormRestoreDir::Waehlen(const QString &start, IUserDialogs &dialoge, QWidget *parent)
{
    // The dialog lives on the stack, so Ordner can still read the line edit after exec returns.
    TFormRestoreDir dialog(start, dialoge, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Pruefen ran on this same text when OK was pressed, so the returned folder existed at that
    // moment.
    return dialog.Ordner();
}

} // namespace orvo
