#pragma once
// The guest dialog "Eingabeformular Gastmannschaft": the guest team's name,
// club number and up to 10 shooters. Created once and reused for every
// match; the placing rules live in GastPlatzieren.
#include "league/mannschaft.h"

#include <QDialog>

#include <functional>

class QAction;
class QLineEdit;
class QTableWidget;
class QToolBar;

namespace orvo::liga {

class TFGast : public QDialog {
    Q_OBJECT
public:
    explicit TFGast(QWidget *parent = nullptr);

    enum Spalte { SpaltePassnr = 0, SpalteName, SpalteStamm, SpalteKeinManns, SpalteBemerkung };

    // Shows the dialog for the guest team; on OK the team takes the rows
    // (true), otherwise it stays as it was (false).
    bool Bearbeiten(TyMannschaft &gast);

    void SetZeilen(const TGastZeilen &zeilen);
    TGastZeilen Zeilen() const;

    // The guest-team file commands; their buttons show once they are given.
    void SetDateiBefehle(std::function<void(TFGast &)> laden, std::function<void(TFGast &)> speichern);

    QLineEdit *EditName = nullptr;
    QLineEdit *EditVnr = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QAction *GastLaden = nullptr;
    QAction *GastSpeichern = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void KreuzUmschalten(int zeile, int spalte);

    std::function<void(TFGast &)> m_laden;
    std::function<void(TFGast &)> m_speichern;
};

} // namespace orvo::liga
