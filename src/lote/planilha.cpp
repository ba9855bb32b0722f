#include "lote/planilha.h"

#include "documento/disposicao.h"
#include "lote/csv.h"
#include "lote/progresso.h"
#include "plataforma/leitura.h"
#include "registro/colunas.h"
#include "regras/conferencia.h"
#include "regras/data.h"
#include "regras/dinheiro.h"
#include "regras/extenso.h"
#include "regras/legibilidade.h"
#include "regras/texto.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>

namespace np::lote {

namespace {

// A column name as it is compared: without blanks around it, a closing colon
// or accents, in one letter case.
std::string comparavel(std::string_view nome) {
    UErrorCode estado = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(estado);
    icu::UnicodeString texto = icu::UnicodeString::fromUTF8(
        icu::StringPiece(nome.data(), static_cast<std::int32_t>(nome.size())));
    if (U_SUCCESS(estado))
        texto = nfd->normalize(texto, estado);
    icu::UnicodeString sem_acentos;
    for (std::int32_t i = 0; i < texto.length();) {
        const UChar32 c = texto.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            sem_acentos.append(c);
        i += U16_LENGTH(c);
    }
    sem_acentos.trim();
    if (sem_acentos.endsWith(u':')) {
        sem_acentos.truncate(sem_acentos.length() - 1);
        sem_acentos.trim();
    }
    sem_acentos.foldCase();
    std::string resultado;
    sem_acentos.toUTF8String(resultado);
    return resultado;
}

struct NomeAceito {
    std::string nome;
    std::size_t campo;
};

const std::vector<NomeAceito>& nomes_aceitos() {
    static const std::vector<NomeAceito> nomes = [] {
        std::vector<NomeAceito> lista;
        for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i) {
            const std::string_view rotulo = CAMPOS_NOTA[i].chave;
            lista.push_back({comparavel(rotulo), i});
            if (const auto dica = rotulo.find(" ("); dica != std::string_view::npos)
                lista.push_back({comparavel(rotulo.substr(0, dica)), i});
        }
        // The register's export titles the number and the debtor's CPF/CNPJ
        // as its list does; a file it wrote is read back.
        lista.push_back(
            {comparavel(registro::TITULOS_COLUNAS[0]), static_cast<std::size_t>(IdCampo::Numero)});
        lista.push_back({comparavel(registro::TITULOS_COLUNAS[2]),
                         static_cast<std::size_t>(IdCampo::CpfDevedor)});
        return lista;
    }();
    return nomes;
}

// The value as a note takes it: one line, without blanks around it.
std::string valor_da_celula(std::string_view celula) {
    std::string valor;
    valor.reserve(celula.size());
    for (std::size_t i = 0; i < celula.size(); ++i) {
        if (celula[i] != '\n') {
            valor += celula[i];
            continue;
        }
        while (!valor.empty() && (valor.back() == ' ' || valor.back() == '\t'))
            valor.pop_back();
        while (i + 1 < celula.size() &&
               (celula[i + 1] == ' ' || celula[i + 1] == '\t' || celula[i + 1] == '\n'))
            ++i;
        valor += ' ';
    }
    const auto inicio = valor.find_first_not_of(" \t");
    if (inicio == std::string::npos)
        return {};
    valor = valor.substr(inicio, valor.find_last_not_of(" \t") - inicio + 1);
    // A number kept from a spreadsheet's conversion as ="017", as the
    // register's export and many hand-made sheets write it, is its text.
    if (const auto texto = registro::texto_da_formula(valor))
        return std::string(*texto);
    return valor;
}

struct Coluna {
    std::string nome;                 // as the file writes it, without blanks around it
    std::optional<std::size_t> campo; // in CAMPOS_NOTA; none for a column that fills nothing
    bool recusada = false;            // a header error names it: a field named twice, or misspelt
    bool com_valor = false;           // some row holds a value in it although it fills nothing
};

// A column's name as messages echo it: a name longer than any field's is cut
// after its first characters, with "…", so that a header of one huge cell is
// not said back whole.
std::string nome_curto(const std::string& nome) {
    constexpr std::size_t CARACTERES = 60;
    std::size_t caracteres = 0;
    for (std::size_t i = 0; i < nome.size(); ++i) {
        if ((static_cast<unsigned char>(nome[i]) & 0xC0) == 0x80)
            continue;
        if (caracteres++ == CARACTERES)
            return nome.substr(0, i) + "…";
    }
    return nome;
}

// A name longer than this is no field's, whatever it holds: it is not
// compared letter by letter with each field's (a cost that grows with it).
constexpr std::size_t NOME_MAXIMO = 200;

// Why a record longer than the reader keeps is refused.
std::string motivo_longo_demais() {
    return "a linha tem mais de " + plataforma::tamanho_legivel(BYTES_POR_REGISTRO_MAXIMOS) +
           ", o limite de uma linha da planilha";
}

// The columns that fill no field, in file order: each named one by its name,
// one without a name only when some row holds a value in it.
std::vector<std::string> ignoradas(const std::vector<Coluna>& colunas) {
    std::vector<std::string> nomes;
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        if (colunas[i].campo || colunas[i].recusada ||
            (colunas[i].nome.empty() && !colunas[i].com_valor))
            continue;
        nomes.push_back(colunas[i].nome.empty() ? "coluna " + std::to_string(i + 1) + " (sem nome)"
                                                : nome_curto(colunas[i].nome));
    }
    return nomes;
}

