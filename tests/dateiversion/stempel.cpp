#include "shared/dateiversion.h"

ORVO_DATEIVERSION_STEMPEL(1, 2, 31, 0);
