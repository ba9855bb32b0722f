/*
 * Builds the settings' Pix group as a form of three labelled entries and reads the typed texts
 * back into a receiver. criar_grupo_pix makes the group box and adds one row per field through
 * criar_entrada, starting each entry with the receiver's stored text. recebedor_digitado later
 * turns the entries' current texts back into a pix::Recebedor, in the order key, name, city. The
 * labels and entries are parented to the group, so Qt deletes them with it; the returned struct
 * only points at them.
 */
#include "app/grupo_pix.h"

#include "app/fontes_qt.h"

#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace np {

namespace {

// Each row gets a regular 10-point label and entry, and the entry shows `exemplo` as a placeholder
// while it is empty.
QLineEdit* criar_entrada(QFormLayout* formulario, QWidget* pai, const QString& rotulo,
                         const std::string& texto, const QString& exemplo) {
    auto* label = new QLabel(rotulo, pai);
    label->setFont(arial(10, false));
    auto* entrada = new QLineEdit(QString::fromStdString(texto), pai);
    entrada->setFont(arial(10, false));
    entrada->setPlaceholderText(exemplo);
    // Named by its own label, not by the group's title the three share.
    label->setBuddy(entrada);
    entrada->setAccessibleName(rotulo);
    formulario->addRow(label, entrada);
    return entrada;
}

} // namespace

GrupoPix criar_grupo_pix(QWidget* pai, const pix::Recebedor& recebedor) {
    GrupoPix g;
    g.grupo = new QGroupBox(QStringLiteral("Pix (opcional)"), pai);
    g.grupo->setFont(arial(10, true));
    auto* formulario = new QFormLayout(g.grupo);
    formulario->setContentsMargins(10, 8, 10, 8);
    formulario->setVerticalSpacing(6);
    g.campo_chave = criar_entrada(formulario, g.grupo, QStringLiteral("Chave Pix"), recebedor.chave,
                                QStringLiteral("CPF, CNPJ, e-mail, telefone com DDD ou chave "
                                               "aleatória"));
    g.campo_nome = criar_entrada(formulario, g.grupo, QStringLiteral("Nome do recebedor"),
                               recebedor.nome, QStringLiteral("até 25 letras"));
    g.campo_cidade = criar_entrada(formulario, g.grupo, QStringLiteral("Cidade do recebedor"),
                                 recebedor.cidade, QStringLiteral("até 15 letras"));
    // Fixed object names let the group and each entry be found without depending on their visible
    // label texts.
    g.grupo->setObjectName(QStringLiteral("grupo_pix"));
    g.campo_chave->setObjectName(QStringLiteral("campo_pix_chave"));
    g.campo_nome->setObjectName(QStringLiteral("campo_pix_nome"));
    g.campo_cidade->setObjectName(QStringLiteral("campo_pix_cidade"));
    return g;
}

// The texts go out in the same order the group lays them out: key, name, city.
pix::Recebedor recebedor_digitado(const GrupoPix& grupo) {
    return {grupo.campo_chave->text().toStdString(), grupo.campo_nome->text().toStdString(),
            grupo.campo_cidade->text().toStdString()};
}

} // namespace np
