#pragma once
// The name of a case of a table test as GoogleTest shows it: its number and
// the words of its description up to the first ":" or "," ("Zwei Meldungen
// in einem Stück" as case 12 -> "Fall12_ZweiMeldungenInEinemStck").
#include <cctype>
#include <cstddef>
#include <string>

inline std::string FallName(size_t nummer, const char *beschreibung)
{
    std::string name = "Fall" + std::to_string(nummer) + "_";
    bool neu = true;
    for (const char c : std::string(beschreibung).substr(0, 40)) {
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
            name += neu ? char(std::toupper(c)) : c;
            neu = false;
        } else if (c == ' ') {
            neu = true;
        } else if (c == ':' || c == ',') {
            break;
        }
    }
    return name;
}
