/*
 * Registers the suite's add-on report element kinds (the barcode and both target pictures) in one
 * call.
 */
#include "shared/report/reportelemente.h"

#include "shared/report/barcode.h"
#include "shared/report/schussbild.h"
#include "shared/schussblatt/qrschussbild10.h"

namespace orvo {

void RegisterReportElements()
{
    RegisterBarcodeAddon();
    RegisterSchussbildAddon();
    RegisterSchussbild10Addon();
}

} // namespace orvo
