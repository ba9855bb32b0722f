#include "preview/preview.h"
namespace np::preview {
QImage para_qimage(const Raster&) { return {}; }
bool mostrar_no_painel(QWidget*, const std::string&) { return false; }
}
