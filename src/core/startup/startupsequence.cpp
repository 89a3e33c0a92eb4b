/*
 * Builds the fixed start-up table of class names and splash texts, lets each area attach one
 * creator to a row through TStartRegister, and runs the rows in order. The table is built once, on
 * the first call, and the default register copies it, so creators set in a register never change
 * the shared table. Creators must be set before RunStartupSequence is given Schritte(); a row that
 * still has no creator only shows its texts.
 */
#include "core/startup/startupsequence.h"

#include <stdexcept>

namespace orvo {

const std::vector<TStartupStep> &KestrionStartTabelle()
{
    // A function-local static built by an immediately called lambda: it is initialised once, on
    // first use, and C++ makes that initialisation thread-safe.
    static const std::vector<TStartupStep> tabelle = [] {
        std::vector<TStartupStep> t;
        // The class name is read as Latin-1 and the texts as UTF-8; the creator starts empty.
        // Without texts the row shows nothing, as for TDMWK.
        auto row = [&t](const char *klasse, std::initializer_list<const char *> texte = {}) {
            QStringList out;
            for (const char *text : texte)
                out << QString::fromUtf8(text);
            t.push_back({QString::fromLatin1(klasse), out, {}});
        };
        row("TDMWK");
        row("TFHaupt");
        row("TFSetupLGA");
        row("TFSepaDruck", {"dmwk"});
        // A row may show several texts, in the order given: TDam1 shows "TDAM", then "THauptmenu".
        // The same text may appear in several rows and is then shown once per row.
        row("TDam1", {"TDAM", "THauptmenu"});
        row("TFdatumfilter");
        row("TFormsetupAuswertung", {"Setup"});
        row("TFImages", {"Fimages"});
        row("TFormQR3x20", {"TFormQR3x20"});
        row("TFormRinglesen", {"FormRinglesen"});
        row("TFReportvorlagen", {"TFReportvorlagen"});
        row("TFWScheibenauswahl", {"TFWScheibenauswahl"});
        row("TDMReport", {"TDMReport"});
        row("TFDatenkorr", {"TFDatenkorr"});
        row("TFSchusseingabe", {"FSchusseingabe"});
        row("TFDesigns", {"FDesigns"});
        row("TFRingSub", {"FRingSub"});
        row("TFSortieren", {"FSortieren"});
        row("TFRanglisten", {"FRanglisten"});
        row("TFDisziDetDef", {"FDisziDetDef"});
        row("TFDisziDef", {"FDisziDef"});
        row("TFormKalvoeinstellung", {"FormKalvoeinstellung"});
        row("TDamPass", {"DamPass"});
        row("TFormPrintIt", {"FormPrintIt"});
        row("TFormStarteredt", {"FormStarteredt"});
        row("TFormTeiln", {"FormTeiln"});
        row("TFormFremd", {"FormFremd"});
        row("TFormPass", {"DamPass"});
        row("TFormWaffen", {"FormWaffen"});
        row("TFormwaffeausw", {"Formwaffeausw"});
        row("TFormPassnr", {"FormPassnr"});
        row("TFormBoul", {"FormBoul"});
        row("TFormPrintspecs", {"FormPrintspecs"});
        row("TFHilfe", {"FHilfe"});
        row("TFRMAnsteuerung", {"FRMAnsteuerung"});
        row("TFormVerein", {"FormVerein"});
        row("TFormVnrNeu", {"FormVnrNeu"});
        row("TFSelBoxParams", {"FSelBoxParams"});
        row("TFSchiessartDef", {"DamPass"});
        row("TDM_ReOpen", {"DM_ReOpen"});
        row("TFRingles", {"TFRingles"});
        row("TFormDtaus", {"TFormDtaus"});
        row("TFDiagramm", {"TFDiagramm"});
        row("TFBLZ", {"TFBLZ"});
        row("TFBlzCheck", {"TFBLZCheck"});
        row("TFbarcode", {"TFbarcode"});
        row("TFDatkorr2");
        return t;
    }();
    return tabelle;
}

// Each register gets its own copy of the shared table.
TStartRegister::TStartRegister() : m_schritte(KestrionStartTabelle()) {}

TStartRegister::TStartRegister(std::vector<TStartupStep> tabelle) : m_schritte(std::move(tabelle)) {}

void TStartRegister::Erzeuger(const QString &klasse, std::function<void()> erzeugen)
{
    // Only the first row with that class name can get a creator.
    for (TStartupStep &s : m_schritte) {
        if (s.className != klasse)
            continue;
        // A second registration for the same class throws instead of replacing the first creator.
        if (s.create)
            throw std::logic_error("start-up row has a creator already: " + klasse.toStdString());
        s.create = std::move(erzeugen);
        return;
    }
    // A class name that is not in the table throws, so a misspelt name fails at registration and
    // not silently at start-up.
    throw std::logic_error("no start-up row of this class: " + klasse.toStdString());
}

bool TStartRegister::HatErzeuger(const QString &klasse) const
{
    // False both for a class that is not in the table and for a row that has no creator.
    for (const TStartupStep &s : m_schritte)
        if (s.className == klasse)
            return static_cast<bool>(s.create);
    return false;
}

void RunStartupSequence(const std::vector<TStartupStep> &steps,
                        const std::function<void(const QString &)> &progress)
{
    for (const TStartupStep &step : steps) {
        // The creator runs before the row's texts are shown. An exception from a creator leaves
        // this function, and the rows after it are not run.
        if (step.create)
            step.create();
        for (const QString &text : step.splashTexts)
            progress(text);
    }
}

} // namespace orvo
