#pragma once
// Numbers as the ring-reading machines write them: digits with an optional
// sign and, for decimals, a decimal point (a comma is taken too). Blanks
// around the number are allowed; anything else makes it no number. The
// system's locale plays no part.
#include <QByteArrayView>

namespace orvo {

bool MaschinenGanzzahl(QByteArrayView feld, int &wert);
bool MaschinenZahl(QByteArrayView feld, double &wert);

} // namespace orvo
