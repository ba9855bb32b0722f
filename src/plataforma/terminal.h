#pragma once

namespace np::plataforma {

// Whether standard error is a terminal that a person watches: progress is
// shown only there, never in a log or a pipe.
bool erro_padrao_eh_terminal();

// A program built as a windowed application has no console of its own on
// Windows: the command-line face attaches to the console of the shell that
// started it, so that its messages are seen. Output already redirected to a
// file or a pipe stays there. Elsewhere this does nothing.
void ligar_console_do_pai();

// Whether a window can be shown at all: on Linux, a display server named in
// the environment (DISPLAY, WAYLAND_DISPLAY) or a Qt platform chosen that
// needs none (QT_QPA_PLATFORM=offscreen, vnc, eglfs...). Asked before Qt is
// started, which would otherwise abort in English. Always true on Windows.
bool ha_tela_para_janelas();

} // namespace np::plataforma
