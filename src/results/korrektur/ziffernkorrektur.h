#pragma once
// The digits correction of one stored series without its window: 15 lines of
// ring, teiler and keypad position as the user types them, the rules applied
// when a field is left, the sum, the yellow marks of changed fields and the
// shots taken over on OK. TFDatkorr2 binds its 45 fields to this class.
//
// A changed ring gives a matching teiler and a changed teiler a matching
// ring, from the ring radii of the target type and a calibre of 4.5 mm.
#include "results/korrektur/datenkorrektur.h"
#include "shared/targets/scheibenmasse.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace orvo {

inline constexpr double kKorrekturKaliber = 4.5;   // mm, the same for every target type

// Teiler (1/100 mm, two decimals, cut) of the centre of ring value `ring`
// (whole rings or tenths) on a target with the ring radii `masse`: rings
// 1,0 .. 10,0 from the ring edges inwards, 10,1 .. 10,9 as parts of the
// ten's radius. The radius of ring n is masse[11 - n], the inner ten masse[0].
double TeilerAusRing(double ring, const TScheibenmasse &masse, double kaliber = kKorrekturKaliber);
// Ring value of a teiler (1/100 mm): cut to one decimal in tenth mode, to a
// whole ring otherwise; 0 outside ring 1.
double RingAusTeiler(double teiler, const TScheibenmasse &masse, bool zehntel, double kaliber = kKorrekturKaliber);
// Angle of a keypad position ("8" up, "9" 45 degrees, "6" 90, "3" 135, "2"
// 180, "1" 225, "4" 270, "7" 315) plus the offset `zufall` (-22 .. 22),
// always in [0, 360). nullopt for any other key.
std::optional<float> PositionsWinkel(int taste, int zufall);

class TZiffernkorrektur {
public:
    static constexpr int kZeilen = kSchuesseProSerie;
    enum TFeld { FeldRing = 0, FeldTeiler = 1, FeldPosition = 2 };

    TZiffernkorrektur();

    // The random offset of a keypad position, -22 .. 22 degrees.
    std::function<int()> Zufall;

    // Takes the series' shots: every ring with one decimal ("0,0" for an
    // empty shot), every teiler above 0 with one decimal, positions empty,
    // nothing marked.
    void SchuesseVorbelegen(const TSerienSchuesse &schuesse, int scheibentyp, bool zehntel);

    QString Text(int zeile, TFeld feld) const;
    // A typed text; the sum follows every change of a ring.
    void SetText(int zeile, TFeld feld, const QString &text);
    bool Gelb(int zeile, TFeld feld) const;
    // The sum of the ring fields with one decimal; fields that are no number count nothing.
    QString Summe() const;
    bool Zehntelmodus() const { return m_zehntel; }

    // The rules when a field is left: the message of a refused value (the
    // field keeps the focus and nothing changes), otherwise the matching
    // teiler or ring is filled in and changed fields turn yellow.
    std::optional<QString> Verlassen(int zeile, TFeld feld);

    struct TFehler {
        int Zeile;
        TFeld Feld;
        QString Text;
    };
    // OK: every field is checked; the first refused one is returned (the
    // dialog stays open). Otherwise the shots are taken over: ring, a typed
    // teiler, an angle from a typed position. A shot whose ring or teiler
    // changed is marked as entered by hand and as a shot (bits 7 and 0).
    std::optional<TFehler> Uebernehmen();
    const TSerienSchuesse &Schuesse() const { return m_schuesse; }

    static QString MaxRingText() { return QStringLiteral("Max. 10,9 erlaubt"); }
    static QString NullTeilerText() { return QStringLiteral("0-Teiler ist nicht erlaubt"); }
    static QString PositionText() { return QStringLiteral("Nur 1,2,3,4,6,7,8,9 ist nicht erlaubt"); }

private:
    std::optional<QString> pruefen(int zeile, TFeld feld, std::optional<double> *wert) const;
    QString gespeicherterRing(int zeile) const;
    QString gespeicherterTeiler(int zeile) const;

    TSerienSchuesse m_schuesse{};
    TScheibenmasse m_masse{};
    bool m_zehntel = false;
    std::array<std::array<QString, 3>, kZeilen> m_text;
    std::array<std::array<bool, 3>, kZeilen> m_gelb{};
};

} // namespace orvo
