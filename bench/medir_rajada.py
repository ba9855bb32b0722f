#!/usr/bin/python3
"""Times a burst of keys typed into a running program from outside.

    medir_rajada.py PID_PROGRAMA PID_XSERVER TECLAS

Sends TECLAS keys with xdotool (alternately "7" and BackSpace, into the window
that has the focus) and waits until the program and the X server are both idle.
Every key is handled in turn, so the time from the first key to the end of the
work, divided by the keys, is what one key costs. A process waiting for a core
counts as busy: on a loaded machine that is time the person waits too. A poll
counts as work only when the two processes were busy for a good part of it, so
that the text cursor's blinking after the burst does not extend it. Prints
one line of JSON: the milliseconds per key and the program's processor time
per key (all its threads).
"""

import glob
import json
import subprocess
import sys
import time

PAUSA_FINAL = 0.25  # this long without work ends the burst
INTERVALO = 0.002


def tempos(pid):
    """Nanoseconds on a core and waiting for one, over all the threads."""
    rodando = esperando = 0
    for arquivo in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(arquivo) as f:
                campos = f.read().split()
            rodando += int(campos[0])
            esperando += int(campos[1])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return rodando, esperando


def ocupado(*pids):
    return sum(sum(tempos(pid)) for pid in pids)


def main():
    programa, xserver, teclas = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    nomes = ["7" if i % 2 == 0 else "BackSpace" for i in range(teclas)]
    cpu_antes = tempos(programa)[0]
    anterior = ocupado(programa, xserver)
    inicio = time.perf_counter()
    subprocess.run(["xdotool", "key", "--delay", "0", *nomes], check=True)
    ultimo_trabalho = visto = time.perf_counter()
    while True:
        time.sleep(INTERVALO)
        agora = time.perf_counter()
        atual = ocupado(programa, xserver)
        if (atual - anterior) / 1e9 >= 0.4 * (agora - visto):
            ultimo_trabalho = agora
        elif agora - ultimo_trabalho >= PAUSA_FINAL:
            break
        anterior, visto = atual, agora
    cpu = tempos(programa)[0] - cpu_antes
    print(
        json.dumps(
            {
                "ms_por_tecla": (ultimo_trabalho - inicio) * 1000 / teclas,
                "cpu_ms_por_tecla": cpu / 1e6 / teclas,
            }
        )
    )


if __name__ == "__main__":
    main()
