#pragma once
// The club list (search by number or search name, picker for registration
// and settings), the club dialog and the take-over options.
#include "platform/dialogs.h"
#include "registration/clubs/vereine.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QButtonGroup;

namespace orvo {

class TFormVnrNeu : public QDialog {
    Q_OBJECT
public:
    TFormVnrNeu(const QStringList &gaue, IUserDialogs &dialoge, QWidget *parent = nullptr);
    void PrepareClubEdit(bool bearbeiten, const QString &vereinsnr, const QString &suchname, const QString &langname,
                         const QString &kurzname);
    TVereinsdaten Daten() const;
    void done(int r) override;

    // The message for a new club whose number is taken already (none when
    // it is free); such a club is refused before the dialog closes.
    std::function<std::optional<QString>(const QString &vereinsnr)> NeueNummerPruefen;

    QLineEdit *EditVnr = nullptr;
    QLineEdit *EditKurz = nullptr;
    QLineEdit *EditLang = nullptr;
    QLineEdit *EditSuch = nullptr;
    QComboBox *ComboGau = nullptr;
    QPushButton *BtnOk = nullptr;

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    IUserDialogs &m_dialoge;
    bool m_abbruch = false;
    bool m_bearbeiten = false;
};

class TFormVnraskueb : public QDialog {
    Q_OBJECT
public:
    explicit TFormVnraskueb(QWidget *parent = nullptr);
    int Modus() const;
    QButtonGroup *Gruppe = nullptr;
};

class TFormVerein : public QDialog {
    Q_OBJECT
public:
    TFormVerein(TVereine &vereine, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Deleting one club (with its starters and teams) after the question.
    std::function<bool(const QString &vereinsnr)> VereinLoeschen;
    // After the list deleted or took over clubs (their starters and teams
    // may have gone with them): a window that holds club numbers follows.
    std::function<void()> VereineGeaendert;

    // mode 1 searches the club number, 2 the search name.
    void PrepareClubSelection(int modus, const QString &suchtext, bool ziehen);
    QString SelectedClubNumber() const;
    // New club (neu) or the current one edited through the club dialog.
    void EditClub(bool neu);
    void TakeOverClubs();
    void AlleLoeschen();
    void Neuladen(const QString &positionieren = QString());

    QLineEdit *EditVnr = nullptr;
    QLineEdit *EditSuch = nullptr;
    QTableWidget *Grid = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAbbruch = nullptr;
    QPushButton *BtnUebernehmen = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    IUserDialogs &m_dialoge;
    void suchen(bool suchname);
    void zeileWaehlen(int zeile);

    TVereine &m_vereine;
    std::vector<TVereinsdaten> m_liste;
    int m_modus = 1;
    bool m_nachSuchname = false;
    bool m_neuSortieren = false;
};

} // namespace orvo
