#pragma once

// The one thing the window's controllers (save and print, the installment
// book, the register, the settings) know of the window: the note its form
// holds, the printer chosen, its data kept, its preview refreshed, and where
// the cursor goes. The window implements it once.

#include "regras/nota.h"

#include <string>
#include <string_view>

namespace np {

class JanelaNota {
  public:
    virtual ~JanelaNota();

    // The whole note of this moment: the ten fields and the optional values.
    virtual Nota nota() const = 0;
    // The printer selector's text as it reads now; empty when none is chosen.
    virtual std::string impressora_escolhida() const = 0;
    // Writes the saved-data files: the form's fields with the settings, and
    // the optional values. Throws on failure.
    virtual void salvar_dados() = 0;
    // Composes the note as it stands and shows it in the preview pane. Throws
    // when the note can't be composed; a page that can't be shown leaves the
    // pane as it was.
    virtual void atualizar_preview() = 0;
    // The cursor in the entry of a field or optional value (its group opened
    // and scrolled into view), as after a "Não" about it. Any other key does
    // nothing.
    virtual void focar(std::string_view chave) = 0;
    // The form filled with `nota` (the optional values' group opened when one
    // is set), the preview refreshed and the window brought to the front.
    virtual void abrir_nota(const Nota& nota) = 0;
};

} // namespace np