std::string nome_para_erro(const std::vector<Coluna>& colunas, std::size_t i) {
    if (i < colunas.size() && !colunas[i].nome.empty())
        return nome_curto(colunas[i].nome);
    return "coluna " + std::to_string(i + 1);
}

// How many single-letter edits turn `a` into `b`.
std::size_t distancia_de_edicao(std::string_view a, std::string_view b) {
    std::vector<std::size_t> anterior(b.size() + 1), atual(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        anterior[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        atual[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            atual[j] = std::min({anterior[j] + 1, atual[j - 1] + 1,
                                 anterior[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(anterior, atual);
    }
    return anterior[b.size()];
}

// The field a column's name looks like a misspelling of ("Vencimeto",
// "Cidades"): ignoring such a column would print every note without that
// value (a note without its due date is payable at sight), so it is refused
// instead. One edit apart for short names, two for longer ones.
std::optional<std::size_t> campo_parecido(std::string_view nome) {
    const std::string chave = comparavel(nome);
    const std::size_t limite = chave.size() < 6 ? 1 : 2;
    for (const NomeAceito& aceito : nomes_aceitos())
        if (aceito.nome.size() >= 4 && distancia_de_edicao(chave, aceito.nome) <= limite)
            return aceito.campo;
    return std::nullopt;
}

// A field's name as the columns are named: its label without the hint and the
// colon ("Vencimento").
std::string nome_do_campo(std::size_t campo) {
    std::string_view rotulo = CAMPOS_NOTA[campo].chave;
    if (const auto dica = rotulo.find(" ("); dica != std::string_view::npos)
        rotulo = rotulo.substr(0, dica);
    while (!rotulo.empty() && (rotulo.back() == ':' || rotulo.back() == ' '))
        rotulo.remove_suffix(1);
    return std::string(rotulo);
}

// The header: which field each column fills. A repeated name is an error; a
// column of another name, or without one, fills nothing (its values are
// ignored).
std::vector<Coluna> ler_cabecalho(const RegistroCsv& registro, std::vector<ErroLinha>& erros) {
    std::vector<Coluna> colunas;
    std::array<std::optional<std::size_t>, CAMPOS_NOTA.size()> coluna_do_campo{};
    for (std::size_t i = 0; i < registro.campos.size(); ++i) {
        Coluna coluna{valor_da_celula(registro.campos[i]), std::nullopt};
        if (!coluna.nome.empty() && coluna.nome.size() <= NOME_MAXIMO)
            coluna.campo = campo_da_coluna(coluna.nome);
        if (coluna.campo) {
            auto& anterior = coluna_do_campo[*coluna.campo];
            if (anterior) {
                erros.push_back({registro.linha, coluna.nome,
                                 "coluna repetida (a coluna " + std::to_string(*anterior + 1) +
                                     " já é " + entre_aspas(colunas[*anterior].nome) + ")"});
                coluna.campo.reset();
                coluna.recusada = true;
            } else
                anterior = i;
        }
        colunas.push_back(std::move(coluna));
    }
    // Judged once every column is known: a near name next to the column that
    // does fill its field is just another column.
    for (Coluna& coluna : colunas) {
        if (coluna.campo || coluna.recusada || coluna.nome.empty() ||
            coluna.nome.size() > NOME_MAXIMO)
            continue;
        if (const auto parecido = campo_parecido(coluna.nome);
            parecido && !coluna_do_campo[*parecido]) {
            erros.push_back({registro.linha, coluna.nome,
                             "coluna desconhecida com nome parecido com " +
                                 entre_aspas(nome_do_campo(*parecido)) +
                                 "; corrija o nome, ou dê à coluna um nome bem diferente se ela "
                                 "não for esse campo"});
            coluna.recusada = true;
        }
    }
    return colunas;
}

// The dates and the amount read as every note's are (see ler_datas_e_valor),
// each one that can't be an error under its column; the words are spelled
// when the file gives none. The fields in error, which the rules leave be.
std::vector<std::string_view>
conferir_legiveis(Nota& nota, const std::array<std::string, CAMPOS_NOTA.size()>& nome_do_campo,
                  int linha, std::vector<ErroLinha>& erros) {
    const std::vector<ValorIlegivel> ilegiveis = ler_datas_e_valor(nota);
    for (const ValorIlegivel& ilegivel : ilegiveis)
        for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i)
            if (CAMPOS_NOTA[i].chave == ilegivel.campo)
                erros.push_back({linha, nome_do_campo[i], ilegivel.motivo});
    std::vector<std::string_view> com_erro = campos_com_erro(ilegiveis);
    const bool valor_legivel =
        std::find(com_erro.begin(), com_erro.end(), CHAVE_VALOR) == com_erro.end();
    if (valor_legivel && !nota.valor.empty() && nota.extenso.empty())
        if (const auto centavos = ler_valor(nota.valor))
            nota.extenso = valor_por_extenso(digitos_de(*centavos)).value_or("");
    return com_erro;
}

// What the window would ask about the note, by the file's column names. A
// value that is already an error of the row is not asked about again.
void conferir_regras(Nota& nota, const std::array<std::string, CAMPOS_NOTA.size()>& nome_do_campo,
                     const std::vector<std::string_view>& com_erro, int linha,
                     std::vector<ErroLinha>& avisos) {
    cadastros_na_forma(nota);
    for (const Achado& achado : conferir_nota(nota)) {
        if (std::find(com_erro.begin(), com_erro.end(), achado.campo) != com_erro.end())
            continue;
        for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i) {
            if (CAMPOS_NOTA[i].chave == achado.campo)
                avisos.push_back({linha, nome_do_campo[i], achado.motivo});
        }
    }
}

// The row's note with the code that pays it, and what the code's rules find,
// by the file's column names.
void conferir_pix(Nota& nota, const pix::Recebedor& recebedor,
                  const std::array<std::string, CAMPOS_NOTA.size()>& nome_do_campo, int linha,
                  Planilha& planilha) {
    nota.pix = pix::payload_da_nota(recebedor, nota);
    for (const Achado& achado : pix::conferir_pix(recebedor, nota))
        for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i)
            if (CAMPOS_NOTA[i].chave == achado.campo)
                (achado.tipo == TipoAchado::SemPix ? planilha.observacoes : planilha.avisos)
                    .push_back({linha, nome_do_campo[i], achado.motivo});
}

// A note no half sheet can hold is an error of its row, naming the value to
// shorten by its column.
void conferir_folha(const Nota& nota,
                    const std::array<std::string, CAMPOS_NOTA.size()>& nome_do_campo, int linha,
                    std::vector<ErroLinha>& erros) {
    try {
        (void)documento::dispor_nota(nota);
    } catch (const documento::ErroNaoCabe& erro) {
        for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i)
            if (CAMPOS_NOTA[i].chave == erro.campo())
                erros.push_back({linha, nome_do_campo[i], MOTIVO_NAO_CABE});
    }
}

// A record past the reader's bound on values: an error of its own, whatever
// its first values say.
void recusar_valores_demais(const RegistroCsv& registro, Planilha& planilha) {
    if (registro.valores_demais)
        planilha.erros.push_back(
            {registro.linha, "coluna " + std::to_string(VALORES_MAXIMOS + 1),
             "a linha tem mais de " + com_milhares(VALORES_MAXIMOS) + " valores"});
}

// The errors and the findings past the first ERROS_GUARDADOS of each only
// counted.
void guardar_so_os_primeiros(Planilha& planilha) {
    for (auto [lista, alem] : {std::pair{&planilha.erros, &planilha.erros_alem},
                               std::pair{&planilha.avisos, &planilha.avisos_alem}}) {
        if (lista->size() > ERROS_GUARDADOS) {
            *alem += lista->size() - ERROS_GUARDADOS;
            lista->resize(ERROS_GUARDADOS);
        }
    }
    if (planilha.observacoes.size() > ERROS_GUARDADOS)
        planilha.observacoes.resize(ERROS_GUARDADOS);
}

} // namespace

