// The creation order of the competition program. Windows are added to their
// row as they are built; rows without a creator are not part of this build yet.
#include "kestrionapp.h"

#include "core/database/dmwk.h"
#include "core/disciplines/tfdiszidef.h"
#include "core/disciplines/tfdiszidetdef.h"
#include "core/mainmenu/fhaupt.h"
#include "core/shootingtypes/tfschiessartdef.h"
#include "shared/help.h"

namespace orvo {

// Returns the rows in creation order; each holds a class name, a list of names built with the
// helper below, and a creator. The TDMWK and TFHaupt rows come first, and later creators pass
// m_dmwk's connection and m_haupt to the windows they build. Every creator except the TFHilfe one
// captures this, so they may only be run while this object lives.
std::vector<TStartupStep> TKestrionApp::StartupTable()
{
    // An empty std::function, which tests false; rows given it have nothing to create.
    auto none = std::function<void()>();
    // Turns a brace list of C strings into a QStringList in the same order; s({"TDAM",
    // "THauptmenu"}) yields two entries, while rows written with {} get an empty list.
    auto s = [](std::initializer_list<const char *> texts) {
        QStringList out;
        // Each text is read as UTF-8, so non-ASCII bytes in the literals are kept.
        for (const char *t : texts)
            out << QString::fromUtf8(t);
        return out;
    };
    // A name may appear in several rows' lists: "DamPass" is in the TDamPass, TFormPass and
    // TFSchiessartDef rows. The three definition windows receive a function that calls
    // m_dmwk->Verbindung() each time it is used, not the connection itself, so the lookup happens
    // when the window asks for it.
    return {
        {QStringLiteral("TDMWK"), {}, [this] { createDMWK(); }},
        {QStringLiteral("TFHaupt"), {}, [this] { createFHaupt(); }},
        {QStringLiteral("TFSetupLGA"), {}, none},
        {QStringLiteral("TFSepaDruck"), s({"dmwk"}), none},
        {QStringLiteral("TDam1"), s({"TDAM", "THauptmenu"}), [this] { createDam1(); }},
        {QStringLiteral("TFdatumfilter"), {}, none},
        {QStringLiteral("TFormsetupAuswertung"), s({"Setup"}), [this] { createSettings(); }},
        {QStringLiteral("TFImages"), s({"Fimages"}), none},
        {QStringLiteral("TFormQR3x20"), s({"TFormQR3x20"}), none},
        {QStringLiteral("TFormRinglesen"), s({"FormRinglesen"}), none},
        {QStringLiteral("TFReportvorlagen"), s({"TFReportvorlagen"}), none},
        {QStringLiteral("TFWScheibenauswahl"), s({"TFWScheibenauswahl"}), none},
        {QStringLiteral("TDMReport"), s({"TDMReport"}), [this] { createDMReport(); }},
        {QStringLiteral("TFDatenkorr"), s({"TFDatenkorr"}), none},
        {QStringLiteral("TFSchusseingabe"), s({"FSchusseingabe"}), none},
        {QStringLiteral("TFDesigns"), s({"FDesigns"}), none},
        {QStringLiteral("TFRingSub"), s({"FRingSub"}), none},
        {QStringLiteral("TFSortieren"), s({"FSortieren"}), none},
        {QStringLiteral("TFRanglisten"), s({"FRanglisten"}), none},
        {QStringLiteral("TFDisziDetDef"), s({"FDisziDetDef"}),
         [this] { TFDisziDetDef::Create([this] { return m_dmwk->Verbindung(); }, m_haupt.get()); }},
        {QStringLiteral("TFDisziDef"), s({"FDisziDef"}),
         [this] { TFDisziDef::Create([this] { return m_dmwk->Verbindung(); }, m_haupt.get()); }},
        {QStringLiteral("TFormKalvoeinstellung"), s({"FormKalvoeinstellung"}), none},
        {QStringLiteral("TDamPass"), s({"DamPass"}), [this] { createDamPass(); }},
        {QStringLiteral("TFormPrintIt"), s({"FormPrintIt"}), none},
        {QStringLiteral("TFormStarteredt"), s({"FormStarteredt"}), [this] { createStarteredt(); }},
        {QStringLiteral("TFormTeiln"), s({"FormTeiln"}), none},
        {QStringLiteral("TFormFremd"), s({"FormFremd"}), none},
        {QStringLiteral("TFormPass"), s({"DamPass"}), [this] { createFormPass(); }},
        {QStringLiteral("TFormWaffen"), s({"FormWaffen"}), none},
        {QStringLiteral("TFormwaffeausw"), s({"Formwaffeausw"}), none},
        {QStringLiteral("TFormPassnr"), s({"FormPassnr"}), none},
        {QStringLiteral("TFormBoul"), s({"FormBoul"}), none},
        {QStringLiteral("TFormPrintspecs"), s({"FormPrintspecs"}), none},
        {QStringLiteral("TFHilfe"), s({"FHilfe"}), [] { TFHilfe::Create(); }},
        {QStringLiteral("TFRMAnsteuerung"), s({"FRMAnsteuerung"}), [this] { createRMAnsteuerung(); }},
        {QStringLiteral("TFormVerein"), s({"FormVerein"}), [this] { createFormVerein(); }},
        {QStringLiteral("TFormVnrNeu"), s({"FormVnrNeu"}), none},
        {QStringLiteral("TFSelBoxParams"), s({"FSelBoxParams"}), none},
        {QStringLiteral("TFSchiessartDef"), s({"DamPass"}),
         [this] { TFSchiessartDef::Create([this] { return m_dmwk->Verbindung(); }, m_haupt.get()); }},
        {QStringLiteral("TDM_ReOpen"), s({"DM_ReOpen"}), none},
        {QStringLiteral("TFRingles"), s({"TFRingles"}), none},
        {QStringLiteral("TFormDtaus"), s({"TFormDtaus"}), none},
        {QStringLiteral("TFDiagramm"), s({"TFDiagramm"}), none},
        {QStringLiteral("TFBLZ"), s({"TFBLZ"}), none},
        {QStringLiteral("TFBlzCheck"), s({"TFBLZCheck"}), none},
        {QStringLiteral("TFbarcode"), s({"TFbarcode"}), none},
        {QStringLiteral("TFDatkorr2"), {}, none},
    };
}

} // namespace orvo
