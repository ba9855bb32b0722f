#include "documento/disposicao.h"

#include "documento/folha.h"
#include "documento/montagem.h"
#include "documento/texto.h"
#include "regras/campos.h"
#include "regras/conferencia.h"
#include "regras/cpf_cnpj.h"
#include "regras/dinheiro.h"
#include "regras/pix.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace np::documento {

namespace {

using namespace folha;

// The columns of the signature blocks and the room the title keeps.
constexpr double DEVEDOR_X = 11 * CM; // the debtor's signature block
constexpr double AVALISTA_X1 = 10.5 * CM;
constexpr double ESPACO_TITULO = 0.5 * CM; // at least between the title and the due date

// Places down from the top of the note, below those it shares with the
// receipt.
constexpr double LINHA_EMISSAO = 9.5 * CM;
constexpr double ASSINATURA_ABAIXO_DA_EMISSAO = 1 * CM;
constexpr double BASE_MOLDURA = 12 * CM;
constexpr double BASE_MOLDURA_COM_ENDERECO = 12.5 * CM;
// The frame's lower edge under the last line of a signature block that grew.
constexpr double MOLDURA_ABAIXO_DO_BLOCO = 0.2 * CM;
// How much closer under the amount the body starts when the note is pressed
// for room.
constexpr double CORPO_MAIS_PERTO = 0.5 * CM;
// The frame's lower edge keeps this far above the cut line of its half sheet.
constexpr double FOLGA_CORTE = 0.5 * CM;

// How the note is tried until it fits: first in the page's own places; then
// with the body closer under the amount and the issue line right under the
// body rather than at its own place further down; then with the body at smaller sizes, its leading keeping the
// 18 pt of 12 pt in proportion.
struct Passo {
    double tamanho_corpo;
    bool junto;
};
constexpr std::array<Passo, 5> PASSOS = {
    {{12, false}, {12, true}, {11, true}, {10, true}, {9, true}}};

// No page can print a value this long (a half sheet holds well under a
// thousand characters of body): it is refused before any work on it.
constexpr std::size_t MAXIMO_PONTOS = 1500;

// The logo's box and the room the title takes in it.
constexpr double LOGO_X = 1.7 * CM;
constexpr double LOGO_TOPO = 2.2 * CM;
constexpr double LOGO_LARGURA = 4 * CM;
constexpr double LOGO_ALTURA = 2 * CM;
// A logo moved clear of the title keeps this far from it.
constexpr double FOLGA_LOGO = 0.15 * CM;

// A note with a Pix code has it at the right of the body, from under the
// amount down, with "Pague com Pix", the amount and whom it pays under it;
// the body and the issue line wrap left of it, and the signatures stay below
// it.
constexpr double QR_X1 = TEXTO_X1;
constexpr double QR_X0 = QR_X1 - LADO_QR;
constexpr double ESPACO_QR = 0.3 * CM;          // between the body and the code
constexpr double QR_ABAIXO_DO_VALOR = 0.25 * CM; // the amount's baseline to the code's top
constexpr double LEGENDA_QR = 0.4 * CM;         // the code's bottom to its caption's baseline
constexpr double PASSO_LEGENDA_QR = 0.42 * CM;
constexpr double TAMANHO_LEGENDA_QR = 10;
// The receiver's name and key under the amount, smaller: at this size a
// name and a random key take three lines, which a short note has room for
// without moving its signatures.
constexpr double TAMANHO_RECEBEDOR_QR = 8;
constexpr double PASSO_RECEBEDOR_QR = 0.35 * CM; // from the amount's line
constexpr double PASSO_CHAVE_QR = 0.33 * CM;     // between the name's and the key's lines
// The signature line keeps this far under the caption's last line.
constexpr double ASSINATURA_ABAIXO_DO_QR = 0.6 * CM;
// Closer when the note is pressed for room: the caption's small letters
// reach barely below their baseline.
constexpr double ASSINATURA_JUNTO_DO_QR = 0.4 * CM;

// A copy says what it is in this size under the title, at least this far
// from the title over it and the amount under it: as large and as black as
// the title, so that a photocopy keeps it.
constexpr double TAMANHO_MARCA_COPIA = 14;
constexpr double FOLGA_MARCA_COPIA = 3;
// A copy's last line, in the size of the signature blocks' rows, this far
// under them.
constexpr double TAMANHO_SOBRE_A_COPIA = 9;
constexpr double SOBRE_A_COPIA_ABAIXO_DO_BLOCO = 0.7 * CM;
// The diagonal word of a paid or cancelled copy keeps this far inside the
// frame, and grows no larger than this: "PAGA" as large as the frame allows
// would shout over the note it marks.
constexpr double MARGEM_CARIMBO = 0.6 * CM;
constexpr double TAMANHO_MAXIMO_CARIMBO = 96;
// Helvetica-Bold's capital height, in thousandths of the size (its AFM).
constexpr double ALTURA_MAIUSCULAS = 0.718;

double largura(Fonte fonte, double tamanho, const std::string& texto) {
    return largura_texto(fonte, tamanho, texto);
}

std::size_t pontos_de_codigo(std::string_view texto, std::size_t limite) {
    std::size_t n = 0;
    for (unsigned char c : texto) {
        n += (c & 0xC0) != 0x80;
        if (n > limite)
            break;
    }
    return n;
}

// The note's values in the form they print in, each with the label that
// names it to the user.
struct Valor {
    std::string_view rotulo;
    std::string Nota::*membro;
};

const std::array<Valor, 15>& valores_da_nota() {
    static const std::array<Valor, 15> valores = [] {
        std::array<Valor, 15> v{};
        for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i)
            v[i] = {CAMPOS_NOTA[i].chave, CAMPOS_NOTA[i].membro};
        return v;
    }();
    return valores;
}

