#pragma once
// "Daten Import von KVRB-Win": the federation's member file chosen, read and
// checked, then imported with "Start". A new window for each use.
#include "members/verbandimport.h"
#include "platform/dialogs.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orvo {

class TFImportKVRB : public QDialog {
    Q_OBJECT
public:
    TFImportKVRB(TVerbandImport &import, int sportjahr, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QLabel *Hinweis = nullptr;
    QLabel *Sportjahr = nullptr;
    QLineEdit *Datei = nullptr;
    QToolButton *DateiWaehlen = nullptr;
    QPushButton *Start = nullptr;
    QPushButton *Abbrechen = nullptr;

    // The file dialog: a chosen file is read and checked; "Start" is enabled
    // only when it is the federation's member file.
    bool Waehlen();
    // Reads and checks a file as if chosen.
    bool DateiOeffnen(const QString &pfad);
    // "Start": the import; the window closes when it is done.
    int ImportFederationMembers();

    // After a successful import (the program reads its members again).
    std::function<void()> NachImport;

private:
    TVerbandImport &m_import;
    int m_sportjahr;
    IUserDialogs &m_dialoge;
    std::optional<TVerbandTabelle> m_tabelle;
};

} // namespace orvo
