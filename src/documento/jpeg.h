#pragma once

// JPEG through libjpeg itself rather than Qt's reader: Qt turns libjpeg's
// warnings about missing or corrupt data into a grey picture and a success,
// and decodes a picture only up to its image allocation limit. Here a JPEG
// whose data is broken is an error, and a large one decodes straight to the
// 1/2, 1/4 or 1/8 of its size that libjpeg computes cheaply.

#include <QImage>

#include <optional>
#include <string>

namespace np::documento::jpeg {

// What the markers before the frame's data say; nothing is decoded.
struct Cabecalho {
    int largura = 0; // as stored, before the EXIF orientation
    int altura = 0;
    int componentes = 0;
    int precisao = 0;
    unsigned quadro = 0;     // the start-of-frame marker (0xC0 baseline, 0xC2 progressive...)
    unsigned orientacao = 1; // EXIF, 1 (upright) to 8
};

// The header of `bytes`, or nothing when they are not a JPEG whose markers
// lead to a frame header.
std::optional<Cabecalho> ler_cabecalho(const std::string& bytes);

// Whether the compressed data can go into a PDF unchanged (DCTDecode).
bool embutivel(const Cabecalho& cabecalho);

// Decodes at 1/`divisor` (1, 2, 4 or 8) of the stored size, rounded up, not
// yet turned upright. Throws ErroImagem with a description that names `nome`.
QImage decodificar(const std::string& bytes, int divisor, const std::string& nome);

// Decodes the whole data at 1/8, keeping nothing: proof that every scan is
// there and sound, at a fraction of the cost of a full decode. Throws
// ErroImagem.
void verificar(const std::string& bytes, const std::string& nome);

} // namespace np::documento::jpeg
