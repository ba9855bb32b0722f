// The command-line face linked on its own: what it needs at run time must not
// include the widget library, so it starts where no display is.
#include "lote/console.h"

int main(int argc, char* argv[]) {
    return np::lote::executar_console(argc, argv);
}
