#pragma once
// The common frame of the shooting-type and discipline editors: a bold title
// in the tool bar, and beside the page area a check list of the pages with a
// read-only explanation below it.
#include "platform/dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

struct TEditorRahmen {
    QLabel *Titel = nullptr;
    QTreeWidget *CheckListe = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QSplitter *Teiler = nullptr;        // the page area goes in as its second widget
    QVBoxLayout *Links = nullptr;       // below the explanation, for further controls
};

// A "Hilfe" button that opens the topic through `dialoge`.
QPushButton *HilfeKnopf(IUserDialogs &dialoge, const QString &thema, QWidget *parent);

TEditorRahmen BaueEditorRahmen(QWidget *fenster, QVBoxLayout *haupt, QToolBar *leiste, int memoHoehe);

} // namespace orvo