// The value to shorten when a note can't fit: the one that takes the most
// room on the page.
std::string campo_mais_longo(const Nota& nota) {
    std::string_view rotulo = CHAVE_CREDOR;
    double maior = -1;
    for (const Valor& valor : valores_da_nota()) {
        const std::string& texto = nota.*valor.membro;
        const double l = pontos_de_codigo(texto, MAXIMO_PONTOS) > MAXIMO_PONTOS
                             ? 1e300
                             : largura(Fonte::Helvetica, 12, texto);
        if (l > maior) {
            maior = l;
            rotulo = valor.rotulo;
        }
    }
    return std::string(rotulo);
}

// The title row: the number and the due date side by side where they fit;
// otherwise the number goes on lines of its own under the title. Returns how
// far the rows under it move down.
double dispor_titulo(Montagem& m, const Nota& nota) {
    const std::string titulo = "NOTA PROMISSÓRIA Nº " + nota.numero;
    const std::string vencimento = "VENCIMENTO: " + (pagavel_a_vista(nota) ? std::string("À VISTA") : nota.vencimento);
    const double w_vencimento = largura(Fonte::Negrito, 14, vencimento);
    const double ate_vencimento = TEXTO_X1 - w_vencimento - ESPACO_TITULO;
    const double coluna = TEXTO_X1 - TITULO_X;

    if (TITULO_X + largura(Fonte::Negrito, 14, titulo) <= ate_vencimento) {
        m.texto(titulo, Fonte::Negrito, 14, TITULO_X, LINHA_TITULO);
        m.texto(vencimento, Fonte::Negrito, 14, TEXTO_X1, LINHA_TITULO, Montagem::Ancora::Fim);
        return 0;
    }
    const std::string cabeca = "NOTA PROMISSÓRIA";
    if (TITULO_X + largura(Fonte::Negrito, 14, cabeca) <= ate_vencimento) {
        m.texto(cabeca, Fonte::Negrito, 14, TITULO_X, LINHA_TITULO);
        m.texto(vencimento, Fonte::Negrito, 14, TEXTO_X1, LINHA_TITULO, Montagem::Ancora::Fim);
        const auto numero = quebrar_como_digitado("Nº " + nota.numero, Fonte::Negrito, 14, coluna);
        const double ultima = m.linhas(numero, Fonte::Negrito, 14, TITULO_X,
                                       LINHA_TITULO + ENTRELINHA, ENTRELINHA);
        return ultima - LINHA_TITULO;
    }
    // A due date too long to share the row (only while it is being typed):
    // title and due date each on lines of their own.
    const double fim_titulo =
        m.linhas(quebrar_como_digitado(titulo, Fonte::Negrito, 14, coluna), Fonte::Negrito, 14,
                 TITULO_X, LINHA_TITULO, ENTRELINHA);
    const double ultima =
        m.linhas(quebrar_como_digitado(vencimento, Fonte::Negrito, 14, coluna), Fonte::Negrito, 14,
                 TITULO_X, fim_titulo + ENTRELINHA, ENTRELINHA);
    return ultima - LINHA_TITULO;
}

