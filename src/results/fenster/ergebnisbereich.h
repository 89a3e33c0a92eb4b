#pragma once
// Result capture and evaluation as an area of Kestrion: the sorting form
// ("Sortieren") with its date dialog.
#include "core/fenster/programm/kestrionkontext.h"

#include <memory>

namespace orvo {

class TFSortieren;

class TErgebnisBereich : public TBereich {
public:
    TErgebnisBereich();
    ~TErgebnisBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    // The sorting form (created when first opened; it keeps its check list
    // and its date filter for the program's life).
    TFSortieren &Sortieren();

private:
    TKestrionKontext *m_k = nullptr;
    std::unique_ptr<TFSortieren> m_sortieren;
};

} // namespace orvo
