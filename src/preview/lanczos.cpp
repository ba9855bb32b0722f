#include "preview/preview.h"
namespace np::preview {
Raster reduzir_para_caber(const Raster& origem, int, int) { return origem; }
}