// The copy's mark under the title's last line (`ultima`, a distance from the
// note's top), in the gap the page leaves above the amount, widened as it
// needs. Returns how far the rows under it move down to keep it clear.
double dispor_marca_de_copia(Montagem& m, double ultima) {
    const double de = ultima + extensao_vertical(Fonte::Negrito, 14).abaixo;
    const double ate =
        ultima + (LINHA_VALOR - LINHA_TITULO) - extensao_vertical(Fonte::Negrito, 12).acima;
    const Extensao marca = extensao_vertical(Fonte::Negrito, TAMANHO_MARCA_COPIA);
    const double altura = marca.acima + marca.abaixo;
    const double falta = std::max(0.0, altura + 2 * FOLGA_MARCA_COPIA - (ate - de));
    m.texto(MARCA_DE_COPIA, Fonte::Negrito, TAMANHO_MARCA_COPIA, TITULO_X,
            de + (ate + falta - de - altura) / 2 + marca.acima);
    return falta;
}

// The word across the frame, along its diagonal, centred, as large as fits
// inside the frame's margin (and no larger than the cap).
CarimboPosto dispor_carimbo(Carimbo carimbo, const Retangulo& moldura) {
    CarimboPosto c;
    c.texto = carimbo == Carimbo::Paga ? "PAGA" : "CANCELADA";
    const double w = moldura.largura() - 2 * MARGEM_CARIMBO;
    const double h = moldura.altura() - 2 * MARGEM_CARIMBO;
    c.angulo = std::atan2(h, w);
    const double cosseno = std::cos(c.angulo);
    const double seno = std::sin(c.angulo);
    const double por_ponto = largura(Fonte::Negrito, 1, c.texto);
    c.tamanho = std::min({w / (por_ponto * cosseno + ALTURA_MAIUSCULAS * seno),
                          h / (por_ponto * seno + ALTURA_MAIUSCULAS * cosseno),
                          TAMANHO_MAXIMO_CARIMBO});
    c.largura = por_ponto * c.tamanho;
    c.altura = ALTURA_MAIUSCULAS * c.tamanho;
    const double cx = (moldura.x0 + moldura.x1) / 2;
    const double cy = (moldura.y0 + moldura.y1) / 2;
    c.x = cx - (cosseno * c.largura - seno * c.altura) / 2;
    c.y = cy - (seno * c.largura + cosseno * c.altura) / 2;
    return c;
}

// A signer's identification under the signature line, after the label its
// kind of document takes.
std::string documento_no_bloco(const std::string& documento) {
    return std::string(rotulo_do_documento(documento)) + ": " +
           ou_em_branco(documento, BRANCO_DOCUMENTO);
}

struct Tentativa {
    std::vector<Elemento> elementos;
    double base_moldura; // distance from the note's top
    // The QR code's top, as a distance from the note's top; none without one.
    std::optional<double> topo_qr;
};

