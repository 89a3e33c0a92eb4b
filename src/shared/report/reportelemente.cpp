#include "shared/report/reportelemente.h"

#include "shared/report/barcode.h"
#include "shared/report/schussbild.h"

namespace orvo {

void RegisterReportElements()
{
    RegisterBarcodeAddon();
    RegisterSchussbildAddon();
}

} // namespace orvo
