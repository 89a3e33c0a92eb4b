/*
 * Builds the "Daten-Import" dialog, which reads the folder of the DOS program Teilnehmerverwaltung
 * into the database through m_import. The folder edit is prefilled from the setup ini, and "..."
 * replaces it through the folder dialog. Start runs Starten: it calls m_import.Importieren with a
 * progress callback, shows the clubs and remarks in the two memos, and on success stores the
 * folder in the ini for next time. The menu bar offers Schließen, which rejects, and Hilfe, which
 * opens the same help topic that SetHilfethema attaches to the dialog.
 */
#include "registration/fenster/teilnehmerimport/tfimport.h"

#include "platform/fenster/hilfetaste.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/sanduhr.h"
#include "shared/help.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace {
// Section and key of the setup ini where the last successful import folder is kept; Starten writes
// them and LetzterOrdner reads them.
const QString kAbschnitt = QStringLiteral("Teilnehmerimport");
const QString kSchluessel = QStringLiteral("Ordner");
const char *const kHilfe = "Mitgliederverwaltung_allgemein.htm#Extras";
} // namespace

QString TFimport::LetzterOrdner()
{
    const QString ordner = TIniFile(SetupIniPath()).ReadString(kAbschnitt, kSchluessel, QString());
    // Falls back to the home folder when nothing is stored or the stored path is no longer a
    // directory.
    return !ordner.isEmpty() && QFileInfo(ordner).isDir() ? ordner : QDir::homePath();
}

TFimport::TFimport(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_import(std::move(verbindung), dialoge), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("Fimport"));
    setWindowTitle(QStringLiteral("Daten-Import"));
    SetHilfethema(this, HelpId(kHilfe));

    auto *layout = new QVBoxLayout(this);
    auto *menue = new QMenuBar(this);
    layout->setMenuBar(menue);
    ActSchliessen = menue->addAction(QStringLiteral("Schließen"));
    ActHilfe = menue->addAction(QStringLiteral("Hilfe"));
    connect(ActSchliessen, &QAction::triggered, this, &QDialog::reject);
    connect(ActHilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId(kHilfe)); });

    auto *hinweis = new QLabel(QStringLiteral("Ordner mit den Dateien \"teverein.txt\" und \"tedaten.dat\" des "
                                              "DOS-Programms Teilnehmerverwaltung:"),
                               this);
    hinweis->setWordWrap(true);
    layout->addWidget(hinweis);
    auto *zeile = new QHBoxLayout;
    // The edit starts with the folder of the last successful import, or the home folder.
    EditOrdner = new QLineEdit(LetzterOrdner(), this);
    EditOrdner->setObjectName(QStringLiteral("EditOrdner"));
    ButtonOrdner = new QPushButton(QStringLiteral("..."), this);
    ButtonOrdner->setObjectName(QStringLiteral("ButtonOrdner"));
    ButtonOrdner->setToolTip(QStringLiteral("Ordner wählen"));
    ButtonOrdner->setAutoDefault(false);
    ButtonStart = new QPushButton(QStringLiteral("Start "), this);
    ButtonStart->setObjectName(QStringLiteral("ButtonStart"));
    ButtonStart->setDefault(true);
    zeile->addWidget(EditOrdner, 1);
    zeile->addWidget(ButtonOrdner);
    zeile->addWidget(ButtonStart);
    layout->addLayout(zeile);

    auto *memos = new QGridLayout;
    MemoBemerkungen = new QPlainTextEdit(this);
    MemoBemerkungen->setObjectName(QStringLiteral("MemoBemerkungen"));
    MemoBemerkungen->setReadOnly(true);
    MemoVereine = new QPlainTextEdit(this);
    MemoVereine->setObjectName(QStringLiteral("MemoVereine"));
    MemoVereine->setReadOnly(true);
    memos->addWidget(new QLabel(QStringLiteral("Bemerkungen"), this), 0, 0);
    memos->addWidget(new QLabel(QStringLiteral("Vereine"), this), 0, 1);
    memos->addWidget(MemoBemerkungen, 1, 0);
    memos->addWidget(MemoVereine, 1, 1);
    // The remarks column gets three parts of the width and the clubs column two.
    memos->setColumnStretch(0, 3);
    memos->setColumnStretch(1, 2);
    layout->addLayout(memos, 1);

    connect(ButtonOrdner, &QPushButton::clicked, this, [this] {
        FileRequest r;
        r.caption = QStringLiteral("Ordner der Teilnehmerdaten");
        r.folder = EditOrdner->text();
        // An empty result (dialog cancelled) keeps the edit's text. The chosen folder is shown
        // with native separators; Starten converts it back.
        if (const auto ordner = m_dialoge.FolderName(r))
            EditOrdner->setText(QDir::toNativeSeparators(*ordner));
    });
    connect(ButtonStart, &QPushButton::clicked, this, [this] { Starten(); });
    resize(760, 480);
}

bool TFimport::Starten()
{
    // Start stays disabled until the import returns and is enabled again at the end, whether or
    // not the import succeeded.
    ButtonStart->setEnabled(false);
    const QString ordner = QDir::fromNativeSeparators(EditOrdner->text().trimmed());
    bool ok = false;
    {
        // The block limits the lifetime of the TSanduhr to the import and the filling of the
        // memos; it ends before the warning below can appear.
        TSanduhr sanduhr;
        MemoBemerkungen->clear();
        ok = m_import.Importieren(ordner, [this](int n, const QString &name) {
            // The memo's line shows the starter being written.
            MemoBemerkungen->setPlainText(QStringLiteral("%1 %2").arg(n).arg(name));
            // The event loop runs only at every hundredth starter (n = 100, 200, …), so the
            // progress line is repainted without accepting user input. In between, the text is set
            // but not painted.
            if (n % 100 == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // The clubs are shown even when the import failed. The remarks are appended only on
        // success, below the last progress line, which stays in the memo.
        MemoVereine->setPlainText(m_import.Vereine().join(u'\n'));
        if (ok) {
            for (const QString &z : m_import.Bemerkungen())
                MemoBemerkungen->appendPlainText(z);
        }
    }
    // The folder is offered again next time; the import itself is done.
    if (ok) {
        TIniFile ini(SetupIniPath());
        // A failed write only warns; ok stays true because the starters are already imported.
        if (!ini.WriteString(kAbschnitt, kSchluessel, ordner))
            m_dialoge.MessageDlg(QStringLiteral("Die Teilnehmer sind eingelesen, aber der Ordner \"%1\" konnte nicht "
                                                "für den nächsten Import vermerkt werden.\n%2")
                                     .arg(QDir::toNativeSeparators(ordner), ini.LetzterFehler().Text(TSpeicherort::Fest)),
                                 MsgType::Warning, mbOK);
    }
    ButtonStart->setEnabled(true);
    // The result reports the import alone, not whether the folder could be stored.
    return ok;
}

} // namespace orvo