// The QR code's caption centred under it; returns its last line's distance.
double dispor_legenda_qr(Montagem& m, const Nota& nota, double base_qr) {
    const double meio = (QR_X0 + QR_X1) / 2;
    double d = base_qr + LEGENDA_QR;
    m.texto("Pague com Pix", Fonte::Negrito, TAMANHO_LEGENDA_QR, meio, d, Montagem::Ancora::Meio);
    for (const std::string& linha : quebrar_como_digitado("R$ " + nota.valor, Fonte::Helvetica,
                                                          TAMANHO_LEGENDA_QR, LADO_QR)) {
        d += PASSO_LEGENDA_QR;
        m.texto(linha, Fonte::Helvetica, TAMANHO_LEGENDA_QR, meio, d, Montagem::Ancora::Meio);
    }
    // Whom the code pays, as the code itself carries it, so that the debtor
    // sees before paying who receives.
    if (const std::optional<pix::PayloadLido> lido = pix::ler_payload(nota.pix)) {
        bool primeira = true;
        for (const std::string& texto : {"Para: " + lido->nome, lido->chave})
            for (const std::string& linha : quebrar_como_digitado(
                     texto, Fonte::Helvetica, TAMANHO_RECEBEDOR_QR, LADO_QR)) {
                d += primeira ? PASSO_RECEBEDOR_QR : PASSO_CHAVE_QR;
                primeira = false;
                m.texto(linha, Fonte::Helvetica, TAMANHO_RECEBEDOR_QR, meio, d,
                        Montagem::Ancora::Meio);
            }
    }
    return d;
}

