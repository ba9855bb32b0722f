#include "preview/preview.h"
namespace np::preview {
Raster renderizar_primeira_pagina(const std::string&, float) { throw ErroPreview("TODO"); }
}
