#pragma once
// The fixed creation order of the competition program's windows and data
// modules (KestrionStartTabelle: class name and the splash texts shown after
// it) and the register in which each area sets the creators of its rows.
// A row without a creator (a window that is created when first opened, or
// one this build does not have) still advances the splash.
//
//   // in an area's registration:
//   k.Start.Erzeuger(QStringLiteral("TDamPass"), [this, &k] { m_dampass = ...; });
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvo {

struct TStartupStep {
    QString className;
    QStringList splashTexts;          // shown after the creation, in order
    std::function<void()> create;     // empty: nothing to create at start
};

// The 47 rows of the competition program, in order, without creators.
const std::vector<TStartupStep> &KestrionStartTabelle();

class TStartRegister {
public:
    // The rows of `tabelle` (KestrionStartTabelle by default).
    TStartRegister();
    explicit TStartRegister(std::vector<TStartupStep> tabelle);

    // Sets the creator of the row of that class. Throws std::logic_error for
    // a class the table does not have or a row that has a creator already.
    void Erzeuger(const QString &klasse, std::function<void()> erzeugen);
    bool HatErzeuger(const QString &klasse) const;

    const std::vector<TStartupStep> &Schritte() const { return m_schritte; }

private:
    std::vector<TStartupStep> m_schritte;
};

// Runs the rows in order; `progress` gets each splash text.
void RunStartupSequence(const std::vector<TStartupStep> &steps,
                        const std::function<void(const QString &)> &progress);

} // namespace orvo
