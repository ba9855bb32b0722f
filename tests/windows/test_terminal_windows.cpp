// The console face's Windows side: standard error sent to a pipe, as a
// service or a redirected shell runs the program.
#include "plataforma/terminal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

TEST(TerminalWindows, ErroPadraoNumCanoNaoETerminalEFicaNoCano) {
    std::fflush(stderr);
    const int original = _dup(_fileno(stderr));
    int cano[2];
    ASSERT_EQ(_pipe(cano, 4096, _O_BINARY), 0);
    ASSERT_EQ(_dup2(cano[1], _fileno(stderr)), 0);

    // No progress line goes into a pipe; attaching to a console leaves a
    // redirected stream where it was.
    const bool terminal = np::plataforma::erro_padrao_eh_terminal();
    np::plataforma::ligar_console_do_pai();
    std::fputs("no cano", stderr);
    std::fflush(stderr);

    _dup2(original, _fileno(stderr));
    _close(original);
    _close(cano[1]);
    char lido[16] = {};
    const int bytes = _read(cano[0], lido, sizeof lido - 1);
    _close(cano[0]);

    EXPECT_FALSE(terminal);
    EXPECT_EQ(std::string(lido, bytes > 0 ? bytes : 0), "no cano");
}

} // namespace
