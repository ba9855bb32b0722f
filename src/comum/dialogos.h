#pragma once

#include <QString>
#include <QStringList>

namespace np::comum {

// Every message box and file dialog of the program goes through here, so that
// tests can answer them without a person.
class Dialogos {
  public:
    virtual ~Dialogos();
    virtual void informacao(const QString& titulo, const QString& texto) = 0;
    virtual void aviso(const QString& titulo, const QString& texto) = 0;
    virtual void erro(const QString& titulo, const QString& texto) = 0;
    // A question with the buttons "Sim" and "Não"; "Não" is the default, so a
    // hasty Return or Escape goes no further. True only for "Sim".
    virtual bool perguntar(const QString& titulo, const QString& texto) = 0;
    // A question answered by one of `botoes`, in that order; `padrao` is the
    // default and Escape's answer. Returns the index of the one chosen.
    virtual int escolher(const QString& titulo, const QString& texto, const QStringList& botoes,
                         int padrao) = 0;
    // Save dialog; an empty result means the user cancelled. `sufixo_padrao` is
    // added to a name typed without an extension; `nome_proposto`, when given,
    // is the name the dialog starts with.
    virtual QString salvar_arquivo(const QString& sufixo_padrao, const QString& filtro,
                                   const QString& nome_proposto = {}) = 0;
    // Open dialog for one existing file; empty when cancelled.
    virtual QString abrir_arquivo(const QString& titulo, const QString& filtro) = 0;
};

} // namespace np::comum
