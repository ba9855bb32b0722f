#pragma once

// The parts of preview::Motor, private to the preview library: each is
// defined beside the code that uses it.

#include "preview/preview.h"

#include <memory>
#include <mutex>
#include <vector>

struct fz_context;

namespace np::preview {

struct PesosLanczos;

// MuPDF's context, made on first use. A failed creation is tried again on the
// next call.
class Motor::Mupdf {
  public:
    Mupdf() = default;
    ~Mupdf();
    Mupdf(const Mupdf&) = delete;
    Mupdf& operator=(const Mupdf&) = delete;
    // Throws ErroPreview when it can't be made.
    fz_context* contexto();

  private:
    fz_context* ctx_ = nullptr;
};

// The resampling weights for the pairs of sizes in use, computed once each and
// bounded in number.
class Motor::Pesos {
  public:
    std::shared_ptr<const PesosLanczos> para(int entrada, int saida);

  private:
    struct Par {
        int entrada, saida;
        std::shared_ptr<const PesosLanczos> pesos;
    };
    // The shrink's bands run on two threads.
    std::mutex trava_;
    std::vector<Par> guardados_;
};

} // namespace np::preview
