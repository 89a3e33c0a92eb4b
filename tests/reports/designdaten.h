#pragma once
// The names, clubs and addresses a real club has, for the tests that render
// the delivered designs: last names of up to 30 characters with hyphens,
// umlauts and ß, first names of up to 20 (so "Name, Vorname" of up to 52),
// club short names of up to 20 and more, long names of up to 60, streets of
// up to 30, places of up to 30 with their postcode, phone numbers of up to
// 20. Every list starts with its longest entries; person n takes its names
// from the lists in turn, so the first persons carry the longest names.
#include <QString>

#include <array>
#include <cstddef>

namespace designdaten {

// The longest ones first: 30, 28, 27 characters.
inline constexpr std::array kNachnamen = {
    "Oberschleißheimer-Weißenhügler", "Schönberger-Weißenhügelmaier", "Weißbräu-Sternecker-Häußler",
    "Großkopf-Überreiter-Wimmer",     "Mühlbauer-Großwieser",         "Wimmer-Weißhäupl",
    "Öztürk",                         "Weiß",                         "Müller",
    "Huber",                          "Maier",                        "Weber-Brückl",
    "Schmid",                         "Wagner",                       "Hofmann",
    "Bäumler",                        "Straßer",                      "Zöllner",
    "Fischer",                        "Kellermann",                   "Lindemann-Ruß",
};

// 20 and 19 characters first.
inline constexpr std::array kVornamen = {
    "Anna-Maria-Franziska", "Maximilian-Johannes", "Wolfgang-Maximilian", "Hans-Jürgen", "Günther",
    "Jürgen",               "Anna-Sophie",         "Ludwig",              "Marie",       "Sebastian",
    "Theresia",             "Josef",               "Lena",                "Korbinian",   "Barbara",
    "Wendelin",             "Ölüm",
};

// The widest "Name, Vorname" of the lists (52 characters).
inline QString LangerName()
{
    return QString::fromUtf8(kNachnamen[0]) + QStringLiteral(", ") + QString::fromUtf8(kVornamen[0]);
}

struct TVerein {
    const char *nummer;   // six digits; the first three are the Gau
    const char *name;     // up to 60
    const char *kurz;     // the short name
};

// The clubs: the long name of 60 characters first, then the short names of
// 22 and 20 characters.
inline constexpr std::array kVereine = {
    TVerein{"101001", "Königlich privilegierte Feuerschützengesellschaft Weißenburg", "FSG Weißenburg"},
    TVerein{"101002", "Schützengesellschaft Edelweiß Großhadern-Waldfriedhof", "SG Edelweiß Großhadern"},
    TVerein{"101003", "Schützenverein Hubertus Lustheim-Oberschleißheim e. V.", "SV Hubertus Lustheim"},
    TVerein{"101004", "Zimmerstutzengesellschaft Weißenhügel-Mühlhausen 1877", "ZSG Weißenhügel"},
    TVerein{"101005", "Königlich bayerische Zimmerstutzenschützen Weißenburg", "ZSS Weißenburg"},
    TVerein{"101006", "Schützengilde Wilhelm Tell Gunzenhausen-Wald", "SG Tell Gunzenhausen"},
    TVerein{"101007", "Sportschützen Mühlbach-Großwiesenhof", "SpS Mühlbach"},
    TVerein{"101008", "Schützenverein Almrausch Überreith", "SV Almrausch"},
    TVerein{"101009", "Feuerschützen Weißenhügel-Öttingen", "FS Öttingen"},
    TVerein{"101010", "Schützenverein Frohsinn Ellingen", "SV Frohsinn"},
};
// The Gau of the clubs, with a long name as well.
inline const TVerein kGau{"101000", "Schützengau Weißenburg-Gunzenhausen im Bayerischen Sportschützenbund", "Gau Weißenburg"};

// 30 characters first.
inline constexpr std::array kStrassen = {
    "Obere Weißenhügelmaierstraße 1", "Schloßbergstraße 12", "Am Hofgarten 3a", "Kirchenweg 5",
    "Mühlgasse 117",
};

struct TOrt {
    const char *plz;
    const char *ort;      // with the postcode up to 30 characters
};
inline constexpr std::array kOrte = {
    TOrt{"91781", "Weißenburg-Gunzenhausen"}, TOrt{"85764", "Oberschleißheim-Lustheim"}, TOrt{"91710", "Gunzenhausen"},
    TOrt{"91792", "Ellingen"},
};

// 20 characters first.
inline constexpr std::array kTelefonnummern = {
    "+49 9141 8745-123456", "09141 1234567", "0171 98765432", "09831 4455",
};

} // namespace designdaten
