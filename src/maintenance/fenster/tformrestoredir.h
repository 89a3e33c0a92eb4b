#pragma once
// "Wiederherstellung auf Verzeichnis....": the folder a restore writes into
// (Sorvik). A folder that does not exist is made after asking.
#include "platform/dialogs.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace orvo {

class TFormRestoreDir : public QDialog {
    Q_OBJECT
public:
    TFormRestoreDir(const QString &ordner, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Shows the dialog modally; the chosen folder, nullopt when cancelled.
    static std::optional<QString> Waehlen(const QString &start, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QString Ordner() const;
    // OK: the folder must exist or be made (after asking).
    bool Pruefen();

    QLineEdit *DirectoryEdit1 = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Abort = nullptr;

private:
    IUserDialogs &m_dialoge;
};

} // namespace orvo
