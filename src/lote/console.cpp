#include "lote/console.h"

#include "lote/em_lote.h"
#include "lote/opcoes.h"
#include "lote/registro_lote.h"
#include "lote/relato.h"
#include "lote/uma_nota.h"
#include "plataforma/argumentos.h"
#include "plataforma/terminal.h"
#include "armazenamento/arquivos.h"
#include "armazenamento/pix.h"
#include "versao.h"

#include <QCoreApplication>

#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

namespace np::lote {

std::optional<registro::Avaliacao> RegistroDoLote::avaliar(const std::vector<Nota>&) {
    return std::nullopt;
}

std::vector<std::string> RegistroDoLote::interrompidos() {
    return {};
}

registro::NotaRegistrada RegistroDoLote::ler(std::int64_t id) {
    throw registro::ErroRegistro("a nota " + std::to_string(id) + " não está no registro");
}


namespace fs = std::filesystem;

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
        ambiente.saida << PROGRAMA << ' ' << VERSAO << '\n' << std::flush;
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
    RegistroEmArquivo registro(armazenamento::ARQUIVO_REGISTRO);
    Ambiente ambiente{std::cout, std::cerr,
                      [rasterizar] { return plataforma::criar_impressoras_do_sistema(rasterizar); },
                      plataforma::erro_padrao_eh_terminal(), &registro};
    // The arguments byte for byte: a file name in an older encoding opens.
    return executar(plataforma::argumentos_do_programa(argc, argv), ambiente);
}

} // namespace np::lote
