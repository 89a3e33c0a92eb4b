#pragma once
// "Startkarten drucken": which start documents to print for a starter. The
// program keeps one dialog, so "Bollette" and "Vorschau auf Bildschirm"
// carry over to the next use.
//
//   specs.SetupPrintChoices(starter.VerMsVnr, starter.GauMsVnr);
//   if (specs.exec() == QDialog::Accepted) {
//       if (specs.BoletteChecked()) printIt.PrintBolette(..., specs.CheckBox4->isChecked());
//       ...
#include "core/reports/printspecs.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace orvo {

class TFormPrintspecs : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrintspecs(QWidget *parent = nullptr);

    void SetupPrintChoices(const QString &verMsVnr, const QString &gauMsVnr);
    bool BoletteChecked() const { return m_auswahl.BoletteChecked(); }
    bool ClubCardChecked() const { return m_auswahl.ClubCardChecked(); }
    bool GauCardChecked() const { return m_auswahl.GauCardChecked(); }
    bool Vorschau() const { return m_auswahl.vorschau; }
    const TPrintspecsAuswahl &Auswahl() const { return m_auswahl; }

    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
    QPushButton *Ok, *Abort;

protected:
    void done(int result) override;

private:
    void Zeigen();
    TPrintspecsAuswahl m_auswahl;
};

} // namespace orvo
