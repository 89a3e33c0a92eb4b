#pragma once
// The suite's own report elements (barcode, target picture). Every program
// registers them at start, before any design is loaded, so that designs
// holding them load, print and keep their properties also when the designer
// has not been opened.
namespace orvo {
void RegisterReportElements();
}
