#pragma once
// The member program's tables beside the members: fee levels and the fee
// calculation, classes and the class of a member, activity and honour types
// with the search of their members.
#include "members/fenster/programm/mitgliederkontext.h"

#include <memory>

namespace orvo {

class TBeitragsrechnung;
class TFBeitrageExcec;
class TFTabellenEditor;
struct TEditorArt;
class TDatenTabelle;

class TStammdatenBereich : public TMitgliederBereich {
public:
    TStammdatenBereich();
    ~TStammdatenBereich() override;
    void Registrieren(TMitgliederKontext &k) override;

    // "..." beside the class: the member's class for the sport year of the
    // settings, set unsaved when it differs.
    void DetermineMemberClass();

private:
    TFTabellenEditor &Editor(std::unique_ptr<TFTabellenEditor> &fenster, TEditorArt (*art)(),
                             TDatenTabelle &tabelle);
    // A type window (from the menu or the overview button); afterwards the
    // member's rows are read again, and after a search the main window shows
    // the filtered list.
    void TypenZeigen(bool aktivitaeten);
    void MitgliedNeuLesen();
    TFBeitrageExcec &Beitragsfenster();

    TMitgliederKontext *m_k = nullptr;
    std::unique_ptr<TBeitragsrechnung> m_rechnung;
    std::unique_ptr<TFTabellenEditor> m_stufen;
    std::unique_ptr<TFTabellenEditor> m_klassen;
    std::unique_ptr<TFTabellenEditor> m_aktivitaeten;
    std::unique_ptr<TFTabellenEditor> m_ehrungen;
    std::unique_ptr<TFBeitrageExcec> m_beitraege;
};

} // namespace orvo
