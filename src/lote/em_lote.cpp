#include "lote/em_lote.h"

#include "documento/nota_pdf.h"
#include "lote/csv.h"
#include "lote/originais.h"
#include "lote/planilha.h"
#include "lote/progresso.h"
#include "lote/registro_lote.h"
#include "lote/relato.h"
#include "plataforma/leitura.h"
#include "plataforma/sinais.h"
#include "regras/texto.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>

namespace np::lote {

namespace {

// The spreadsheet's errors, and what the window would ask about unless
// `aceitar`, in file order: the first ERROS_GUARDADOS of them each on its
// line, then how many more there are. Accepted findings are warning lines,
// as many at the most.
bool planilha_pode_ser_gravada(const Planilha& planilha, const std::string& nome, bool aceitar,
                               Ambiente& ambiente) {
    std::vector<ErroLinha> impedem;
    std::merge(planilha.erros.begin(), planilha.erros.end(), planilha.avisos.begin(),
               aceitar ? planilha.avisos.begin() : planilha.avisos.end(),
               std::back_inserter(impedem),
               [](const ErroLinha& a, const ErroLinha& b) { return a.linha < b.linha; });
    const std::size_t total = planilha.erros.size() + planilha.erros_alem +
                              (aceitar ? 0 : planilha.avisos.size() + planilha.avisos_alem);
    const auto em_texto = [](const std::vector<ErroLinha>& erros, std::size_t alem,
                             const char* um, const char* varios) {
        std::vector<std::string> linhas;
        const std::size_t mostrados = std::min(erros.size(), ERROS_GUARDADOS);
        linhas.reserve(mostrados + 1);
        for (std::size_t i = 0; i < mostrados; ++i)
            linhas.push_back(descrever(erros[i]));
        alem += erros.size() - mostrados;
        if (alem > 0)
            linhas.push_back("… e mais " + com_milhares(alem) + (alem == 1 ? um : varios));
        return linhas;
    };
    const std::size_t impedem_alem = total - std::min(impedem.size(), total);
    std::vector<std::string> avisos =
        aceitar ? em_texto(planilha.avisos, planilha.avisos_alem, " aviso", " avisos")
                : std::vector<std::string>{};
    // Told whether or not the findings were accepted: they hold nothing back.
    for (const ErroLinha& observacao : planilha.observacoes)
        avisos.push_back(descrever(observacao));
    return relatar_conferencia(
        em_texto(impedem, impedem_alem, " erro", " erros"), avisos,
        com_milhares(total) + (total == 1 ? " erro em " : " erros em ") + entre_aspas(nome) +
            "; nenhum PDF foi gravado",
        ambiente);
}

// Far above any spreadsheet of notes; a FIFO or a device is refused at once.
constexpr std::uint64_t BYTES_MAXIMOS = std::uint64_t{1} << 30;

// The spreadsheet's bytes, or why they can't be read ("não existe", "é uma
// pasta"...).
std::string ler_arquivo(const std::string& nome) {
    return plataforma::ler_arquivo_regular(caminho_utf8(nome), BYTES_MAXIMOS);
}

// A spreadsheet past what one PDF can hold, told before any work is done.
std::string notas_demais(int por_folha) {
    const std::size_t notas = documento::PAGINAS_MAXIMAS * static_cast<std::size_t>(por_folha);
    return "a planilha tem mais de " + com_milhares(notas) +
           " notas, e um PDF comporta no máximo " + com_milhares(documento::PAGINAS_MAXIMAS) +
           " folhas (" + com_milhares(notas) +
           (por_folha == 1 ? " notas, uma por folha)" : " notas, duas por folha)") +
           "; divida a planilha em partes menores";
}

// The batch's notes into the register once its PDF stands, each warning said
// as what happened, with the progress on a terminal. A request to end the
// process (`interrupcao`) ends the set at the end of the transaction it is
// in, and is told with how many notes were kept.
enum class Registradas { Nenhuma, Parte, Todas };
Registradas registrar_lote(Ambiente& ambiente, const std::vector<Nota>& notas, const std::string& pdf,
                    const ImagensDaNota& imagens, int por_folha,
                    const std::vector<registro::SaidaDaNota>& saidas, bool vai_imprimir,
                    const plataforma::InterrupcaoAdiada& interrupcao) {
    if (!ambiente.registro)
        return Registradas::Nenhuma;
    Progresso progresso(ambiente.erro, ambiente.terminal, notas.size());
    Registradas registradas = Registradas::Todas;
    const auto a_cada_transacao = [&](std::size_t feitas) {
        progresso.registrando(feitas);
        return !interrupcao.pedida();
    };
    const auto falha = falha_ao([&] {
        try {
            ambiente.registro->registrar_conjunto(notas, pdf, imagens, por_folha,
                                                  a_cada_transacao, saidas);
        } catch (const RegistroIncompleto& erro) {
            registradas = Registradas::Parte;
            progresso.concluir();
            const std::string quantas = com_milhares(erro.registradas) + " de " +
                                        com_milhares(notas.size());
            if (interrupcao.pedida())
                falhar(ambiente, "interrompido (" + interrupcao.nome() +
                                     ") durante o registro: " + quantas +
                                     " notas foram registradas; o PDF foi gravado com todas" +
                                     (vai_imprimir ? " e não foi impresso" : "") +
                                     "; grave a mesma planilha de novo para completar o registro "
                                     "(as notas já registradas não se repetem)");
            else
                falhar(ambiente, "aviso: as notas foram gravadas, mas só " + quantas +
                                     " foram registradas: " + erro.what());
        }
    });
    progresso.concluir();
    if (!avisar_registro(ambiente, "as notas foram gravadas, mas não puderam ser registradas: ",
                         falha))
        return Registradas::Nenhuma;
    return registradas;
}

} // namespace

int escrever_lote(const Opcoes& opcoes, const std::optional<pix::Recebedor>& recebedor,
                  Ambiente& ambiente) {
    if (!destino_substituivel(opcoes, ambiente))
        return SAIDA_FALHA;
    avisar_interrompidos(ambiente);
    // A picture asked for by name must be there: a batch of notes without it
    // would otherwise pass for what was asked.
    for (const auto& [opcao, nome] : {std::pair{"--logo", opcoes.logo}, {"--marca", opcoes.marca}})
        if (nome && !documento::FonteImagem::arquivo(*nome).presente()) {
            falhar(ambiente, std::string(opcao) + ": " + entre_aspas(*nome) +
                                 " não existe; nenhum PDF foi gravado");
            return SAIDA_FALHA;
        }

    std::string bytes;
    try {
        bytes = ler_arquivo(*opcoes.lote);
    } catch (const plataforma::ErroLeitura& erro) {
        falhar(ambiente, "não foi possível ler " + entre_aspas(*opcoes.lote) + ": " +
                             plataforma::motivo_da_leitura(erro, BYTES_MAXIMOS) +
                             "; nenhum PDF foi gravado");
        return SAIDA_FALHA;
    }
    Planilha planilha;
    try {
        // Each row's code pays its own amount and carries its own number.
        planilha = ler_planilha(bytes, documento::PAGINAS_MAXIMAS * opcoes.por_folha, recebedor);
    } catch (const ErroCodificacao& erro) {
        falhar(ambiente, *opcoes.lote + ": " + erro.what() + "; nenhum PDF foi gravado");
        return SAIDA_DADOS_INVALIDOS;
    }
    if (planilha.notas_demais) {
        falhar(ambiente,
               *opcoes.lote + ": " + notas_demais(opcoes.por_folha) + "; nenhum PDF foi gravado");
        return SAIDA_DADOS_INVALIDOS;
    }
    // Once, before anything else about the rows: a column whose name was
    // mistyped is found here, not only by the values its notes lack.
    if (!planilha.colunas_ignoradas.empty()) {
        std::string nomes;
        for (const std::string& nome : planilha.colunas_ignoradas)
            nomes += (nomes.empty() ? "" : ", ") + nome;
        if (const std::size_t alem = planilha.colunas_ignoradas_alem)
            nomes += " … e mais " + com_milhares(alem);
        const bool uma = planilha.colunas_ignoradas.size() + planilha.colunas_ignoradas_alem == 1;
        falhar(ambiente, (uma ? "Coluna ignorada: " : "Colunas ignoradas: ") + nomes);
    }
    if (!planilha_pode_ser_gravada(planilha, *opcoes.lote, opcoes.aceitar_avisos, ambiente))
        return SAIDA_DADOS_INVALIDOS;
    const auto saidas = decidir_saidas(planilha.notas, opcoes, ambiente);
    if (!saidas)
        return SAIDA_DADOS_INVALIDOS;
    std::vector<documento::Papel> papeis;
    if (const auto falha =
            falha_ao([&] { papeis = preparar_copias(planilha.notas, *saidas, ambiente); })) {
        falhar(ambiente, "não foi possível ler o registro de notas: " + *falha +
                             "; nenhum PDF foi gravado");
        return SAIDA_FALHA;
    }

    const std::size_t total = planilha.notas.size();
    documento::DocumentoNotas documento({.logo_exigido = true});
    Progresso progresso(ambiente.erro, ambiente.terminal, total);
    if (const auto falha = falha_ao([&] {
            documento.carregar_imagens(documento::FonteImagem::arquivo(opcoes.logo.value_or("")),
                                       documento::FonteImagem::arquivo(opcoes.marca.value_or("")),
                                       ambiente.erro);
            documento::desenhar_notas(
                documento, planilha.notas, opcoes.por_folha,
                [&](std::size_t feitas) { progresso.avancar(feitas); }, papeis);
            progresso.gravando();
            documento.gravar(opcoes.pdf);
        })) {
        progresso.concluir();
        falhar(ambiente, falha_ao_gravar(opcoes.pdf, *falha));
        return SAIDA_FALHA;
    }
    progresso.concluir();
    const std::size_t folhas = (total + opcoes.por_folha - 1) / opcoes.por_folha;
    ambiente.saida << com_milhares(total) << (total == 1 ? " nota em " : " notas em ")
                   << com_milhares(folhas) << (folhas == 1 ? " folha gravada" : " folhas gravadas")
                   << " em " << opcoes.pdf << '\n'
                   << std::flush;

    // From here a request to end the process waits for the register's
    // transaction under way: the notes are never left half recorded unsaid.
    const plataforma::InterrupcaoAdiada interrupcao;
    const Registradas registro =
        registrar_lote(ambiente, planilha.notas, opcoes.pdf,
                       {documento.bytes_logo(), documento.bytes_marca()}, opcoes.por_folha,
                       *saidas, opcoes.impressora.has_value(), interrupcao);
    if (registro == Registradas::Todas)
        avisar_completado(*saidas, ambiente);
    // Told already when it cut the recording short; otherwise what it holds
    // back is only the printing, and with none, nothing was left undone.
    if (interrupcao.pedida() && (registro == Registradas::Parte || opcoes.impressora)) {
        if (registro != Registradas::Parte)
            falhar(ambiente, "interrompido (" + interrupcao.nome() +
                                 "): o PDF foi gravado, mas não foi impresso");
        return interrupcao.saida();
    }

    if (opcoes.impressora) {
        if (const auto falha = falha_ao([&] {
                ambiente.impressoras()->imprimir(caminho_completo(opcoes.pdf),
                                                 *opcoes.impressora);
            })) {
            falhar(ambiente, "o PDF foi gravado, mas não foi impresso: " + *falha);
            return SAIDA_FALHA;
        }
        ambiente.saida << "Enviado para a impressora: " << *opcoes.impressora << '\n' << std::flush;
        if (registro != Registradas::Nenhuma)
            registrar(ambiente,
                      "as notas foram impressas, mas a impressão não pôde ser registrada: ",
                      [&](RegistroDoLote& r) { r.registrar_impressao(*opcoes.impressora); });
    }
    return SAIDA_SUCESSO;
}

} // namespace np::lote
