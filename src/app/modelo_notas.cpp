/*
 * The table model behind the notes window. recarregar asks the register once for the filtered ids
 * and their sums. Cells are then read lazily through linha, 64 rows per call to the register, and
 * cached in blocos_ until the next reload. data serves alignment, text and the red colour of
 * overdue notes, and sends read failures to ao_falhar instead of throwing. sort re-runs the same
 * filter with a new order, and texto_resumo words the count and sums shown under the table.
 */
#include "app/modelo_notas.h"

#include "app/texto_qt.h"
#include "registro/colunas.h"

#include <QColor>

#include <algorithm>
#include <exception>
#include <span>
#include <stdexcept>

namespace np {

namespace {

// Rows are read from the register this many at a time.
constexpr int BLOCO = 64;
// Beyond this many blocks kept, the oldest reading is dropped and read again
// when needed: a long scroll doesn't hold the whole register in memory.
constexpr std::size_t BLOCOS_GUARDADOS = 256;

const QColor VERMELHO_VENCIDA(0xc0, 0x39, 0x2b);

} // namespace

ModeloNotas::ModeloNotas(QObject* pai) : QAbstractTableModel(pai) {}

void ModeloNotas::recarregar(registro::RegistroNotas* registro, const registro::Filtro& filtro) {
    // The reset brackets the whole reload, so the view never reads a half-replaced result. On a
    // throw the model is closed out empty before the error is rethrown.
    beginResetModel();
    registro_ = registro;
    filtro_ = filtro;
    resultado_ = {};
    blocos_.clear();
    try {
        if (registro_)
            resultado_ = registro_->filtrar(filtro_);
    } catch (...) {
        resultado_ = {};
        endResetModel();
        throw;
    }
    endResetModel();
}

const registro::Linha& ModeloNotas::linha(int linha) const {
    const int bloco = linha / BLOCO;
    auto it = blocos_.find(bloco);
    if (it == blocos_.end()) {
        if (!registro_)
            throw std::out_of_range("sem registro");
        // The cache holds at most 256 blocks; reaching that drops every block at once, not only
        // the oldest.
        if (blocos_.size() >= BLOCOS_GUARDADOS)
            blocos_.clear();
        // Row 130 is in block 2, which starts at 128 and ends at min(ids, 192). With 150 ids it
        // reads ids 128–149, and row 130 is element 2 of that block.
        const std::size_t inicio = static_cast<std::size_t>(bloco) * BLOCO;
        const std::size_t fim = std::min(resultado_.ids.size(), inicio + BLOCO);
        it =
            blocos_
                .emplace(bloco,
                         registro_->linhas(std::span(resultado_.ids).subspan(inicio, fim - inicio)))
                .first;
    }
    // at() throws out_of_range if the register handed back fewer rows than ids were asked for.
    return it->second.at(static_cast<std::size_t>(linha % BLOCO));
}

int ModeloNotas::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(resultado_.ids.size());
}

int ModeloNotas::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(registro::COLUNAS.size());
}

QVariant ModeloNotas::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const registro::Coluna coluna = registro::COLUNAS.at(static_cast<std::size_t>(indice.column()));
    // Alignment is answered before any row is read, so it never touches the register.
    if (papel == Qt::TextAlignmentRole)
        return coluna == registro::Coluna::Valor ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole && papel != Qt::ForegroundRole)
        return {};
    try {
        const registro::Linha& l = linha(indice.row());
        if (papel == Qt::ForegroundRole) {
            // Overdue is judged against the filter's hoje, the same day the cell text uses.
            if (coluna == registro::Coluna::Situacao &&
                registro::situacao_de(l, filtro_.hoje) == registro::Situacao::Vencida)
                return VERMELHO_VENCIDA;
            return {};
        }
        return qs(registro::texto_celula(l, coluna, filtro_.hoje));
    } catch (const std::exception& e) {
        // Nothing may leave a paint; the failure is told once, afterwards.
        if (ao_falhar)
            ao_falhar(e.what());
        return {};
    }
}

QVariant ModeloNotas::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 ||
        secao >= columnCount())
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    return qs(registro::TITULOS_COLUNAS.at(static_cast<std::size_t>(secao)));
}

void ModeloNotas::sort(int coluna, Qt::SortOrder ordem) {
    // A column outside COLUNAS is ignored, and the current order stays.
    if (coluna < 0 || coluna >= columnCount())
        return;
    registro::Filtro filtro = filtro_;
    filtro.ordem = registro::COLUNAS.at(static_cast<std::size_t>(coluna));
    filtro.crescente = ordem == Qt::AscendingOrder;
    try {
        recarregar(registro_, filtro);
    } catch (const std::exception& e) {
        if (ao_falhar)
            ao_falhar(e.what());
    }
}

QString texto_resumo(const registro::Resultado& resultado) {
    const std::size_t quantidade = resultado.ids.size();
    if (quantidade == 0)
        return QStringLiteral("Nenhuma nota");
    // A sum given as nullopt prints "grande demais para somar" in place of an amount.
    const auto reais = [](const std::optional<Centavos>& soma) {
        return soma ? QStringLiteral("R$ ") + qs(formatar_valor(*soma))
                    : QStringLiteral("grande demais para somar");
    };
    QString texto =
        quantidade == 1 ? QStringLiteral("1 nota") : QStringLiteral("%1 notas").arg(quantidade);
    texto += QStringLiteral(" · Total: ") + reais(resultado.soma);
    texto += QStringLiteral(" · Em aberto: ") + reais(resultado.em_aberto);
    return texto;
}

} // namespace np
