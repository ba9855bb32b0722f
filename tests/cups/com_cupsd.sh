#!/usr/bin/env bash
# Runs a command against a CUPS server of its own, so printing tests neither
# depend on nor touch the machine's printers, spooler or the user's CUPS
# settings.
#
#   com_cupsd.sh [--sem-filas] <command> [arguments...]
#
# A private cupsd (as root, listening only on 127.0.0.1 at a free port, every
# directory in a fresh temporary folder) gets two queues:
#   - a cups-pdf virtual printer, whose PDFs land in a private folder;
#   - "Escritorio_Laser", the server's default, which discards what it gets.
# The command then runs with:
#   CUPS_SERVER            127.0.0.1:<port> of the private server
#   CUPS_SERVERROOT        the private configuration folder, so /etc/cups's
#                          client.conf and lpoptions are not read
#   HOME                   a private folder (no ~/.cups of the user)
#   NP_CUPS_PDF_QUEUE      name of the cups-pdf queue
#   NP_CUPS_PDF_OUT        folder where cups-pdf writes each printed job
#   NP_CUPS_DEFAULT_QUEUE  name of the default queue
#   NP_CUPS_QUEUES         both names, one per line, in the server's order
#   NP_CUPS_LOG            the server's error_log, to look at when a job fails
# With --sem-filas the server has no queue at all: NP_CUPS_QUEUES is empty and
# the three other NP_CUPS_*_QUEUE/OUT variables are not set.
# LPDEST and PRINTER are unset. The server is stopped and every file removed
# when the command ends; the exit status is the command's.
#
# Without cupsd, cups-pdf or root rights it exits 77 (skipped), except in CI
# (CI=true), where a test that can't run is a failure (exit 1).
set -uo pipefail

SEM_FILAS=""
if [ "${1:-}" = "--sem-filas" ]; then
    SEM_FILAS=1
    shift
