// The register's notes as a Qt table model: its rows read in blocks as the
// view asks, reloaded, sorted and filtered, every step checked by Qt's own
// QAbstractItemModelTester for what views rely on.
#include "app/modelo_notas.h"
#include "registro/registro.h"
#include "support/support.h"

#include <QAbstractItemModelTester>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using np::Nota;
using np::registro::Coluna;
using np::registro::Filtro;

// Qt's tester reports what it finds as warnings; each one fails the test.
class ColetarAvisos {
  public:
    ColetarAvisos() : anterior_(qInstallMessageHandler(coletar)) { avisos().clear(); }
    ~ColetarAvisos() { qInstallMessageHandler(anterior_); }
    static QStringList& avisos() {
        static QStringList lista;
        return lista;
    }

  private:
    static void coletar(QtMsgType, const QMessageLogContext&, const QString& texto) {
        avisos() << texto;
    }
    QtMessageHandler anterior_;
};

Nota nota(int i) {
    Nota n;
    n.numero = (i < 10 ? "00" : "0") + std::to_string(i);
    n.vencimento = "10/06/2026";
    n.valor = std::to_string(i) + ",00";
    n.extenso = "reais";
    n.credor = "Loja Modelo";
    n.cidade = "Curitiba";
    n.emissao = "15/04/2026";
    n.devedor = i % 2 == 0 ? "Ana" : "Rui";
    n.cpf_devedor = "529.982.247-25";
    return n;
}

class ModeloNotasTest : public testing::Test {
  protected:
    // More notes than one block of rows, so that the view's reading crosses
    // from one block to the next.
    static constexpr int QUANTIDADE = 70;

    void SetUp() override {
        std::vector<Nota> notas;
        for (int i = 1; i <= QUANTIDADE; ++i)
            notas.push_back(nota(i));
        registro.registrar_conjunto(np::registro::TipoConjunto::Lote, notas, {},
                                    {np::registro::TipoEnvio::Salva, "/x.pdf"});
        filtro.hoje = {2026, 5, 10};
        filtro.ordem = Coluna::Numero;
        filtro.crescente = true;
    }

    QString celula(int linha, Coluna coluna) const {
        return modelo.index(linha, static_cast<int>(coluna)).data().toString();
    }

    np::teste::PastaTemporaria pasta;
    np::registro::RegistroNotas registro{pasta / "notas.db"};
    Filtro filtro;
    ColetarAvisos avisos;
    np::ModeloNotas modelo;
    QAbstractItemModelTester tester{&modelo,
                                    QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST_F(ModeloNotasTest, reloadsSortsAndFilters_asViewsExpect) {
    EXPECT_EQ(modelo.rowCount(), 0) << "no register yet";

    modelo.recarregar(&registro, filtro);
    ASSERT_EQ(modelo.rowCount(), QUANTIDADE);
    // Rows on both sides of a block's end, each its own note.
    for (int linha : {0, 63, 64, QUANTIDADE - 1})
        EXPECT_EQ(celula(linha, Coluna::Numero), QString::fromStdString(nota(linha + 1).numero));

    modelo.sort(static_cast<int>(Coluna::Numero), Qt::DescendingOrder);
    EXPECT_EQ(celula(0, Coluna::Numero), QStringLiteral("070"));
    EXPECT_EQ(celula(QUANTIDADE - 1, Coluna::Numero), QStringLiteral("001"));
    for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
        modelo.sort(coluna, Qt::AscendingOrder);

    filtro.busca = "Ana";
    modelo.recarregar(&registro, filtro);
    EXPECT_EQ(modelo.rowCount(), QUANTIDADE / 2);
    for (int linha = 0; linha < modelo.rowCount(); ++linha)
        EXPECT_EQ(celula(linha, Coluna::Devedor), QStringLiteral("Ana"));

    modelo.recarregar(nullptr, filtro);
    EXPECT_EQ(modelo.rowCount(), 0);
    EXPECT_TRUE(ColetarAvisos::avisos().isEmpty())
        << ColetarAvisos::avisos().join('\n').toStdString();
}

TEST_F(ModeloNotasTest, outOfRangeCells_answerNothing) {
    modelo.recarregar(&registro, filtro);
    EXPECT_FALSE(modelo.index(QUANTIDADE, 0).isValid());
    EXPECT_FALSE(modelo.data(modelo.index(0, modelo.columnCount())).isValid());
    // A sort on a column that does not exist leaves the order as it was.
    modelo.sort(-1);
    EXPECT_EQ(celula(0, Coluna::Numero), QStringLiteral("001"));
    EXPECT_TRUE(ColetarAvisos::avisos().isEmpty())
        << ColetarAvisos::avisos().join('\n').toStdString();
}

} // namespace