std::string descrever(const ErroLinha& erro) {
    return "linha " + std::to_string(erro.linha) + ": " + erro.coluna + ": " + erro.motivo;
}

std::optional<std::size_t> campo_da_coluna(std::string_view nome) {
    const std::string chave = comparavel(nome);
    for (const NomeAceito& aceito : nomes_aceitos())
        if (aceito.nome == chave)
            return aceito.campo;
    return std::nullopt;
}

Planilha ler_planilha(std::string_view bytes, std::size_t maximo_notas,
                      const std::optional<pix::Recebedor>& recebedor) {
    Planilha planilha;
    std::string convertido;
    const std::string_view texto = decodificar_planilha(bytes, convertido);
    LeitorCsv leitor(texto);
    RegistroCsv registro;
    if (!leitor.proximo(registro)) {
        planilha.erros.push_back({1, "cabeçalho", "a planilha está vazia"});
        return planilha;
    }
    const int linha_do_cabecalho = registro.linha;
    // A header of one endless line is no header of notes: nothing of it is
    // read further.
    if (registro.longo_demais) {
        planilha.erros.push_back({registro.linha, "cabeçalho", motivo_longo_demais()});
        return planilha;
    }
    std::vector<Coluna> colunas = ler_cabecalho(registro, planilha.erros);
    // A header that names no field is no header of notes (a file of something
    // else, or one whose first line is already a note): its rows are refused
    // as a whole rather than read as notes of nothing, each missing every value.
    const bool sem_campos = std::none_of(colunas.begin(), colunas.end(), [](const Coluna& c) {
        return c.campo.has_value() || c.recusada;
    });
    if (sem_campos)
        planilha.erros.push_back(
            {registro.linha, "cabeçalho",
             "nenhuma coluna com o nome de um campo da nota; a primeira linha dá os nomes das "
             "colunas, como Número, Valor e Devedor"});
    recusar_valores_demais(registro, planilha);
    guardar_so_os_primeiros(planilha);
    if (sem_campos)
        return planilha;
    if (registro.aspas_abertas) {
        planilha.erros.push_back({registro.linha, nome_para_erro(colunas, *registro.aspas_abertas),
                                  "aspas abertas e nunca fechadas"});
        return planilha;
    }
    std::array<std::string, CAMPOS_NOTA.size()> nome_do_campo;
    for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i) {
        std::string_view rotulo = CAMPOS_NOTA[i].chave;
        nome_do_campo[i] = std::string(rotulo.substr(0, rotulo.size() - 1));
    }
    for (std::size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i].campo)
            nome_do_campo[*colunas[i].campo] = colunas[i].nome;

    std::size_t linhas = 0;
    while (leitor.proximo(registro)) {
        if (++linhas > maximo_notas) {
            planilha = {};
            planilha.notas_demais = true;
            return planilha;
        }
        const int linha = registro.linha;
        recusar_valores_demais(registro, planilha);
        if (registro.longo_demais) {
            planilha.erros.push_back(
                {linha, nome_para_erro(colunas, *registro.longo_demais), motivo_longo_demais()});
            guardar_so_os_primeiros(planilha);
            continue;
        }
        if (registro.aspas_abertas) {
            planilha.erros.push_back({linha, nome_para_erro(colunas, *registro.aspas_abertas),
                                      "aspas abertas e nunca fechadas"});
            break;
        }
        Nota nota;
        bool algum_valor = false;
        for (std::size_t i = 0; i < registro.campos.size(); ++i) {
            std::string valor = valor_da_celula(registro.campos[i]);
            if (i < colunas.size() && colunas[i].campo) {
                algum_valor |= !valor.empty();
                nota.*CAMPOS_NOTA[*colunas[i].campo].membro = std::move(valor);
            } else if (i < colunas.size())
                colunas[i].com_valor |= !valor.empty();
            else if (!valor.empty())
                // Past the header a value belongs to no column: most likely a
                // separator inside a value that was not quoted, which has moved
                // the row's other values as well.
                planilha.erros.push_back(
                    {linha, nome_para_erro(colunas, i), "valor além das colunas do cabeçalho"});
        }
        // A row of blanks only (a spreadsheet's trailing rows, a cell holding
        // a line break) is no note, as a blank line is none; nor is one whose
        // values are all in ignored columns (a remark, a total): nothing of it
        // would be on a page.
        if (!algum_valor)
            continue;
        const std::vector<std::string_view> com_erro =
            conferir_legiveis(nota, nome_do_campo, linha, planilha.erros);
        conferir_regras(nota, nome_do_campo, com_erro, linha, planilha.avisos);
        if (recebedor && com_erro.empty())
            conferir_pix(nota, *recebedor, nome_do_campo, linha, planilha);
        if (com_erro.empty())
            conferir_folha(nota, nome_do_campo, linha, planilha.erros);
        if (planilha.erros.empty())
            planilha.notas.push_back(std::move(nota));
        guardar_so_os_primeiros(planilha);
    }
    // A blank row skips the loop's own trimming after its bound error.
    guardar_so_os_primeiros(planilha);
    if (planilha.erros.empty() && planilha.notas.empty())
        planilha.erros.push_back(
            {linha_do_cabecalho, "cabeçalho", "a planilha não tem nenhuma nota"});
    if (!planilha.erros.empty())
        planilha.notas.clear();
    planilha.colunas_ignoradas = ignoradas(colunas);
    if (planilha.colunas_ignoradas.size() > ERROS_GUARDADOS) {
        planilha.colunas_ignoradas_alem = planilha.colunas_ignoradas.size() - ERROS_GUARDADOS;
        planilha.colunas_ignoradas.resize(ERROS_GUARDADOS);
    }
    return planilha;
}

} // namespace np::lote
