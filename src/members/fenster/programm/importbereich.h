#pragma once
// The imports of the member program: the old DOS program's files and the
// federation's member file ("Extras" / "Daten Import").
#include "members/fenster/programm/mitgliederkontext.h"

#include <memory>

namespace orvo {

class TDosImport;
class TFimport;

class TImportBereich : public TMitgliederBereich {
public:
    TImportBereich();
    ~TImportBereich() override;
    void Registrieren(TMitgliederKontext &k) override;

    TFimport &DosFenster();
    // A new federation window, shown modally and freed.
    void VerbandImport();

private:
    // The datasets read again after an import.
    void NeuLaden();

    TMitgliederKontext *m_k = nullptr;
    std::unique_ptr<TDosImport> m_dos;
    std::unique_ptr<TFimport> m_dosFenster;
};

} // namespace orvo