fi
if [ $# -eq 0 ]; then
    echo "uso: $0 [--sem-filas] <comando> [argumentos...]" >&2
    exit 2
fi

nao_da() {
    if [ "${CI:-}" = "true" ]; then
        echo "com_cupsd: $1 (obrigatório em CI)" >&2
        exit 1
    fi
    echo "com_cupsd: $1; teste ignorado" >&2
    exit 77
}

CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
BACKEND_PDF=/usr/lib/cups/backend/cups-pdf
PPD_PDF=""
for p in /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd \
    /usr/share/ppd/cups-pdf/CUPS-PDF.ppd; do
    if [ -r "$p" ]; then
        PPD_PDF=$p
        break
    fi
done

[ -x "$CUPSD" ] || nao_da "cupsd não encontrado (pacote cups-daemon)"
command -v lpadmin >/dev/null || nao_da "lpadmin não encontrado (pacote cups-client)"
command -v lpstat >/dev/null || nao_da "lpstat não encontrado (pacote cups-client)"
[ -e "$BACKEND_PDF" ] || nao_da "backend cups-pdf não encontrado (pacote printer-driver-cups-pdf)"
[ -n "$PPD_PDF" ] || nao_da "PPD do cups-pdf não encontrado (pacote printer-driver-cups-pdf)"
# cupsd must start as root to run cups-pdf (a 0700 backend) and to write the
# cups-pdf configuration, whose folder is fixed at /etc/cups.
[ "$(id -u)" -eq 0 ] || nao_da "é preciso ser root para iniciar um cupsd próprio"
{ [ -d /etc/cups ] && [ -w /etc/cups ]; } || nao_da "/etc/cups não existe ou não aceita escrita"

# A run killed outright (a test timeout sends SIGKILL) leaves its cups-pdf
# configuration and folder behind; remove those whose harness is gone.
for antigo in /etc/cups/cups-pdf-np-teste-*.conf; do
    [ -e "$antigo" ] || continue
    pid_antigo=${antigo#/etc/cups/cups-pdf-np-teste-}
    pid_antigo=${pid_antigo%%-*}
    if ! kill -0 "$pid_antigo" 2>/dev/null; then
        pasta_antiga=$(sed -n 's|^Out \(.*\)/pdf$|\1|p' "$antigo")
        case "$pasta_antiga" in
        */np-cupsd.*) rm -rf "$pasta_antiga" ;;
        esac
        rm -f "$antigo"
    fi
done

# Filters run as the unprivileged user "lp" and must reach the spool below, so
# the folder is world-traversable (mktemp makes it 0700).
RAIZ=$(mktemp -d "${TMPDIR:-/tmp}/np-cupsd.XXXXXX") || nao_da "não foi possível criar a pasta temporária"
chmod 0755 "$RAIZ"

# cups-pdf picks /etc/cups/cups-pdf-<NAME>.conf for the device URI
# cups-pdf:/<NAME>; a name of our own keeps the system's cups-pdf.conf untouched.
NOME_CONF_PDF="np-teste-$$-${RAIZ##*.}"
CONF_PDF="/etc/cups/cups-pdf-${NOME_CONF_PDF}.conf"

PID_CUPSD=""
PID_COMANDO=""
encerrar() {
    if [ -n "$PID_COMANDO" ] && kill -0 "$PID_COMANDO" 2>/dev/null; then
        kill -TERM "$PID_COMANDO" 2>/dev/null
        wait "$PID_COMANDO" 2>/dev/null
    fi
    if [ -n "$PID_CUPSD" ] && kill -0 "$PID_CUPSD" 2>/dev/null; then
        kill -TERM "$PID_CUPSD" 2>/dev/null
        for _ in $(seq 1 50); do
            kill -0 "$PID_CUPSD" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$PID_CUPSD" 2>/dev/null
        wait "$PID_CUPSD" 2>/dev/null
    fi
    rm -f "$CONF_PDF"
    rm -rf "$RAIZ"
}
trap encerrar EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

CONF="$RAIZ/conf"
SAIDA_PDF="$RAIZ/pdf"
mkdir -p "$CONF/ppd" "$CONF/ssl" "$RAIZ/spool/tmp" "$RAIZ/cache" "$RAIZ/estado" "$RAIZ/log" \
    "$RAIZ/home" "$RAIZ/cups-pdf/spool" "$RAIZ/cups-pdf/anonimo" "$RAIZ/cups-pdf/log" "$SAIDA_PDF"
chmod 0755 "$CONF" "$RAIZ/log"
chmod 1777 "$SAIDA_PDF"

cat >"$CONF/cups-files.conf" <<EOF
ServerRoot $CONF
RequestRoot $RAIZ/spool
TempDir $RAIZ/spool/tmp
CacheDir $RAIZ/cache
StateDir $RAIZ/estado
ErrorLog $RAIZ/log/error_log
AccessLog $RAIZ/log/access_log
PageLog $RAIZ/log/page_log
FileDevice Yes
SystemGroup root
LogFilePerm 0644
EOF

cat >"$CONF_PDF" <<EOF
Out $SAIDA_PDF
AnonDirName $RAIZ/cups-pdf/anonimo
Spool $RAIZ/cups-pdf/spool
Log $RAIZ/cups-pdf/log
LogType 3
Grp root
EOF

porta_livre() {
    local porta
    for _ in $(seq 1 50); do
        porta=$((20000 + RANDOM % 40000))
        # A connection that succeeds means someone already listens there.
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$porta") 2>/dev/null; then
            echo "$porta"
            return 0
        fi
    done
    return 1
}

escrever_cupsd_conf() {
    cat >"$CONF/cupsd.conf" <<EOF
LogLevel debug
MaxLogSize 0
Listen 127.0.0.1:$1
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
JobRetryLimit 0
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

# The client tools must talk to our server only.
unset LPDEST PRINTER CUPS_USER CUPS_ENCRYPTION CUPS_GSSSERVICENAME
export HOME="$RAIZ/home"
export CUPS_SERVERROOT="$CONF"

responde() {
    CUPS_SERVER="127.0.0.1:$1" timeout 5 lpstat -r 2>/dev/null | grep -q "is running"
}

PORTA=""
for _ in 1 2 3 4 5; do
    p=$(porta_livre) || break
    escrever_cupsd_conf "$p"
    "$CUPSD" -f -c "$CONF/cupsd.conf" -s "$CONF/cups-files.conf" </dev/null \
        >>"$RAIZ/log/cupsd.out" 2>&1 &
    PID_CUPSD=$!
    # Up to 20 s for the server to answer; it exits early if the port was taken.
    for _ in $(seq 1 100); do
        if responde "$p"; then
            PORTA=$p
            break
        fi
        kill -0 "$PID_CUPSD" 2>/dev/null || break
        sleep 0.2
    done
    [ -n "$PORTA" ] && break
    if kill -0 "$PID_CUPSD" 2>/dev/null; then
        kill -TERM "$PID_CUPSD" 2>/dev/null
        wait "$PID_CUPSD" 2>/dev/null
    fi
    PID_CUPSD=""
done

falhar() {
    echo "com_cupsd: $1" >&2
    for f in "$RAIZ/log/cupsd.out" "$RAIZ/log/error_log"; do
        if [ -s "$f" ]; then
            echo "--- últimas linhas de $(basename "$f") ---" >&2
            tail -n 30 "$f" >&2
        fi
    done
    exit 1
}

[ -n "$PORTA" ] || falhar "o cupsd próprio não respondeu"
export CUPS_SERVER="127.0.0.1:$PORTA"

FILA_PDF="NP_PDF"
FILA_PADRAO="Escritorio_Laser"

if [ -z "$SEM_FILAS" ]; then
    lpadmin -p "$FILA_PDF" -E -v "cups-pdf:/$NOME_CONF_PDF" -P "$PPD_PDF" \
        -D "Impressora virtual de PDF" >>"$RAIZ/log/lpadmin.out" 2>&1 ||
        falhar "lpadmin não criou a fila $FILA_PDF: $(cat "$RAIZ/log/lpadmin.out")"
    lpadmin -p "$FILA_PADRAO" -E -v "file:/dev/null" -m raw \
        -D "Escritório Laser" >>"$RAIZ/log/lpadmin.out" 2>&1 ||
        lpadmin -p "$FILA_PADRAO" -E -v "file:/dev/null" \
            -D "Escritório Laser" >>"$RAIZ/log/lpadmin.out" 2>&1 ||
        falhar "lpadmin não criou a fila $FILA_PADRAO: $(cat "$RAIZ/log/lpadmin.out")"
    lpadmin -d "$FILA_PADRAO" >>"$RAIZ/log/lpadmin.out" 2>&1 ||
        falhar "lpadmin não tornou $FILA_PADRAO a fila padrão"

    # Both queues must be accepting jobs before the command runs.
    pronto=""
    for _ in $(seq 1 50); do
        if lpstat -a "$FILA_PDF" 2>/dev/null | grep -q "accepting" &&
            lpstat -a "$FILA_PADRAO" 2>/dev/null | grep -q "accepting"; then
            pronto=1
            break
        fi
        sleep 0.2
    done
    [ -n "$pronto" ] || falhar "as filas não passaram a aceitar trabalhos"

    FILAS=$(lpstat -e 2>/dev/null) || falhar "lpstat -e falhou"

    export NP_CUPS_PDF_QUEUE="$FILA_PDF"
    export NP_CUPS_PDF_OUT="$SAIDA_PDF"
    export NP_CUPS_DEFAULT_QUEUE="$FILA_PADRAO"
    export NP_CUPS_QUEUES="$FILAS"
else
    unset NP_CUPS_PDF_QUEUE NP_CUPS_PDF_OUT NP_CUPS_DEFAULT_QUEUE
    export NP_CUPS_QUEUES=""
fi
export NP_CUPS_LOG="$RAIZ/log/error_log"

# Not exec: the trap must still stop the server and remove the folder. The
# command runs in the background so that a TERM or INT reaches the trap at once
# instead of after the command ends (its standard input is then /dev/null).
"$@" &
PID_COMANDO=$!
wait "$PID_COMANDO"
status=$?
PID_COMANDO=""
exit "$status"
