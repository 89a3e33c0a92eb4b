#pragma once
// "Datenkorrektur": the up to 15 shots of one stored series as numbers (ring,
// teiler, keypad position). The fields are bound to TZiffernkorrektur, which
// decides what a left field fills in and what OK takes over.
//
//   TFDatkorr2 d(dialoge, parent);
//   d.Modell().SchuesseVorbelegen(serie.Schuesse, scheibentyp, zehntel);
//   if (d.exec() == QDialog::Accepted) ... d.Modell().Schuesse() ...
#include "results/korrektur/ziffernkorrektur.h"

#include <QDialog>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvo {

class IUserDialogs;

class TFDatkorr2 : public QDialog {
    Q_OBJECT
public:
    explicit TFDatkorr2(IUserDialogs &dialoge, QWidget *parent = nullptr);

    TZiffernkorrektur &Modell() { return m_modell; }

    // Field 3i-2 = ring, 3i-1 = teiler, 3i = position of shot i (Edit1 .. Edit45).
    QLineEdit *Feld(int zeile, TZiffernkorrektur::TFeld feld) const;
    QLabel *LabelSumme = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnAbbrechen = nullptr;
    QAction *ActionSpeichern = nullptr;
    QAction *ActionAbbrechen = nullptr;
    QAction *ActionHilfe = nullptr;

    // OK and "Speichern": takes the fields over and closes, or names the
    // refused field and keeps the dialog open.
    void Speichern();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void anzeigen();
    void faerben();
    bool verlassen(int index);

    IUserDialogs &m_dialoge;
    TZiffernkorrektur m_modell;
    std::array<QLineEdit *, TZiffernkorrektur::kZeilen * 3> m_felder{};
    bool m_meldungOffen = false;
};

} // namespace orvo