Tentativa tentar(const Nota& nota, double topo, double tamanho_corpo, bool junto,
                 const Papel& papel) {
    Montagem m(topo);
    const double coluna_titulo = TEXTO_X1 - TITULO_X;

    double desce = dispor_titulo(m, nota);
    if (papel.copia)
        desce += dispor_marca_de_copia(m, LINHA_TITULO + desce);

    const auto valor =
        quebrar_como_digitado("VALOR: R$ " + ou_em_branco(nota.valor, BRANCO_VALOR),
                              Fonte::Negrito, 12, coluna_titulo);
    const double fim_valor =
        m.linhas(valor, Fonte::Negrito, 12, TITULO_X, LINHA_VALOR + desce, ENTRELINHA);
    desce = fim_valor - LINHA_VALOR;

    // Nothing is paid through a copy.
    const bool com_qr = !nota.pix.empty() && !papel.copia;
    // Left of the QR code, the body and the issue line have this much room.
    const double fim_texto = com_qr ? QR_X0 - ESPACO_QR : TEXTO_X1;
    std::optional<double> topo_qr;
    double fim_qr = 0;
    if (com_qr) {
        topo_qr = fim_valor + QR_ABAIXO_DO_VALOR;
        fim_qr = dispor_legenda_qr(m, nota, *topo_qr + LADO_QR);
    }

    // The body: today's rule of 65 characters a line at 12 pt, and never past
    // the frame's right margin. At smaller sizes the margin alone decides.
    RegraDeLinha regra;
    regra.limite_caracteres = tamanho_corpo == 12 ? 65 : 0;
    regra.largura_maxima = fim_texto - TEXTO_X0;
    regra.fonte = Fonte::Helvetica;
    regra.tamanho = tamanho_corpo;
    const double entrelinha = 1.5 * tamanho_corpo;
    const auto corpo = quebrar_linhas(montar_corpo(nota, papel.copia), regra);
    // Pressed for room, the body also starts closer under the amount.
    const double primeira = LINHA_CORPO + desce - (junto ? CORPO_MAIS_PERTO : 0);
    double ultima_corpo = primeira;
    for (std::size_t k = 0; k < corpo.size(); ++k) {
        ultima_corpo = primeira + static_cast<double>(k) * entrelinha;
        TextoPosto& t =
            m.texto(corpo[k], Fonte::Helvetica, tamanho_corpo, TEXTO_X0, ultima_corpo);
        t.linha_de_bloco = static_cast<int>(k);
        t.entrelinha = entrelinha;
    }

    const double emissao = junto ? ultima_corpo + ENTRELINHA
                                 : std::max(LINHA_EMISSAO + desce, ultima_corpo + ENTRELINHA);
    const auto linha_emissao =
        quebrar_como_digitado("Emissão: " + ou_em_branco(nota.cidade, BRANCO_LUGAR) + ", " +
                                  ou_em_branco(nota.emissao, BRANCO_DATA),
                              Fonte::Helvetica, 12, fim_texto - TEXTO_X0);
    const double fim_emissao =
        m.linhas(linha_emissao, Fonte::Helvetica, 12, TEXTO_X0, emissao, ENTRELINHA);

    double assinatura = fim_emissao + ASSINATURA_ABAIXO_DA_EMISSAO;
    if (com_qr)
        assinatura = std::max(assinatura, fim_qr + (junto ? ASSINATURA_JUNTO_DO_QR
                                                          : ASSINATURA_ABAIXO_DO_QR));
    const double delta = assinatura - (LINHA_EMISSAO + ASSINATURA_ABAIXO_DA_EMISSAO);

    std::vector<std::string> devedor = {"Nome: " + ou_em_branco(nota.devedor, BRANCO_NOME),
                                        documento_no_bloco(nota.cpf_devedor)};
    if (!nota.endereco_devedor.empty())
        devedor.push_back("Endereço: " + nota.endereco_devedor);
    // A copy has no place to sign: the blocks keep who signed the original
    // as printed data.
    if (papel.copia)
        devedor.front() = "Emitente: " + nota.devedor;
    double ultima_linha =
        papel.copia ? bloco_de_dados(m, assinatura, DEVEDOR_X, TEXTO_X1, devedor)
                    : bloco_de_assinatura(m, assinatura, 11 * CM, 18.5 * CM, DEVEDOR_X, TEXTO_X1,
                                          "Assinatura do Emitente (Devedor)", devedor);

    // The guarantor signs "por aval" in the left column, mirroring the
    // debtor; the page says so, which the law would read into a bare
    // signature anyway.
    if (nota.tem_avalista()) {
        std::vector<std::string> avalista = {"Por aval ao emitente",
                                             "Nome: " + ou_em_branco(nota.avalista, BRANCO_NOME),
                                             documento_no_bloco(nota.cpf_avalista)};
        if (!nota.endereco_avalista.empty())
            avalista.push_back("Endereço: " + nota.endereco_avalista);
        if (papel.copia)
            avalista.front() = "Avalista, por aval ao emitente:";
        ultima_linha = std::max(
            ultima_linha,
            papel.copia
                ? bloco_de_dados(m, assinatura, TEXTO_X0, AVALISTA_X1, avalista)
                : bloco_de_assinatura(m, assinatura, TEXTO_X0, 9.5 * CM, TEXTO_X0, AVALISTA_X1,
                                      "Assinatura do Avalista", avalista));
    }
    if (papel.copia && !papel.sobre_a_copia.empty())
        ultima_linha = m.quebrado(papel.sobre_a_copia, Fonte::Helvetica, TAMANHO_SOBRE_A_COPIA,
                                  TEXTO_X0, TEXTO_X1 - TEXTO_X0,
                                  ultima_linha + SOBRE_A_COPIA_ABAIXO_DO_BLOCO, PASSO_BLOCO);

    const bool com_endereco = !nota.endereco_devedor.empty() || !nota.endereco_avalista.empty();
    const double base = (com_endereco ? BASE_MOLDURA_COM_ENDERECO : BASE_MOLDURA) + delta;
    return {m.levar(), std::max(base, ultima_linha + MOLDURA_ABAIXO_DO_BLOCO), topo_qr};
}

} // namespace

std::array<std::array<double, 2>, 4> CarimboPosto::cantos() const {
    const double cosseno = std::cos(angulo);
    const double seno = std::sin(angulo);
    const auto ponto = [&](double u, double v) {
        return std::array<double, 2>{x + u * cosseno - v * seno, y + u * seno + v * cosseno};
    };
    return {ponto(0, 0), ponto(largura, 0), ponto(largura, altura), ponto(0, altura)};
}

Retangulo TextoPosto::caixa() const {
    const Extensao e = extensao_vertical(fonte, tamanho);
    return {x, y - e.abaixo, x + largura, y + e.acima};
}

std::vector<TextoPosto> DisposicaoNota::textos() const {
    std::vector<TextoPosto> lista;
    for (const Elemento& elemento : elementos)
        if (const auto* t = std::get_if<TextoPosto>(&elemento))
            lista.push_back(*t);
    return lista;
}

