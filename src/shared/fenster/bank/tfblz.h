#pragma once
// The bank-code window "Bankverbindungen": search by postal code, place or
// bank code, delete rows, import the central bank's bank-code file.
#include "platform/dialogs.h"
#include "shared/bank/blz.h"
#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQueryModel>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QAction;

namespace orvo {

// Shows the bank-code rows; main records (eb = 1) in bold.
class TBlzModell : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// How a program uses the window: the import's options, whether the window
// closes after every import from its menu, the help topic of its tool bar.
struct TBlzFensterArt {
    TBlzImportOptionen Import;
    bool NachImportSchliessen = false;
    QString HilfeThemaLeiste = QStringLiteral("Mitgliederverwaltung_BLZ_Import");
};

class TFBLZ : public QDialog {
    Q_OBJECT
public:
    TFBLZ(QSqlDatabase db, IUserDialogs &dialoge, QWidget *parent = nullptr, TBlzFensterArt art = {});

    // Opens the dataset when it is closed (also done when the window shows).
    void FormActivate();
    bool DatensatzOffen() const { return m_offen; }

    // Runs the search of the one filled search field.
    void Suchen();
    // Deletes the current row (no question).
    void AktuelleZeileLoeschen();
    // "Alle Löschen": asks, then empties the table.
    void AlleLoeschen();
    // "Importieren": asks, takes a postal-code filter and a file, imports.
    void Importieren();
    // Imports a bank-code file; closes the window afterwards when asked.
    bool ImportBlzFile(const QString &dateiname, bool schliessen, const QString &plzFilter = QString());
    // The BIC of a bank code, empty when it is not in the table.
    QString BicSuchen(const QString &blz);
    // The bank code of the current row, 0 when there is none.
    qint64 AktuelleBlz() const;
    // The bank's short name of the current row, empty when there is none.
    QString AktuellerName() const;

    QLineEdit *Edit1 = nullptr;   // Ort
    QLineEdit *Edit2 = nullptr;   // PLZ
    QLineEdit *Edit3 = nullptr;   // BLZ
    QTableView *Grid = nullptr;
    QLabel *Panel = nullptr;      // import progress
    QPushButton *SuchenButton = nullptr;
    QAction *LoeschenAktion = nullptr;
    QAction *AlleLoeschenAktion = nullptr;
    QAction *ImportierenAktion = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    IUserDialogs &m_dialoge;
    TBlzFensterArt m_art;
    void Oeffnen(const QString &sql, const QVariantList &werte);
    void FeldBearbeitet(QLineEdit *feld);
    QString DateiWaehlen();

    QSqlDatabase m_db;
    TBlzModell *m_modell = nullptr;
    bool m_offen = false;
};

} // namespace orvo
