/*
 * Turns the command-line arguments into an Opcoes, throwing ErroUso for any misuse. ler_opcoes
 * registers the options with QCommandLineParser, scans the raw arguments for an option standing
 * where a value was due, parses, and then reads each value, allowing it at most once. It checks
 * which options may go together and, last of all, refuses a --pdf that names a file this run reads
 * or the program keeps. arquivo_pix chooses the Pix settings file, and that choice also feeds the
 * protected list. uso returns the usage text.
 */
#include "lote/opcoes.h"

#include "lote/console.h"
#include "lote/destino.h"
#include "plataforma/argumentos.h"
#include "regras/texto.h"
#include "armazenamento/arquivos.h"
#include "armazenamento/dados.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <filesystem>
#include <vector>

namespace np::lote {

namespace fs = std::filesystem;

namespace {

// An option given where a value was due ("--pdf --help") is taken by the
// parser as that value: a file named "--help" would be written. A name that
// really starts with a hyphen is still given as "--pdf=-x.pdf" or "./-x.pdf".
void recusar_opcao_como_valor(const QStringList& argumentos,
                              const std::vector<const QCommandLineOption*>& com_valor) {
    // Starts at 1 to skip the program's name and stops one short of the end, since each check
    // needs a pair. For example, ["prog", "--pdf", "--help"] gives i=1: "--pdf" is followed by
    // "--help", so it throws.
    for (qsizetype i = 1; i + 1 < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        // Everything after "--" is positional, so no later pair can be an option and its value.
        if (argumento == QStringLiteral("--"))
            return;
        const QString& seguinte = argumentos[i + 1];
        // A lone "-" (size 1) still passes as a value. Only long forms are checked. "--pdf=x.pdf"
        // slices to "pdf=x.pdf", which matches no name, so the inline form is let through.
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

// The PDF never replaces a file this run reads, nor one the program keeps in
// the working directory: the register, the data files, the pictures.
void recusar_destino_protegido(const Opcoes& opcoes) {
    std::vector<ArquivoProtegido> protegidos;
    // Each input file named on the command line, whichever mode it is in.
    for (const auto& entrada : {opcoes.dados, opcoes.lote, opcoes.logo, opcoes.marca})
        if (entrada)
            protegidos.push_back({caminho_utf8(*entrada), ENTRADA});
    // The working directory's is among the program's own files below.
    if (const fs::path pix = arquivo_pix(opcoes); pix != armazenamento::ARQUIVO_PIX)
        protegidos.push_back({pix, ENTRADA});
    // A single note is read from --dados or from the working directory's data file. The additional
    // data beside that file and the pictures it names are inputs too. In a batch these come from
    // the spreadsheet and from --logo and --marca instead.
    if (!opcoes.lote) {
        const fs::path dados =
            opcoes.dados ? caminho_utf8(*opcoes.dados) : fs::path(armazenamento::CONFIG_FILE);
        protegidos.push_back({dados, ENTRADA});
        for (ArquivoProtegido& entrada : entradas_dos_dados(dados))
            protegidos.push_back(std::move(entrada));
    }
    // The program's files go last. destino_protegido reports the first match, so a path that is
    // both an input and a program file is refused as an input.
    for (ArquivoProtegido& arquivo : arquivos_do_programa())
        protegidos.push_back(std::move(arquivo));
    // Runs only after every option is read, because the list depends on dados, lote, logo, marca
    // and pix.
    if (const auto recusa = destino_protegido(opcoes.pdf, protegidos))
        throw ErroUso(*recusa);
}

// An unknown option as it was typed ("--xyz", "-x"): the parser names it
// without its dashes.
std::string com_tracos(const QStringList& argumentos, const QString& nome) {
    // Walks the arguments as typed and stops at "--", where options end.
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == QStringLiteral("--"))
            break;
        // Keeps the part before any "=", so "--xyz=1" is compared as "--xyz".
        const QString sem = argumento.section(u'=', 0, 0);
        // Tries two dashes before one. A name "xyz" typed as "-xyz" fails "--xyz", matches "-xyz",
        // and is returned as "-xyz".
        for (const QString& tracos : {QStringLiteral("--"), QStringLiteral("-")})
            if (sem == tracos + nome)
                return sem.toStdString();
    }
    // When nothing typed matches, the dashes are guessed from the name's length: one letter gets
    // "-", a longer name gets "--".
    return (nome.size() == 1 ? "-" : "--") + nome.toStdString();
}

} // namespace

// Precedence: --pix first, then a pix file beside the spreadsheet or the data file, then the
// working directory's.
fs::path arquivo_pix(const Opcoes& opcoes) {
    if (opcoes.pix)
        return caminho_utf8(*opcoes.pix);
    // The spreadsheet's folder wins over the data file's; ler_opcoes refuses to take both
    // together.
    const auto& dados = opcoes.lote ? opcoes.lote : opcoes.dados;
    if (dados) {
        const fs::path ao_lado = caminho_utf8(*dados).parent_path() / armazenamento::ARQUIVO_PIX;
        std::error_code erro;
        // Uses the error_code overload, so a folder that can't be looked into counts as no file
        // there instead of throwing.
        if (fs::exists(ao_lado, erro))
            return ao_lado;
    }
    return armazenamento::ARQUIVO_PIX;
}

// QCommandLineParser's own messages are English and name no option the way
// the usage does, so they are not shown.
Opcoes ler_opcoes(const QStringList& argumentos) {
    QCommandLineParser leitor;
    // Only help has a short name; every other option is long only.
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
    // The same list both registers these options and feeds the hyphen check, so an option added
    // here is checked in both places.
    const std::vector<const QCommandLineOption*> com_valor = {&pdf,  &dados, &lote,     &por_folha,
                                                              &logo, &marca, &imprimir, &pix};
    const QCommandLineOption aceitar_avisos(QStringLiteral("aceitar-avisos"));
    const QCommandLineOption copia(QStringLiteral("copia"));
    const QCommandLineOption substituir(QStringLiteral("substituir"));
    for (const auto* opcao : {&ajuda, &versao, &aceitar_avisos, &copia, &substituir})
        leitor.addOption(*opcao);
    for (const auto* opcao : com_valor)
        leitor.addOption(*opcao);

    // Must run before parse, which would otherwise take "--help" as the value of --pdf.
    recusar_opcao_como_valor(argumentos, com_valor);
    if (!leitor.parse(argumentos)) {
        // The parser's unknown name has lost its dashes, so com_tracos recovers them as typed.
        if (!leitor.unknownOptionNames().isEmpty())
            throw ErroUso("opção desconhecida: " + com_tracos(argumentos, leitor.unknownOptionNames().first()));
        // The only other failure is an option that needs a value given last.
        throw ErroUso("a opção " + argumentos.last().toStdString() + " precisa de um valor");
    }
    Opcoes opcoes;
    // Help and version return before any other check, so "--help" alone isn't refused for lacking
    // --pdf.
    opcoes.ajuda = leitor.isSet(ajuda);
    opcoes.versao = leitor.isSet(versao);
    if (opcoes.ajuda || opcoes.versao)
        return opcoes;
    if (!leitor.positionalArguments().isEmpty())
        throw ErroUso("argumento inesperado: " +
                      leitor.positionalArguments().first().toStdString());

    // Returns nullopt when the option is absent. Throws when it is given twice or is given empty
    // ("--pdf="), so a value that comes back is never empty.
    auto valor = [&](const QCommandLineOption& opcao) -> std::optional<std::string> {
        const QStringList valores = leitor.values(opcao);
        const std::string nome = "--" + opcao.names().first().toStdString();
        if (valores.isEmpty())
            return std::nullopt;
        // The parser keeps every occurrence, so a repeat shows as more than one value instead of
        // the last one silently winning.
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
    opcoes.copia = leitor.isSet(copia);
    opcoes.substituir = leitor.isSet(substituir);
    // Checked only after both flags are read, so either order on the command line is refused.
    if (opcoes.copia && opcoes.substituir)
        throw ErroUso("--copia e --substituir não vão juntas: uma nota já emitida vira uma "
                      "cópia ou um novo original, não os dois");
    // Read before the batch checks, so a repeated or empty --por-folha is refused even without
    // --lote.
    const auto folha = valor(por_folha);
    if (opcoes.lote && opcoes.dados)
        throw ErroUso("--dados é para uma nota só; num lote os dados vêm da planilha");
    if (!opcoes.lote) {
        // isSet also catches the option when it was given with an empty value.
        for (const auto* opcao : {&por_folha, &logo, &marca, &imprimir})
            if (leitor.isSet(*opcao))
                throw ErroUso("a opção --" + opcao->names().first().toStdString() +
                              " só vale com --lote");
    }
    if (folha) {
        // Only the exact text "1" or "2" is accepted; "01" or " 2" is refused.
        if (*folha != "1" && *folha != "2")
            throw ErroUso("--por-folha aceita 1 ou 2, não " + entre_aspas(*folha));
        opcoes.por_folha = *folha == "1" ? 1 : 2;
    }
    // Last, because it needs every field that names a file already set.
    recusar_destino_protegido(opcoes);
    return opcoes;
}

// Built on the first call only; the returned reference stays valid for the rest of the program.
const std::string& uso() {
    static const std::string texto =
        "Uso:\n"
        "  nota-promissoria\n"
        "      abre a janela do programa.\n"
        "  nota-promissoria --pdf SAIDA.pdf [--dados ARQUIVO.json] [--pix ARQUIVO.json]\n"
        "                   [--aceitar-avisos] [--copia | --substituir]\n"
        "      grava a nota de ARQUIVO.json (no formato de dados_salvos.json; sem --dados,\n"
        "      o dados_salvos.json da pasta atual), com o logotipo e a marca d'água dele\n"
        "      e os dados opcionais do dados_adicionais.json que estiver ao lado dele.\n"
        "  nota-promissoria --lote NOTAS.csv --pdf SAIDA.pdf [--por-folha 1|2]\n"
        "                   [--logo ARQ] [--marca ARQ] [--imprimir IMPRESSORA]\n"
        "                   [--pix ARQUIVO.json] [--aceitar-avisos] [--copia | --substituir]\n"
        "      grava uma nota por linha da planilha, todas num PDF, duas por folha (ou uma,\n"
        "      com --por-folha 1), e com --imprimir manda o PDF para a impressora.\n"
        "  nota-promissoria --help | --version\n"
        "\n"
        "A planilha (CSV com ; ou , entre os valores, em UTF-8 ou Windows-1252) tem na\n"
        "primeira linha os nomes das colunas: Número, Vencimento, Valor,\n"
        "Valor por Extenso, Credor, CPF/CNPJ Credor, Cidade, Data Emissão, Devedor,\n"
        "CPF/CNPJ Devedor, Local de Pagamento, Endereço do Devedor, Avalista,\n"
        "CPF/CNPJ Avalista, Endereço do Avalista (Nº e CPF/CNPJ, como a lista de notas\n"
        "emitidas exporta, valem por Número e CPF/CNPJ Devedor). Uma coluna que falta\n"
        "fica vazia; sem o valor por extenso, o programa o escreve. Outras colunas, com\n"
        "ou sem nome, são ignoradas e citadas uma vez na saída de erros (\"Colunas\n"
        "ignoradas: Observação, Vendedor\"); uma coluna repetida, ou com nome quase\n"
        "igual ao de um campo que nenhuma outra preenche (\"Vencimeto\"), é um erro. Um\n"
        "valor escrito como =\"017\" (um número guardado como texto) vale 017.\n"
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
        "Uma nota promissória tem um só original. Uma nota cuja dívida (o mesmo número,\n"
        "devedor e valor) já tem um original no registro notas.db é um erro: com\n"
        "--copia ela sai como cópia do original, sem valor como título (sem linhas de\n"
        "assinatura e sem Pix), e o registro não muda; com --substituir ela sai como um\n"
        "novo original e o anterior é cancelado no registro (o papel anterior precisa ser\n"
        "destruído ou devolvido). Uma nota paga ou cancelada só sai como cópia.\n"
        "--aceitar-avisos nunca deixa passar um segundo original.\n"
        "\n"
        "Saída: 0 gravado; 1 um arquivo não pôde ser lido ou gravado, ou a impressora recusou;\n"
        "2 dados inválidos (cada erro em \"linha N: coluna: motivo\", ou\n"
        "\"ARQUIVO.json: campo: motivo\" para uma nota só; nada é gravado nem registrado);\n"
        "64 uso incorreto.\n";
    return texto;
}

} // namespace np::lote
