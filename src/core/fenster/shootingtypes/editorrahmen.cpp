/*
 * Builds the shared editor frame. HilfeKnopf makes a help button. BaueEditorRahmen puts a bold
 * title into the tool bar and a splitter into the main layout with stretch 1. On the splitter's
 * left it places a two-column check list above a read-only memo capped at memoHoehe pixels, and
 * the returned struct hands these parts to the editor.
 */
#include "core/fenster/shootingtypes/editorrahmen.h"

#include <QHeaderView>

namespace orvo {

QPushButton *HilfeKnopf(IUserDialogs &dialoge, const QString &thema, QWidget *parent)
{
    auto *knopf = new QPushButton(QStringLiteral("Hilfe"), parent);
    // The lambda holds dialoge by reference, so the dialogs object must outlive the button.
    QObject::connect(knopf, &QPushButton::clicked, parent, [&dialoge, thema] { dialoge.ShowHelpTopic(thema); });
    return knopf;
}

TEditorRahmen BaueEditorRahmen(QWidget *fenster, QVBoxLayout *haupt, QToolBar *leiste, int memoHoehe)
{
    TEditorRahmen r;
    r.Titel = new QLabel(fenster);
    QFont f = r.Titel->font();
    f.setBold(true);
    r.Titel->setFont(f);
    leiste->addWidget(r.Titel);

    r.Teiler = new QSplitter(fenster);
    haupt->addWidget(r.Teiler, 1);
    auto *links = new QWidget(r.Teiler);
    r.Links = new QVBoxLayout(links);
    r.CheckListe = new QTreeWidget(links);
    r.CheckListe->setColumnCount(2);
    r.CheckListe->setHeaderHidden(true);
    r.CheckListe->setRootIsDecorated(false);
    r.CheckListe->setMouseTracking(true);
    r.CheckListe->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    r.Links->addWidget(r.CheckListe, 1);
    r.Memo = new QPlainTextEdit(links);
    r.Memo->setReadOnly(true);
    r.Memo->setMaximumHeight(memoHoehe);
    r.Links->addWidget(r.Memo);
    return r;
}

} // namespace orvo
