#pragma once

// The one rule by which every face of the program turns a step that failed
// into the text it reports.

#include <exception>
#include <optional>
#include <string>

namespace np {

// Runs `passos`; on failure returns what went wrong instead of letting it
// escape (into Qt's event loop, which cannot carry an exception, or out of the
// command line): an exception's own text, or "falha desconhecida" for anything
// thrown that is not an exception.
template <class Passos> std::optional<std::string> falha_ao(Passos&& passos) {
    try {
        passos();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("falha desconhecida");
    }
}

} // namespace np
