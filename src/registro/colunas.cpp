#include "registro/colunas.h"

#include <QDateTime>
#include <QString>

namespace np::registro {

std::string_view nome_situacao(Situacao situacao) {
    switch (situacao) {
    case Situacao::EmAberto:
        return "Em aberto";
    case Situacao::Vencida:
        return "Vencida";
    case Situacao::Paga:
        return "Paga";
    case Situacao::Cancelada:
        break;
    }
    return "Cancelada";
}

namespace {

std::string hora_local(const std::string& iso_utc) {
    const QDateTime quando = QDateTime::fromString(QString::fromStdString(iso_utc), Qt::ISODate);
    if (!quando.isValid())
        return iso_utc;
    return quando.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")).toStdString();
}

// A value made of digits and "-", "/", "." only, with a digit in it: what a
// spreadsheet opening the file would take for a number or a date, "017"
// becoming 17 and "1/2" the 1st of February.
bool parece_numero(std::string_view texto) {
    return texto.find_first_not_of("0123456789-/.") == std::string_view::npos &&
           texto.find_first_of("0123456789") != std::string_view::npos;
}

// `como_texto` for the columns that hold identifiers: one that looks like a
// number is written as the formula ="017", whose result is the text itself in
// Calc and Excel alike. Safe only because such a value holds nothing that
// could end the formula's string; anything else gets the formula guard.
std::string celula_csv(std::string texto, bool como_texto = false) {
    if (como_texto && parece_numero(texto))
        return "\"=\"\"" + texto + "\"\"\"";
    if (!texto.empty() && std::string_view("=+-@\t\r").find(texto[0]) != std::string_view::npos)
        texto.insert(0, "'");
    if (texto.find_first_of(";\"\r\n") == std::string::npos)
        return texto;
    std::string citado = "\"";
    for (char c : texto) {
        if (c == '"')
            citado += '"';
        citado += c;
    }
    return citado + "\"";
}

} // namespace

std::string texto_celula(const Linha& linha, Coluna coluna, const Data& hoje) {
    switch (coluna) {
    case Coluna::Numero:
        return linha.numero;
    case Coluna::Devedor:
        return linha.devedor;
    case Coluna::Cadastro:
        return linha.cpf_devedor;
    case Coluna::Valor:
        return linha.valor_centavos ? formatar_valor(*linha.valor_centavos) : linha.valor;
    case Coluna::Vencimento:
        return linha.vencimento;
    case Coluna::Situacao: {
        const Situacao situacao = situacao_de(linha, hoje);
        std::string texto(nome_situacao(situacao));
        const auto falta = restante(linha);
        if (linha.pago > 0 && falta && *falta > 0 &&
            (situacao == Situacao::EmAberto || situacao == Situacao::Vencida))
            texto += " (resta R$ " + formatar_valor(*falta) + ")";
        return texto;
    }
    case Coluna::EmitidaEm:
        break;
    }
    return hora_local(linha.emitida_em);
}

std::optional<std::string_view> texto_da_formula(std::string_view celula) {
    if (celula.size() < 3 || !celula.starts_with("=\"") || !celula.ends_with('"'))
        return std::nullopt;
    const std::string_view texto = celula.substr(2, celula.size() - 3);
    if (!parece_numero(texto))
        return std::nullopt;
    return texto;
}

std::string gerar_csv(const std::vector<Linha>& linhas, const Data& hoje) {
    std::string csv = "\xEF\xBB\xBF";
    const auto fim_de_linha = [&] {
        csv.back() = '\r';
        csv += '\n';
    };
    const auto celula = [&](std::string texto, bool como_texto = false) {
        csv += celula_csv(std::move(texto), como_texto);
        csv += ';';
    };
    for (std::string_view titulo : TITULOS_COLUNAS)
        celula(std::string(titulo));
    for (std::string_view titulo : TITULOS_CSV_PAGAMENTOS)
        celula(std::string(titulo));
    fim_de_linha();
    for (const Linha& linha : linhas) {
        for (Coluna coluna : COLUNAS)
            celula(texto_celula(linha, coluna, hoje),
                   coluna == Coluna::Numero || coluna == Coluna::Cadastro);
        celula(formatar_valor(linha.pago));
        const auto resta = em_aberto(linha);
        celula(resta ? formatar_valor(*resta) : std::string());
        celula(linha.motivo_cancelamento.value_or(""));
        fim_de_linha();
    }
    return csv;
}

} // namespace np::registro
