#pragma once

// The requests to end the process that a person or the system sends (Ctrl-C,
// a terminal closed, a service stopped), noted rather than obeyed at once
// while work is under way that must end at a point where nothing is half
// done: a set of notes recorded in transactions ends after the one it is in.

#include <memory>
#include <string>

namespace np::plataforma {

class InterrupcaoAdiada {
  public:
    // From now until destroyed, SIGINT, SIGTERM and SIGHUP (on Windows the
    // console's Ctrl-C, Ctrl-Break and closing) no longer end the process:
    // they are noted. One object at a time in a process.
    InterrupcaoAdiada();
    // Gives the requests back their usual effect; one that came meanwhile
    // stays noted here and is not sent again.
    ~InterrupcaoAdiada();
    InterrupcaoAdiada(const InterrupcaoAdiada&) = delete;
    InterrupcaoAdiada& operator=(const InterrupcaoAdiada&) = delete;

    // Whether a request came since the object was made. Safe to ask often.
    bool pedida() const;
    // The request as a message names it ("Ctrl-C", "SIGTERM", "SIGHUP");
    // empty when none came.
    std::string nome() const;
    // The exit status a shell expects of a process ended by it: 128 plus
    // the signal's number (130 for Ctrl-C).
    int saida() const;

  private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

} // namespace np::plataforma
