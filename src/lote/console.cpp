#include "lote/console.h"

#include "document/nota_pdf.h"
#include "lote/csv.h"
#include "lote/destino.h"
#include "lote/planilha.h"
#include "lote/progresso.h"
#include "lote/registro_lote.h"
#include "platform/argumentos.h"
#include "platform/arquivo.h"
#include "platform/leitura.h"
#include "platform/terminal.h"
#include "registro/registro.h"
#include "regras/conferencia.h"
#include "regras/data.h"
#include "storage/dados.h"
#include "storage/pix.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

namespace np::lote {

namespace fs = std::filesystem;

namespace {

constexpr const char* PROGRAMA = "nota-promissoria";

struct ErroUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Opcoes {
    bool ajuda = false;
    bool versao = false;
    std::string pdf;
    std::optional<std::string> dados;
    std::optional<std::string> lote;
    int por_folha = 2;
    std::optional<std::string> logo;
    std::optional<std::string> marca;
    std::optional<std::string> impressora;
    std::optional<std::string> pix;
    bool aceitar_avisos = false;
};

std::string entre_aspas(const std::string& texto) {
    return "\"" + texto + "\"";
}

// An option given where a value was due ("--pdf --help") is taken by the
// parser as that value: a file named "--help" would be written. A name that
// really starts with a hyphen is still given as "--pdf=-x.pdf" or "./-x.pdf".
void recusar_opcao_como_valor(const QStringList& argumentos,
                              const std::vector<const QCommandLineOption*>& com_valor) {
    for (qsizetype i = 1; i + 1 < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == QStringLiteral("--"))
            return;
        const QString& seguinte = argumentos[i + 1];
        if (!argumento.startsWith(QStringLiteral("--")) || seguinte.size() < 2 ||
            !seguinte.startsWith(u'-'))
            continue;
        for (const auto* opcao : com_valor)
            if (argumento.sliced(2) == opcao->names().first()) {
                const std::string valor = plataforma::bytes_do_argumento(seguinte);
                throw ErroUso("a opção " + argumento.toStdString() +
                              " precisa de um valor, não de " + entre_aspas(valor) +
                              " (um arquivo com esse nome se escreve ./" + valor + ")");
            }
    }
}

// The Pix settings this run reads: --pix's file, or "pix.json" beside the
// data file (the spreadsheet of a batch) when there is one there, or else the
// working directory's.
fs::path arquivo_pix(const Opcoes& opcoes) {
    if (opcoes.pix)
        return documento::caminho_utf8(*opcoes.pix);
    const auto& dados = opcoes.lote ? opcoes.lote : opcoes.dados;
    if (dados) {
        const fs::path ao_lado =
            documento::caminho_utf8(*dados).parent_path() / armazenamento::ARQUIVO_PIX;
        std::error_code erro;
        if (fs::exists(ao_lado, erro))
            return ao_lado;
    }
    return armazenamento::ARQUIVO_PIX;
}

// The PDF never replaces a file this run reads, nor one the program keeps in
// the working directory: the register, the data files, the pictures.
void recusar_destino_protegido(const Opcoes& opcoes) {
    std::vector<ArquivoProtegido> protegidos;
    for (const auto& entrada : {opcoes.dados, opcoes.lote, opcoes.logo, opcoes.marca})
        if (entrada)
            protegidos.push_back({documento::caminho_utf8(*entrada), ENTRADA});
    // The working directory's is among the program's own files below.
    if (const fs::path pix = arquivo_pix(opcoes); pix != armazenamento::ARQUIVO_PIX)
        protegidos.push_back({pix, ENTRADA});
    if (!opcoes.lote) {
        const fs::path dados = opcoes.dados ? documento::caminho_utf8(*opcoes.dados)
                                            : fs::path(armazenamento::CONFIG_FILE);
        protegidos.push_back({dados, ENTRADA});
        for (ArquivoProtegido& entrada : entradas_dos_dados(dados))
            protegidos.push_back(std::move(entrada));
    }
    for (ArquivoProtegido& arquivo : arquivos_do_programa())
        protegidos.push_back(std::move(arquivo));
    if (const auto recusa = destino_protegido(opcoes.pdf, protegidos))
        throw ErroUso(*recusa);
}

// QCommandLineParser's own messages are English and name no option the way
// the usage does, so they are not shown.
Opcoes ler_opcoes(const QStringList& argumentos) {
    QCommandLineParser leitor;
    const QCommandLineOption ajuda(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versao(QStringLiteral("version"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), {}, QStringLiteral("SAIDA.pdf"));
    const QCommandLineOption dados(QStringLiteral("dados"), {}, QStringLiteral("ARQUIVO.json"));
    const QCommandLineOption lote(QStringLiteral("lote"), {}, QStringLiteral("NOTAS.csv"));
    const QCommandLineOption por_folha(QStringLiteral("por-folha"), {}, QStringLiteral("1|2"));
    const QCommandLineOption logo(QStringLiteral("logo"), {}, QStringLiteral("ARQ"));
    const QCommandLineOption marca(QStringLiteral("marca"), {}, QStringLiteral("ARQ"));
    const QCommandLineOption imprimir(QStringLiteral("imprimir"), {}, QStringLiteral("IMPRESSORA"));
    const QCommandLineOption pix(QStringLiteral("pix"), {}, QStringLiteral("ARQUIVO"));
    const std::vector<const QCommandLineOption*> com_valor = {&pdf,  &dados, &lote,     &por_folha,
                                                              &logo, &marca, &imprimir, &pix};
    const QCommandLineOption aceitar_avisos(QStringLiteral("aceitar-avisos"));
    for (const auto* opcao : {&ajuda, &versao, &aceitar_avisos})
        leitor.addOption(*opcao);
    for (const auto* opcao : com_valor)
        leitor.addOption(*opcao);

    recusar_opcao_como_valor(argumentos, com_valor);
    if (!leitor.parse(argumentos)) {
        if (!leitor.unknownOptionNames().isEmpty())
            throw ErroUso("opção desconhecida: " +
                          leitor.unknownOptionNames().first().toStdString());
        // The only other failure is an option that needs a value given last.
        throw ErroUso("a opção " + argumentos.last().toStdString() + " precisa de um valor");
    }
    Opcoes opcoes;
    opcoes.ajuda = leitor.isSet(ajuda);
    opcoes.versao = leitor.isSet(versao);
    if (opcoes.ajuda || opcoes.versao)
        return opcoes;
    if (!leitor.positionalArguments().isEmpty())
        throw ErroUso("argumento inesperado: " +
                      leitor.positionalArguments().first().toStdString());

    auto valor = [&](const QCommandLineOption& opcao) -> std::optional<std::string> {
        const QStringList valores = leitor.values(opcao);
        const std::string nome = "--" + opcao.names().first().toStdString();
        if (valores.isEmpty())
            return std::nullopt;
        if (valores.size() > 1)
            throw ErroUso("a opção " + nome + " foi dada mais de uma vez");
        if (valores.first().isEmpty())
            throw ErroUso("a opção " + nome + " precisa de um valor");
        return plataforma::bytes_do_argumento(valores.first());
    };
    const auto saida = valor(pdf);
    if (!saida)
        throw ErroUso("falta --pdf SAIDA.pdf");
    opcoes.pdf = *saida;
    opcoes.dados = valor(dados);
    opcoes.lote = valor(lote);
    opcoes.logo = valor(logo);
    opcoes.marca = valor(marca);
    opcoes.impressora = valor(imprimir);
    opcoes.pix = valor(pix);
    opcoes.aceitar_avisos = leitor.isSet(aceitar_avisos);
    const auto folha = valor(por_folha);
    if (opcoes.lote && opcoes.dados)
        throw ErroUso("--dados é para uma nota só; num lote os dados vêm da planilha");
    if (!opcoes.lote) {
        for (const auto* opcao : {&por_folha, &logo, &marca, &imprimir})
            if (leitor.isSet(*opcao))
                throw ErroUso("a opção --" + opcao->names().first().toStdString() +
                              " só vale com --lote");
    }
    if (folha) {
        if (*folha != "1" && *folha != "2")
            throw ErroUso("--por-folha aceita 1 ou 2, não " + entre_aspas(*folha));
        opcoes.por_folha = *folha == "1" ? 1 : 2;
    }
    recusar_destino_protegido(opcoes);
    return opcoes;
}

void falhar(Ambiente& ambiente, const std::string& mensagem) {
    ambiente.erro << PROGRAMA << ": " << mensagem << '\n' << std::flush;
}

// Only a regular file is replaced by the PDF (or a new one made): a folder, a
// FIFO, a device or a socket is refused before any work. True when it may go on.
bool destino_substituivel(const Opcoes& opcoes, Ambiente& ambiente) {
    const auto motivo = destino_nao_substituivel(opcoes.pdf);
    if (motivo)
        falhar(ambiente, "não foi possível gravar " + entre_aspas(opcoes.pdf) + ": " + *motivo +
                             "; nenhum PDF foi gravado");
    return !motivo;
}

// Runs `passo`; what went wrong, if anything, as text.
template <class Passo> std::optional<std::string> falha_em(Passo&& passo) {
    try {
        passo();
        return std::nullopt;
    } catch (const std::exception& erro) {
        return std::string(erro.what());
    } catch (...) {
        return std::string("falha desconhecida");
    }
}

// Tells a failure to keep the notes in the register, which changes nothing
// else, the exit status included. True when there was none.
bool avisar_registro(Ambiente& ambiente, const std::string& o_que_houve,
                     const std::optional<std::string>& falha) {
    if (falha)
        falhar(ambiente, "aviso: " + o_que_houve + *falha);
    return !falha;
}

// The notes stand whatever becomes of their record. True when kept.
template <class Passo>
bool registrar(Ambiente& ambiente, const std::string& o_que_houve, Passo&& passo) {
    if (!ambiente.registro)
        return false;
    return avisar_registro(ambiente, o_que_houve, falha_em([&] { passo(*ambiente.registro); }));
}

// The note of a saved-data record: the ten fields under their labels, and the
// optional values of the additional-data file beside it (the working
// directory's, as the window reads it, when the record is the working
// directory's). That file is as tolerant as the window's: missing or broken,
// the note has no optional values.
Nota nota_dos_dados(const armazenamento::Registro& dados, const fs::path& caminho_dados) {
    Nota nota;
    for (std::size_t i = 0; i < CHAVES_CAMPOS.size(); ++i)
        nota.*CAMPOS_NOTA[i].membro = armazenamento::texto_de(dados, CAMPOS_NOTA[i].chave);
    const armazenamento::Registro adicionais = armazenamento::carregar_dados(
        caminho_dados.parent_path() / armazenamento::ARQUIVO_ADICIONAIS);
    for (std::size_t i = CHAVES_CAMPOS.size(); i < CAMPOS_NOTA.size(); ++i)
        nota.*CAMPOS_NOTA[i].membro = armazenamento::texto_de(adicionais, CAMPOS_NOTA[i].chave);
    return nota;
}

// What holds the writing back, each on its line in order, then `resumo`; or,
// when nothing does, each finding --aceitar-avisos accepted as a warning line.
// True when the notes may be written.
bool relatar_conferencia(const std::vector<std::string>& impedem,
                         const std::vector<std::string>& aceitos, const std::string& resumo,
                         Ambiente& ambiente) {
    if (!impedem.empty()) {
        for (const std::string& linha : impedem)
            ambiente.erro << linha << '\n';
        falhar(ambiente, resumo);
        return false;
    }
    for (const std::string& linha : aceitos)
        falhar(ambiente, "aviso: " + linha);
    return true;
}

// The checks the window makes before a note leaves, for the note of the
// saved-data file `nome`: dates that can't be read are errors; what the window
// asks about (see conferir_nota) is one too, unless `aceitar`. A value already
// in error is not asked about again.
bool nota_pode_ser_gravada(const Nota& nota, const std::string& nome, bool aceitar,
                           Ambiente& ambiente) {
    std::vector<std::string> impedem;
    std::vector<std::string> aceitos;
    std::vector<std::string_view> com_erro;
    for (const std::string_view chave : {CHAVE_VENCIMENTO, CHAVE_EMISSAO}) {
        const std::string& texto = chave == CHAVE_VENCIMENTO ? nota.vencimento : nota.emissao;
        if (!texto.empty() && !ler_data(texto)) {
            impedem.push_back(nome + ": " + std::string(nome_do_campo(chave)) + ": data inválida " +
                              entre_aspas(texto) + " (use DD/MM/AAAA com uma data que existe)");
            com_erro.push_back(chave);
        }
    }
    for (const Achado& achado : conferir_nota(nota)) {
        if (std::find(com_erro.begin(), com_erro.end(), achado.campo) != com_erro.end())
            continue;
        (aceitar ? aceitos : impedem)
            .push_back(nome + ": " + std::string(nome_do_campo(achado.campo)) + ": " +
                       achado.motivo);
    }
    try {
        (void)documento::dispor_nota(nota);
    } catch (const documento::ErroNaoCabe& erro) {
        impedem.push_back(nome + ": " + std::string(nome_do_campo(erro.campo())) + ": " +
                          MOTIVO_NAO_CABE);
    }
    return relatar_conferencia(impedem, aceitos, "nenhum PDF foi gravado", ambiente);
}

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
    return relatar_conferencia(
        em_texto(impedem, impedem_alem, " erro", " erros"),
        aceitar ? em_texto(planilha.avisos, planilha.avisos_alem, " aviso", " avisos")
                : std::vector<std::string>{},
        com_milhares(total) + (total == 1 ? " erro em " : " erros em ") + entre_aspas(nome) +
            "; nenhum PDF foi gravado",
        ambiente);
}

int escrever_uma_nota(const Opcoes& opcoes, const std::optional<pix::Recebedor>& recebedor,
                      Ambiente& ambiente) {
    if (!destino_substituivel(opcoes, ambiente))
        return SAIDA_FALHA;
    const fs::path caminho = opcoes.dados ? documento::caminho_utf8(*opcoes.dados)
                                          : fs::path(armazenamento::CONFIG_FILE);
    const std::string nome = opcoes.dados ? *opcoes.dados : armazenamento::CONFIG_FILE;
    armazenamento::Registro dados;
    try {
        dados = armazenamento::carregar_dados_exigidos(caminho);
    } catch (const armazenamento::ErroDadosInvalidos& erro) {
        falhar(ambiente, std::string(erro.what()) + "; nenhum PDF foi gravado");
        return SAIDA_DADOS_INVALIDOS;
    } catch (const std::exception& erro) {
        falhar(ambiente, std::string(erro.what()) + "; nenhum PDF foi gravado");
        return SAIDA_FALHA;
    }
    Nota nota = nota_dos_dados(dados, caminho);
    cadastros_na_forma(nota);
    if (recebedor)
        nota.pix = pix::payload_da_nota(*recebedor, nota);
    if (!nota_pode_ser_gravada(nota, nome, opcoes.aceitar_avisos, ambiente))
        return SAIDA_DADOS_INVALIDOS;

    documento::ImagensDaNota imagens;
    try {
        imagens =
            documento::compor_nota(opcoes.pdf, nota,
                                   documento::FonteImagem::arquivo(
                                       armazenamento::texto_de(dados, armazenamento::CHAVE_LOGO)),
                                   documento::FonteImagem::arquivo(
                                       armazenamento::texto_de(dados, armazenamento::CHAVE_MARCA)),
                                   ambiente.erro);
    } catch (const std::exception& erro) {
        falhar(ambiente, "não foi possível gravar " + entre_aspas(opcoes.pdf) + ": " + erro.what());
        return SAIDA_FALHA;
    }
    ambiente.saida << "Nota gravada em " << opcoes.pdf << '\n' << std::flush;
    registrar(ambiente, "a nota foi gravada, mas não pôde ser registrada: ",
              [&](RegistroDoLote& r) { r.registrar_nota(nota, opcoes.pdf, imagens); });
    return SAIDA_SUCESSO;
}

std::optional<std::string> ler_arquivo(const std::string& nome) {
    // Far above any spreadsheet of notes; a FIFO or a device is refused at once.
    constexpr std::uint64_t BYTES_MAXIMOS = std::uint64_t{1} << 30;
    try {
        return plataforma::ler_arquivo_regular(documento::caminho_utf8(nome), BYTES_MAXIMOS);
    } catch (const plataforma::ErroLeitura&) {
        return std::nullopt;
    }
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
// as what happened. True when some of them were kept.
bool registrar_lote(Ambiente& ambiente, const std::vector<Nota>& notas, const std::string& pdf,
                    const documento::ImagensDaNota& imagens) {
    if (!ambiente.registro)
        return false;
    try {
        ambiente.registro->registrar_conjunto(notas, pdf, imagens);
        return true;
    } catch (const RegistroIncompleto& erro) {
        falhar(ambiente, "aviso: as notas foram gravadas, mas só " +
                             com_milhares(erro.registradas) + " de " + com_milhares(notas.size()) +
                             " foram registradas: " + erro.what());
        return true;
    } catch (const std::exception& erro) {
        falhar(ambiente, "aviso: as notas foram gravadas, mas não puderam ser registradas: " +
                             std::string(erro.what()));
    } catch (...) {
        falhar(
            ambiente,
            "aviso: as notas foram gravadas, mas não puderam ser registradas: falha desconhecida");
    }
    return false;
}

int escrever_lote(const Opcoes& opcoes, const std::optional<pix::Recebedor>& recebedor,
                  Ambiente& ambiente) {
    if (!destino_substituivel(opcoes, ambiente))
        return SAIDA_FALHA;
    // A picture asked for by name must be there: a batch of notes without it
    // would otherwise pass for what was asked.
    for (const auto& [opcao, nome] : {std::pair{"--logo", opcoes.logo}, {"--marca", opcoes.marca}})
        if (nome && !documento::FonteImagem::arquivo(*nome).presente()) {
            falhar(ambiente, std::string(opcao) + ": " + entre_aspas(*nome) +
                                 " não existe; nenhum PDF foi gravado");
            return SAIDA_FALHA;
        }

    const auto bytes = ler_arquivo(*opcoes.lote);
    if (!bytes) {
        falhar(ambiente,
               "não foi possível ler " + entre_aspas(*opcoes.lote) + "; nenhum PDF foi gravado");
        return SAIDA_FALHA;
    }
    Planilha planilha;
    try {
        planilha = ler_planilha(*bytes, documento::PAGINAS_MAXIMAS * opcoes.por_folha);
    } catch (const ErroCodificacao& erro) {
        falhar(ambiente, *opcoes.lote + ": " + erro.what() + "; nenhum PDF foi gravado");
        return SAIDA_DADOS_INVALIDOS;
    }
    if (planilha.notas_demais) {
        falhar(ambiente,
               *opcoes.lote + ": " + notas_demais(opcoes.por_folha) + "; nenhum PDF foi gravado");
        return SAIDA_DADOS_INVALIDOS;
    }
    if (!planilha_pode_ser_gravada(planilha, *opcoes.lote, opcoes.aceitar_avisos, ambiente))
        return SAIDA_DADOS_INVALIDOS;
    // Each row's code pays its own amount and carries its own number.
    if (recebedor)
        for (Nota& nota : planilha.notas)
            nota.pix = pix::payload_da_nota(*recebedor, nota);

    const std::size_t total = planilha.notas.size();
    documento::DocumentoNotas documento;
    Progresso progresso(ambiente.erro, ambiente.terminal, total);
    try {
        documento.carregar_imagens(documento::FonteImagem::arquivo(opcoes.logo.value_or("")),
                                   documento::FonteImagem::arquivo(opcoes.marca.value_or("")),
                                   ambiente.erro);
        documento::desenhar_notas(documento, planilha.notas, opcoes.por_folha,
                                  [&](std::size_t feitas) { progresso.avancar(feitas); });
        progresso.gravando();
        documento.gravar(opcoes.pdf);
        progresso.concluir();
    } catch (const std::exception& erro) {
        progresso.concluir();
        falhar(ambiente, "não foi possível gravar " + entre_aspas(opcoes.pdf) + ": " + erro.what());
        return SAIDA_FALHA;
    }
    const std::size_t folhas = (total + opcoes.por_folha - 1) / opcoes.por_folha;
    ambiente.saida << com_milhares(total) << (total == 1 ? " nota em " : " notas em ")
                   << com_milhares(folhas) << (folhas == 1 ? " folha gravada" : " folhas gravadas")
                   << " em " << opcoes.pdf << '\n'
                   << std::flush;

    const bool registradas = registrar_lote(ambiente, planilha.notas, opcoes.pdf,
                                            {documento.bytes_logo(), documento.bytes_marca()});

    if (opcoes.impressora) {
        try {
            std::unique_ptr<plataforma::Impressoras> impressoras = ambiente.impressoras();
            impressoras->imprimir(caminho_completo(opcoes.pdf), *opcoes.impressora);
        } catch (const std::exception& erro) {
            falhar(ambiente,
                   "o PDF foi gravado, mas não foi impresso: " + std::string(erro.what()));
            return SAIDA_FALHA;
        }
        ambiente.saida << "Enviado para a impressora: " << *opcoes.impressora << '\n' << std::flush;
        if (registradas)
            registrar(ambiente,
                      "as notas foram impressas, mas a impressão não pôde ser registrada: ",
                      [&](RegistroDoLote& r) { r.registrar_impressao(*opcoes.impressora); });
    }
    return SAIDA_SUCESSO;
}

} // namespace

const std::string& uso() {
    static const std::string texto =
        "Uso:\n"
        "  nota-promissoria\n"
        "      abre a janela do programa.\n"
        "  nota-promissoria --pdf SAIDA.pdf [--dados ARQUIVO.json] [--pix ARQUIVO.json]\n"
        "                   [--aceitar-avisos]\n"
        "      grava a nota de ARQUIVO.json (no formato de dados_salvos.json; sem --dados,\n"
        "      o dados_salvos.json da pasta atual), com o logotipo e a marca d'água dele\n"
        "      e os dados opcionais do dados_adicionais.json que estiver ao lado dele.\n"
        "  nota-promissoria --lote NOTAS.csv --pdf SAIDA.pdf [--por-folha 1|2]\n"
        "                   [--logo ARQ] [--marca ARQ] [--imprimir IMPRESSORA]\n"
        "                   [--pix ARQUIVO.json] [--aceitar-avisos]\n"
        "      grava uma nota por linha da planilha, todas num PDF, duas por folha (ou uma,\n"
        "      com --por-folha 1), e com --imprimir manda o PDF para a impressora.\n"
        "  nota-promissoria --help | --version\n"
        "\n"
        "A planilha (CSV com ; ou , entre os valores, em UTF-8 ou Windows-1252) tem na\n"
        "primeira linha os nomes das colunas: Número, Vencimento, Valor,\n"
        "Valor por Extenso, Credor, CPF/CNPJ Credor, Cidade, Data Emissão, Devedor,\n"
        "CPF/CNPJ Devedor, Local de Pagamento, Endereço do Devedor, Avalista,\n"
        "CPF/CNPJ Avalista, Endereço do Avalista. Uma coluna que falta fica vazia; sem o\n"
        "valor por extenso, o programa o escreve.\n"
        "\n"
        "Cada nota é conferida como na janela antes de sair. São obrigatórios o valor e\n"
        "o valor por extenso, o credor, a cidade, a data de emissão, o devedor e o\n"
        "CPF/CNPJ do devedor (ou outro documento oficial, como o RG): sem eles a nota\n"
        "pode não valer como nota promissória. Também são erros um CPF/CNPJ com dígitos\n"
        "verificadores errados, um valor por extenso que não diz o valor e um\n"
        "vencimento antes da data de emissão. Com --aceitar-avisos esses casos são\n"
        "gravados mesmo assim, como a janela faz depois de \"Sim\", cada um com uma\n"
        "linha de aviso. Sem vencimento, a nota é à vista. Um CPF/CNPJ válido sem\n"
        "pontuação ganha a forma 000.000.000-00 ou 00.000.000/0000-00.\n"
        "\n"
        "Pix: com uma chave no pix.json (o de --pix, o que estiver ao lado dos dados ou\n"
        "da planilha, ou o da pasta atual, com \"chave\", \"nome\" e \"cidade\", como a\n"
        "janela o grava), cada nota leva um QR Code que paga o valor dela, com o número\n"
        "dela como identificador. Uma chave inválida é uso incorreto.\n"
        "\n"
        "Saída: 0 gravado; 1 um arquivo não pôde ser lido ou gravado, ou a impressora recusou;\n"
        "2 dados inválidos (cada erro em \"linha N: coluna: motivo\", ou\n"
        "\"ARQUIVO.json: campo: motivo\" para uma nota só; nada é gravado nem registrado);\n"
        "64 uso incorreto.\n";
    return texto;
}

int executar(const QStringList& argumentos, Ambiente& ambiente) {
    Opcoes opcoes;
    try {
        opcoes = ler_opcoes(argumentos);
    } catch (const ErroUso& erro) {
        ambiente.erro << PROGRAMA << ": " << erro.what() << "\n\n" << uso() << std::flush;
        return SAIDA_USO;
    }
    if (opcoes.ajuda) {
        ambiente.saida << uso() << std::flush;
        return SAIDA_SUCESSO;
    }
    if (opcoes.versao) {
        ambiente.saida << PROGRAMA << ' ' << NP_VERSAO << '\n' << std::flush;
        return SAIDA_SUCESSO;
    }
    // The Pix settings are read before anything else: a key that can't be
    // paid to is a mistake in how the program was called. A file that is not
    // there is no Pix, unless --pix named it.
    std::optional<pix::Recebedor> recebedor;
    const fs::path caminho_pix = arquivo_pix(opcoes);
    std::error_code sem_arquivo;
    if (opcoes.pix || fs::exists(caminho_pix, sem_arquivo)) {
        try {
            recebedor = armazenamento::carregar_pix_exigido(caminho_pix);
        } catch (const armazenamento::ErroPixInvalido& erro) {
            ambiente.erro << PROGRAMA << ": " << erro.what() << "\n\n" << uso() << std::flush;
            return SAIDA_USO;
        } catch (const std::exception& erro) {
            falhar(ambiente, (opcoes.pix ? "--pix: " : "") + std::string(erro.what()) +
                                 "; nenhum PDF foi gravado");
            return SAIDA_FALHA;
        }
    }
    return opcoes.lote ? escrever_lote(opcoes, recebedor, ambiente)
                       : escrever_uma_nota(opcoes, recebedor, ambiente);
}

int executar_console(int argc, char* argv[], plataforma::RasterizarPagina rasterizar) {
    plataforma::ligar_console_do_pai();
    // Core only: the arguments as the system hands them over, the worker
    // threads, the picture readers; nothing that needs a display.
    QCoreApplication aplicacao(argc, argv);
    // The notes written are kept in the register of the working directory, as
    // the window's are.
    RegistroEmArquivo registro(registro::ARQUIVO_REGISTRO);
    Ambiente ambiente{std::cout, std::cerr,
                      [rasterizar] { return plataforma::criar_impressoras_do_sistema(rasterizar); },
                      plataforma::erro_padrao_eh_terminal(), &registro};
    // The arguments byte for byte: a file name in an older encoding opens.
    return executar(plataforma::argumentos_do_programa(argc, argv), ambiente);
}

} // namespace np::lote
