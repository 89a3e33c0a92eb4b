#pragma once
// The member search window "Abfrage auf Mitgliederverwaltung": search
// inputs, the grid of found members, and the import of the federation's
// export. Registration and the starter list prepare it, show it modally and
// read the chosen member through the member source (TDamPass).
#include "platform/dialogs.h"
#include "core/settings/setupdat.h"
#include "registration/dampass.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvo {

// The found members as grid rows; columns follow the layout in force.
class TMitgliederModell : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMitgliederModell(TDamPass &pass, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The column name of a grid column; bank columns are last.
    QString Spalte(int spalte) const;
    void Neu();

private:
    TDamPass &m_pass;
    QStringList m_spalten;
    QStringList m_titel;
};

class TFormPass : public QDialog {
    Q_OBJECT
public:
    // `wettkampf` gives the competition connection for the import, which
    // also sets the member source of `setupdat`.
    TFormPass(TDamPass &pass, std::function<QSqlDatabase()> wettkampf, TSetupdat &setupdat, IUserDialogs &dialoge,
              QWidget *parent = nullptr);

    // Empties the search and puts the numbers into their inputs, empties
    // name, first name and place; runs the search when a pass number was
    // given and builds a condition, or always in member-number mode;
    // focuses the surname input.
    void PrepareMemberSearch(const QString &mitgliedsnummer, const QString &passnummer);

    // The member source's look-up and the fields of the chosen member.
    QString LookupMember(const QString &nummer, const QString &vereinsnummer = QString());
    QString SelectedPassNumber() const;
    QString MemberText(const QString &name) const;
    int MemberInteger(const QString &name) const;
    QDate MemberBirthDate() const;

    // Action "Filtern" (F3, Enter in a search input).
    void Filtern();
    // Menu "Import von KVRB" (the file is chosen through the dialogs).
    void ImportVonKVRB();

    // Controls, named for tests.
    QLineEdit *EditMgNr = nullptr;
    QLineEdit *EditPass = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditVorname = nullptr;
    QLineEdit *EditOrt = nullptr;
    QLineEdit *EditGeburt = nullptr;
    QPushButton *BtnF3 = nullptr;
    QPushButton *BtnOK = nullptr;
    QTableView *Grid = nullptr;
    TMitgliederModell *Modell = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IUserDialogs &m_dialoge;
    void layoutAnwenden();
    TSuchkriterien kriterien() const;
    void zeileUebernehmen();

    TDamPass &m_pass;
    std::function<QSqlDatabase()> m_wettkampf;
    TSetupdat &m_setupdat;
    QLabel *m_labelMgNr = nullptr;
};

} // namespace orvo
