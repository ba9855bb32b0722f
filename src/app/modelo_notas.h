#pragma once

// The register's notes as a table model for the window "Notas Emitidas".

#include "registro/registro.h"
#include "regras/dinheiro.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace np {

// The notes a filter shows. Only their ids are read up front; a row's cells are
// read when the view asks for them, in blocks, and kept until the next reload.
class ModeloNotas : public QAbstractTableModel {
  public:
    explicit ModeloNotas(QObject* pai = nullptr);

    // Reads the notes of `filtro` from `registro` (none when null). Throws
    // ErroRegistro; the model is then empty.
    void recarregar(registro::RegistroNotas* registro, const registro::Filtro& filtro);

    const registro::Filtro& filtro() const { return filtro_; }
    const registro::Resultado& resultado() const { return resultado_; }
    // The row's note, read if it was not yet. Throws ErroRegistro.
    const registro::Linha& linha(int linha) const;
    // Told once per failure to read rows while the view paints.
    std::function<void(const std::string&)> ao_falhar;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao,
                        int papel = Qt::DisplayRole) const override;
    void sort(int coluna, Qt::SortOrder ordem = Qt::AscendingOrder) override;

  private:
    registro::RegistroNotas* registro_ = nullptr;
    registro::Filtro filtro_;
    registro::Resultado resultado_;
    mutable std::unordered_map<int, std::vector<registro::Linha>> blocos_;
};

// The text under the table: "3 notas · Total: R$ 1.234,56 · Em aberto: R$
// 734,56", the count and sum of the shown notes, and what is still owed on
// them.
QString texto_resumo(const registro::Resultado& resultado);

} // namespace np