ErroNaoCabe::ErroNaoCabe(std::string campo)
    : ErroComposicao("A nota não cabe na folha: encurte \"" + campo + "\""),
      campo_(std::move(campo)) {}

Retangulo meia_folha(double deslocamento) {
    const double topo = ALTURA_PAGINA - deslocamento;
    return {0, topo - ALTURA_PAGINA / 2, 21 * CM, topo};
}

Caixa regiao_do_logo(QSize tamanho, double deslocamento) {
    const double topo = ALTURA_PAGINA - deslocamento;
    const Caixa caixa{LOGO_X, topo - LOGO_TOPO - LOGO_ALTURA, LOGO_LARGURA, LOGO_ALTURA,
                      Posicao::CantoSuperiorEsquerdo};
    // The title's row from its start rightwards: where the logo must not go.
    const double topo_titulo = topo - LINHA_TITULO + extensao_vertical(Fonte::Negrito, 14).acima;
    const QRectF lugar = lugar_na_caixa(tamanho, caixa);
    if (lugar.isEmpty() || lugar.right() <= TITULO_X || lugar.top() >= topo_titulo)
        return caixa;

    const Caixa esquerda{caixa.x, caixa.y, TITULO_X - FOLGA_LOGO - caixa.x, caixa.altura,
                         Posicao::CantoSuperiorEsquerdo};
    const double altura_acima = topo - LOGO_TOPO - (topo_titulo + FOLGA_LOGO);
    const Caixa acima{caixa.x, topo_titulo + FOLGA_LOGO, caixa.largura, altura_acima,
                      Posicao::CantoSuperiorEsquerdo};
    const QRectF na_esquerda = lugar_na_caixa(tamanho, esquerda);
    const QRectF no_alto = lugar_na_caixa(tamanho, acima);
    const double area_esquerda = na_esquerda.width() * na_esquerda.height();
    const double area_alto = no_alto.width() * no_alto.height();
    return area_alto > area_esquerda ? acima : esquerda;
}

DisposicaoNota dispor_nota(const Nota& original, const ParametrosDisposicao& parametros) {
    for (const Valor& valor : valores_da_nota())
        if (pontos_de_codigo(original.*valor.membro, MAXIMO_PONTOS) > MAXIMO_PONTOS)
            throw ErroNaoCabe(std::string(valor.rotulo));

    // Measured and printed in the composed form, one code point a character.
    Nota nota = original;
    for (const Valor& valor : valores_da_nota())
        nota.*valor.membro = composto(nota.*valor.membro);

    const double topo = ALTURA_PAGINA - parametros.deslocamento;
    const Retangulo metade = meia_folha(parametros.deslocamento);
    const double base_maxima = topo - (metade.y0 + FOLGA_CORTE);

    for (const Passo& passo : PASSOS) {
        const double tamanho = passo.tamanho_corpo;
        Tentativa tentativa = tentar(nota, topo, tamanho, passo.junto, parametros.papel);
        if (tentativa.base_moldura > base_maxima)
            continue;
        DisposicaoNota disposicao;
        disposicao.tamanho_corpo = tamanho;
        disposicao.moldura = {MOLDURA_X0, topo - tentativa.base_moldura, MOLDURA_X1,
                              topo - TOPO_MOLDURA};
        disposicao.elementos = std::move(tentativa.elementos);
        if (tentativa.topo_qr) {
            const double y1 = topo - *tentativa.topo_qr;
            disposicao.qr = Retangulo{QR_X0, y1 - LADO_QR, QR_X1, y1};
        }
        if (!parametros.logo.isEmpty()) {
            const QRectF lugar = lugar_na_caixa(
                parametros.logo, regiao_do_logo(parametros.logo, parametros.deslocamento));
            if (!lugar.isEmpty())
                disposicao.logo =
                    Retangulo{lugar.left(), lugar.top(), lugar.right(), lugar.bottom()};
        }
        if (parametros.papel.carimbo != Carimbo::Nenhum)
            disposicao.carimbo = dispor_carimbo(parametros.papel.carimbo, disposicao.moldura);
        return disposicao;
    }
    throw ErroNaoCabe(campo_mais_longo(original));
}

} // namespace np::documento
